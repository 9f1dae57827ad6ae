#pragma once

#include "gui/fxpanels/FxPanelKit.h"
#include "gui/fxpanels/delays/ValueFollower.h"
#include "gui/lookandfeel/NqCLAF_Labels.h"

#include <array>

// The controls every delay unit has: delay time (free in ms, or synced as a
// note division with a normal/triplet/dotted choice), left/right offset,
// feedback with cross-feedback and inversion, ping-pong with its channel
// swap, reverse, ducking (sensitivity, release), input gain, high-pass,
// low-pass and mix. A delay panel sets its identity, adds its own controls
// to the table and lays the common ones out with layoutDelayBody.
//
// Two layouts: the standard one (ping-pong and reverse in the header, the
// tempo controls in the first knob cell) and the spare-knob one of the
// multi-tap delay (the tempo controls in the header, a spare knob in the
// first row).
class FX_DelayPanelBase : public FxKitPanel
{
public:
    FX_DelayPanelBase (int typeId, FxDataHandler& fxData, bool spareKnobLayout = false);
    ~FX_DelayPanelBase() override;

    enum KnobIndex
    {
        timeKnob = 0,
        lrOffsetKnob,
        feedbackKnob,
        highPassKnob,
        lowPassKnob,
        inputKnob,
        mixKnob,
        numKnobs
    };

    // Lays out every common control inside area; nothing while minimised.
    void layoutDelayBody (juce::Rectangle<int> area);

    void powerStateChanged() override;

    const bool spareKnobLayout;

    juce::SharedResourcePointer<NqCLAF_SvgLabel> svgLabelLook;

    std::array<juce::Label, numKnobs> knobLabels;
    std::array<NqModulatableKnob, numKnobs> knobs;
    NqModulatableKnob syncTimeKnob;
    std::array<juce::TextButton, 2> feedbackButtons; // 0 "xfb", 1 "inv"
    ClockTypeButton2 clockTypeRow;
    juce::TextButton syncButton, reverseButton, pingPongButton, swapButton;
    juce::Label spareLabel;
    NqModulatableKnob spareKnob;
    juce::Label duckLabel;
    std::array<juce::Label, 2> duckLabels;
    std::array<juce::Slider, 2> duckBoxes; // 0 sensitivity, 1 release
    juce::DrawablePath headerBackground;

    // The synced time's divisions, index 0 .. 7.
    static const juce::StringArray& divisionNames();

protected:
    // The unit body inset by clamp(3 % of its height, 1, 12) on every side.
    juce::Rectangle<int> insetBody() const;

    // The panels with a section of their own: the common controls on the
    // left of the inset body (width 1.26455 x its height), a divider line
    // and the section on the rest, which is returned.
    juce::Rectangle<int> layoutBaseAndDivider (juce::DrawablePath& divider);

    // Adds a divider line path (drawn in 0xff080808) and a plate path in
    // theme colour 7 for a section, both visible.
    void addSectionPaths (juce::DrawablePath& divider, juce::DrawablePath& plate);

    // Puts the title label up with the delay header colour.
    void setUpDelayTitle (const juce::String& title, float fontSize);

    // Shows the duck icon only while the unit is on.
    void powerExtras (bool on) override;
    void resetExtras() override;

private:
    void styleButtons();

    FxTempoSync timeSync{ syncButton, clockTypeRow, syncTimeKnob, { &knobs[timeKnob] } };
    ValueFollower swapFollower;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_DelayPanelBase)
};
