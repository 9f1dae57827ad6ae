#pragma once

#include "engine/CurveTables.h"
#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_Base.h"
#include "gui/lookandfeel/NqCLAF_Numbox.h"
#include "gui/widgets/FxModKnob.h"
#include "gui/widgets/FollowingAttachment.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <memory>

class PropertyBinder;

// A juce::Slider under the product's name.
class NqSlider : public juce::Slider
{
public:
    NqSlider() = default;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqSlider)
};

// The rotary knob of the editor's controls. A drag with the right button
// held changes nothing; with centre snapping on, values in [snapLow,
// snapHigh) rest on the centre.
class FxKnob : public NqSlider
{
public:
    FxKnob();
    ~FxKnob() override;

    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    double snapValue (double attemptedValue, DragMode dragMode) override;

    void setParameterID (const juce::String& id) { parameterID = id; }
    const juce::String& getParameterID() const noexcept { return parameterID; }

    juce::SharedResourcePointer<NqCLAF_Base> plainLook;
    bool centreSnapOn = false;
    double centreValue = 0.5;
    juce::String parameterID;
    double snapLow = 0.49, snapHigh = 0.51;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxKnob)
};

// The control behind almost every continuous setting: a knob (or a number
// box) with up to three modulation slots beside or under it. The knob draws
// nothing itself; it publishes the state of its slots as style properties of
// its slider ("Mod" n, "mod" n "trkcolor", "polindex" n, "iscenter") that the
// knob looks draw as rings.
//
// Bound to unit properties with prefix P: P0 holds the value, slot i keeps
// its source in S(2i + 1) and its amount in S(2i + 2), S being the slot
// prefix or P.
class NqModulatableKnob : public NqGuiBase
{
public:
    NqModulatableKnob();
    ~NqModulatableKnob() override;

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix, float defaultValue,
                     juce::NormalisableRange<double> range, const juce::String& slotPrefix);

    // The knob follows the host parameter prefix + "0"; its slots are unit
    // properties of the tree. The second form (the macro panel's) does not
    // record the parameter ID.
    void attachToParameter (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                            PropertyBinder& binder, const juce::String& prefix);
    void attachToParameterWithoutID (juce::AudioProcessorValueTreeState& parameters, juce::ValueTree tree,
                                     PropertyBinder& binder, const juce::String& prefix);

    // The panels' reset: the value, and every active slot emptied.
    void setValueAndClearModulation (float value);

    // Connects every active slot to the editor's shared modulation values;
    // a page does this each time it is shown.
    void connectSlotsToEditorValues();

    void setBackgroundColour (juce::Colour colour);
    void setSubKnobColour (juce::Colour colour);
    void setFontSize (float size);
    void setKnobTooltip (const juce::String& text);
    void setCentreSnap (double centre, double halfWidth);

    // Called by the knob's own slots when their source or amount changes.
    void showSlotSource (int slotIndex, juce::Colour colour, int polarity);
    void showSlotAmount (int slotIndex, double amount);

    // The amount a slot publishes: curve 0 of the effect curve tables,
    // applied symmetrically to negative amounts.
    float shapedAmount (double amount) const;

    void enablementChanged() override;
    void resized() override;

    FxKnob knob;
    juce::SharedResourcePointer<NqCLAF_Base> plainLook;
    juce::SharedResourcePointer<NqCLAF_Numbox> numboxLook;
    juce::SharedResourcePointer<SharedFxCurveTables> curveTables;
    double velocityOffset = 0.033;
    float slotSizeFraction = 0.25f;
    int slotsBeside = 0;
    int slotCount = 2;
    bool numberBoxLayout = false;
    int labelMode = -1;
    juce::Label label;
    std::array<FxModKnob, 3> slots;
    juce::Colour backgroundColour { 0xff202020 };
    std::unique_ptr<FollowingSliderAttachment> attachment;

private:
    void bindSlots (juce::ValueTree tree, PropertyBinder& binder, const juce::String& slotPrefix);
    int activeSlotCount() const noexcept { return juce::jlimit (0, (int) slots.size(), slotCount); }

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqModulatableKnob)
};
