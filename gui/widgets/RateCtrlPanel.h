#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/SelectorButtonRows.h"

class PropertyBinder;

// The speed control of a modulator: a free rate in hertz or a tempo-synced
// note division (normal, triplet or dotted). The "sync" toggle picks the
// way, and only the chosen way's controls show, in the same place. Both rate
// knobs are number boxes with two modulation slots, and both use the same
// slot properties, so the one assignment modulates whichever rate is active.
//
// With unit prefix P: P"h0" the sync switch, P"i0" the N/T/D row, P"j0" the
// division index 0..13, P"k0" the free rate 0..1, P"k1".."k4" the slots.
class RateCtrlPanel : public NqGuiBase, private juce::Value::Listener, private juce::MultiTimer
{
public:
    explicit RateCtrlPanel (juce::Colour accent);
    ~RateCtrlPanel() override;

    // Where the synced knob keeps its modulation slots: its own ("j1".."j4"),
    // for units whose engine reads the slots of the rate in use, or the free
    // knob's ("k1".."k4"), for units whose engine modulates either rate
    // through the free knob's slots.
    enum class SyncedSlots
    {
        own,
        freeRates
    };

    void bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix, bool syncDefault,
                     int divisionDefault, float maxRateHz, float freeRateDefault,
                     SyncedSlots syncedSlots = SyncedSlots::freeRates);

    void resized() override;

    // The texts the two knobs show.
    static juce::String divisionText (double value, int clockIndex);
    static juce::String hertzText (double value, double maxRateHz);

    // What bindToTree was given, for the owners' resets.
    bool getSyncDefault() const noexcept { return syncDefault; }
    int getDivisionDefault() const noexcept { return divisionDefault; }
    float getFreeRateDefault() const noexcept { return freeRateDefault; }

    static constexpr int numDivisions = 14;
    static constexpr int repaintTimer = 0, repaintDelayMs = 150;

    juce::SharedResourcePointer<NqCLAF_SyncButton> syncLook;
    ClockTypeButton clockType;
    juce::TextButton syncButton;
    NqModulatableKnob syncRateKnob;
    NqModulatableKnob freeRateKnob;
    const juce::StringArray divisionNames; // index 0..13, "128/1" .. "1/64"
    juce::Value clockTypeValue;

private:
    void valueChanged (juce::Value&) override;
    void timerCallback (int timerId) override;
    void setUpRateKnob (NqModulatableKnob& knob, const juce::String& name, juce::Colour accent);

    bool syncDefault = false;
    int divisionDefault = 0;
    float freeRateDefault = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RateCtrlPanel)
};
