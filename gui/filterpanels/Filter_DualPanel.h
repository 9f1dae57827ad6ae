#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/DualFiltSelectors.h"
#include "gui/filterpanels/Filter_DualDispPanel.h"
#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class FilterEngineData;
class PropertyBinder;

// The dual filter page (type 2): two filters F1 and F2, each with power,
// mode, ladder type and pole count and the knobs Cutoff, Reso, Morph and
// Drive; the shared Offset, Smooth and "CF 1+2" knobs and the routing
// switch; above them the response display with one handle per filter. Every
// setting is a host parameter; only the knobs' modulation slots are
// properties of the "filtermain" tree.
class Filter_DualPanel : public NqGuiBase, public juce::Value::Listener
{
public:
    Filter_DualPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                      PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_DualPanel() override;

    void resized() override;
    void enablementChanged() override;
    void valueChanged (juce::Value& value) override;

    // Sets the controls from a preset's "dual" child; the attachments carry
    // the values on to the parameters.
    void loadFromTree (juce::ValueTree tree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModulationSlots();
    void requestCurveUpdate();

    void updatePowerDependentControls (int filterIndex);
    void updateModeDependentControls (int filterIndex);
    void updateHandlePosition (int filterIndex);

    // A handle drag: Cutoff and Reso of filter j, written at once.
    void setCutoffAndReso (float cutoff, float reso, int filterIndex);

    // A handle drag is one host gesture on the filter's Cutoff and Reso.
    void beginHandleGesture (int filterIndex);
    void endHandleGesture();

    // Knob indexes: filter j owns 4j (Cutoff) .. 4j + 3 (Drive); 8 Offset, 9 Smooth.
    static constexpr int offsetKnob = 8, smoothKnob = 9;
    static const char* const knobPrefixes[10];

    static constexpr juce::uint32 channelColours[2] = { 0xff48bbef, 0xfffff462 };

    juce::SharedResourcePointer<NqCLAF_NormKnobNoBg> knobLook;
    juce::SharedResourcePointer<NqCLAF_LabelNoBg> labelLook;
    juce::SharedResourcePointer<NqCLAF_SvgButtonNoBg> powerLook;
    juce::SharedResourcePointer<NqCLAF_FiltRouteButton> routeLook;
    juce::SharedResourcePointer<NqCLAF_SizeBox> poleLook;

    DualDispBgPanel displayBackground;
    Filter_DualDispPanel display;
    std::array<juce::Label, 2> channelLabels;
    std::array<juce::Slider, 2> poleSelectors;
    std::array<NqModulatableKnob, 10> knobs;
    std::array<DualFiltModeButton, 2> modeSelectors;
    std::array<DualFiltTypeButton, 2> typeSelectors;
    std::array<juce::TextButton, 2> powerButtons;
    juce::TextButton routeButton;
    NqModulatableKnob cutoffBothKnob;
    juce::DrawablePath boxFill;
    std::array<juce::DrawablePath, 2> boxOutlines;
    juce::ValueTree dualTree;

private:
    void setUpDualKnob (NqModulatableKnob& knob, const juce::String& name, double fontSize);
    void setUpDualChannelLabel (juce::Label& label, const juce::String& text);
    void setUpPowerButton (juce::TextButton& button);
    void setUpRouteButton();
    void setUpPoleSelector (juce::Slider& box);
    void attachToParameters (PropertyBinder& binder);
    int modeOf (int filterIndex);

    juce::AudioProcessorValueTreeState& parameters;
    FilterEngineData& engineData;
    int gestureFilter = -1;

    std::array<std::unique_ptr<FollowingButtonAttachment>, 2> powerAttachments;
    std::unique_ptr<FollowingButtonAttachment> routeAttachment;
    std::array<std::unique_ptr<FollowingSliderAttachment>, 2> poleAttachments;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_DualPanel)
};
