#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/Filter_ResoCtrlPanels.h"
#include "gui/filterpanels/ResoDispPanel.h"
#include "gui/filterpanels/ResoModeButton.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/NqCLAF_KnobLooks.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/lookandfeel/NqCLAF_Sliders.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

class FilterEngineData;
class PropertyBinder;

// The three band-pass filter page (type 1): three resonant band-passes swept
// by an LFO and an envelope follower. The LFO and envelope strips at the
// left, the band display, the knob row (Drive with its Pre/Post switch, BP1
// to BP3 in Hz inside the current range, Reso), the band-modulation slots
// and the frequency-range slider in the middle, the mode selector and the
// Smooth and Stereo Spread boxes at the right.
//
// Host parameters ("A2_a0" .. "A2_n0") are attached to the parameter state;
// the range, LFO, envelope and band-modulation settings are properties of
// the filter section's tree.
class Filter_ResoPanel : public NqGuiBase, private juce::Value::Listener, public juce::MultiTimer
{
public:
    Filter_ResoPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                      PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_ResoPanel() override;

    // Sets the controls from a preset's "bp3" child.
    void loadFromTree (const juce::ValueTree& bp3Tree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModulationSlots();
    void requestDisplayRefresh();

    // Rebuilds the caption under the range slider and the range in Hz.
    void updateRangeCaption();

    // Where knob value x of a band lies inside the current range, as text.
    juce::String formatBandFrequency (double x) const;
    // A frequency as the band knobs and the range caption write it.
    static juce::String frequencyText (double hz);

    void resized() override;
    void enablementChanged() override;
    void timerCallback (int timerId) override;

    enum Knob
    {
        driveKnob = 0,
        resoKnob,
        smoothKnob,
        spreadKnob
    };

    // Where the page's own reset puts the range; a tree that lacks it gets
    // what a fresh section holds instead.
    static constexpr float resetRangeLow = 0.116784f, resetRangeHigh = 0.8824f;
    static constexpr int rangeTimer = 0, rangeDelayMs = 10;

    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_BpKnob> bandKnobLook;
    juce::SharedResourcePointer<NqCLAF_NormKnobNoBg> mainKnobLook;
    juce::SharedResourcePointer<NqCLAF_NumboxNoBg2> numboxLook;
    juce::SharedResourcePointer<NqCLAF_PrePostButton> prePostLook;
    juce::SharedResourcePointer<NqCLAF_RangeSlider2> rangeLook;

    juce::DrawablePath panelBoxes, rangeCaption;
    Filter_ResoLfoCtrlPanel lfoPanel;
    Filter_ResoEnvCtrlPanel envPanel;
    ResoDispPanel display;
    ResoModeButton modeSelector;
    juce::Label modeLabel;
    juce::Slider rangeSlider;
    std::array<juce::Slider, 3> bandKnobs;
    std::array<NqModulatableKnob, 4> knobs;
    std::array<juce::Label, 2> captionLabels;
    juce::TextButton prePostButton;
    const juce::StringArray modeNames;
    Filter_ResoBpModPanel bpModPanel;
    double rangeLowHz = 50.0, rangeHighHz = 20000.0;
    juce::ValueTree stateTree;
    juce::dsp::LookupTableTransform<double> frequencyScale;
    std::array<std::unique_ptr<FollowingSliderAttachment>, 3> bandAttachments;
    std::unique_ptr<FollowingButtonAttachment> prePostAttachment;

private:
    void valueChanged (juce::Value&) override;
    void setRangeValues (double low, double high);
    void setUpMainKnob (NqModulatableKnob& knob, const juce::String& name, const juce::String& tooltip,
                        double fontSize);
    void setUpNumberBox (NqModulatableKnob& knob, const juce::String& name, const juce::String& tooltip);

    juce::Rectangle<int> captionArea;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResoPanel)
};
