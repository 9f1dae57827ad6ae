#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/filterpanels/Filter_SvfCtrlPanel.h"
#include "gui/filterpanels/Filter_SvfDispPanel.h"
#include "gui/lookandfeel/NqCLAF_FlatKnobs.h"
#include "gui/widgets/NqModulatableKnob.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

class FilterEngineData;
class PropertyBinder;

// The state-variable filter page (type 0): the response display in the
// middle with Cutoff, Reso, Morph and Drive under it, Smooth and Offset on
// the right, and the drive-position and offset-range column on the left.
// The knobs and the column are attached to the host parameters "A1_a0" ..
// "A1_h0"; the knobs' modulation slots live in the "filtermain" tree. Built
// once by the filter section, which shows it while its type is selected and
// forwards preset loads and resets to it.
class Filter_SvfPanel : public NqGuiBase
{
public:
    Filter_SvfPanel (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree filterMainTree,
                     PropertyBinder& binder, FilterEngineData& filterData);
    ~Filter_SvfPanel() override;

    enum KnobIndex
    {
        cutoffKnob = 0,
        resoKnob,
        morphKnob,
        driveKnob,
        offsetKnob,
        smoothKnob,
        numKnobs
    };

    // Sets the controls from a preset's "svf" child; missing values give the
    // defaults, and the knobs' modulation slots are emptied.
    void applyTreeValues (const juce::ValueTree& svfTree);
    void resetToDefaults();
    // Called each time the page is shown.
    void connectModSlots();
    void refreshDisplay();

    // Both knobs at once, as a drag on the display does.
    void setCutoffAndResonance (float cutoff, float resonance);

    void enablementChanged() override;
    void resized() override;

    NqModulatableKnob& getKnob (int index) { return knobs[(size_t) index]; }
    Filter_SvfCtrlPanel& getControlColumn() noexcept { return controlColumn; }
    Filter_SvfDispPanel& getDisplay() noexcept { return display; }
    SvfDispBgPanel& getDisplayBackground() noexcept { return displayBackground; }
    const juce::DrawablePath& getColumnBackground() const noexcept { return columnBackground; }

    // The defaults of knobs 0 to 5 and their parameters' prefixes.
    static constexpr std::array<float, numKnobs> knobDefaults { 1.0f, 0.0f, 0.0f, 0.0f, 0.5f, 0.3f };

private:
    void setUpKnob (NqModulatableKnob& knob, const juce::String& caption, double labelFontSize);

    juce::SharedResourcePointer<NqCLAF_NormKnobNoBg> knobLook;
    SvfDispBgPanel displayBackground;
    Filter_SvfDispPanel display;
    Filter_SvfCtrlPanel controlColumn;
    std::array<NqModulatableKnob, numKnobs> knobs;
    juce::DrawablePath columnBackground, columnOutline;
    juce::ValueTree tree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_SvfPanel)
};
