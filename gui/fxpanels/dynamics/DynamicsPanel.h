#pragma once

#include "gui/fxpanels/FxPanelKit.h"
#include "gui/fxpanels/dynamics/DynamicsDisplay.h"
#include "gui/fxpanels/DynamicsUtilityValueTexts.h"

#include <array>
#include <memory>
#include <vector>

//==============================================================================
// The compressor and the gate: captioned knobs in side columns, the curve
// display over an attack/release row in the middle, each on a dark rounded
// box. The compressor has four knobs (two left, two right) and a Makeup
// toggle; the gate two knobs at the left. While the unit is off the display
// hides and the controls grey.
class DynamicsPanel : public FxKitPanel, private juce::Value::Listener
{
public:
    using Kind = DynamicsDisplay::Kind;

    struct Layout
    {
        juce::Rectangle<int> display;
        std::array<juce::Rectangle<int>, 2> backgrounds;
        std::vector<juce::Rectangle<int>> knobCaptions, knobs;
        juce::Rectangle<int> makeup; // compressor only
        std::array<juce::Rectangle<int>, 2> timeCaptions, timeBoxes;
    };
    static Layout computeLayout (Kind kind, juce::Rectangle<int> body);

    static int part (int length, float fraction) { return (int) ((float) length * fraction); }

    ~DynamicsPanel() override;

    void resized() override;

    Kind getKind() const noexcept { return kind; }
    DynamicsDisplay& getDisplay() noexcept { return *display; }
    int getNumKnobs() const noexcept { return knobs.size(); }
    NqModulatableKnob& getKnob (int i) { return *knobs.getUnchecked (i); }
    juce::Label& getKnobCaption (int i) { return *knobCaptions.getUnchecked (i); }
    juce::Slider& getTimeBox (int i) { return timeBoxes[(size_t) i]; }
    juce::Label& getTimeCaption (int i) { return timeCaptions[(size_t) i]; }
    const juce::DrawablePath& getBackground (int i) const { return backgrounds[(size_t) i]; }

protected:
    DynamicsPanel (Kind kind, int type, FxDataHandler& fxData, DynamicsMeter& meter);

    void bindExtras (PropertyBinder&) override;
    void powerExtras (bool on) override;

    // The knobs and time boxes as rows of the table.
    void addKnob (const juce::String& letter, const juce::String& caption, const juce::String& tooltip,
                  float bindDefault, FxValueTexts::ValueText text, bool bipolar = false);
    void addTimeBoxes (const juce::String& attackSuffix, float attackDefault, const juce::String& releaseSuffix,
                       float releaseDefault);
    // After the rows: the kit's set-up and this panel's styling.
    void finishSetUp();

    void updateCurve();
    // The threshold or ratio changed: a drag, and also undo, a preset or the
    // control sequencer, which reach the knob without a change notification.
    void valueChanged (juce::Value&) override;

    const Kind kind;
    FxValueTexts::TimeCurve timeCurve;
    std::array<juce::DrawablePath, 2> backgrounds;
    std::unique_ptr<DynamicsDisplay> display;
    juce::OwnedArray<juce::Label> knobCaptions;
    juce::OwnedArray<NqModulatableKnob> knobs;
    std::array<juce::Label, 2> timeCaptions;
    std::array<juce::Slider, 2> timeBoxes;
    std::array<juce::Rectangle<int>, 2> backgroundAreas;
    juce::Component* makeup = nullptr; // the compressor's toggle

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DynamicsPanel)
};

class FX_CompPnl : public DynamicsPanel
{
public:
    explicit FX_CompPnl (FxDataHandler& fxData);

    juce::TextButton makeupButton;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_CompPnl)
};

class FX_GatePnl : public DynamicsPanel
{
public:
    explicit FX_GatePnl (FxDataHandler& fxData);

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_GatePnl)
};
