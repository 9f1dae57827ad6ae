#pragma once

#include "gui/fxpanels/buffertrigger/TrigEnvDisplay.h"
#include "gui/fxpanels/buffertrigger/TrigFxPanel.h"
#include "gui/widgets/MomentaryButton.h"

#include <array>

// The trigger envelope: each trigger starts an attack-hold-decay gain
// envelope on the signal. The display shows the envelope from the panel's
// own controls, refreshed shortly after they stop changing.
class FX_TrigEnvPnl : public TrigFxPanel, private juce::Timer
{
public:
    FX_TrigEnvPnl (int type, FxDataHandler& fxData);
    ~FX_TrigEnvPnl() override;

    void layOutBody (const Bands& bands) override;
    void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void refreshDependentControls() override;
    void enablementChanged() override;
    void handleCommandMessage (int) override {}

    // Times: two decimals below 1 ms, one below 100 ms, whole above.
    static juce::String timeText (double ms);
    static juce::String gainText (double v);

    static constexpr int changeRefreshMs = 3, bindRefreshMs = 300, resetRefreshMs = 10;

    juce::Label attackCaption, holdCaption, decayCaption, mixCaption, shapeCaption, gainCaption;
    NqModulatableKnob attack, hold, decay, mix;
    juce::Slider shapeBox, gainBox;
    PairOfModKnobs shapeSlots, gainSlots;
    EnvDispPanel display;

    MomentaryButton& getMomentaryButton() noexcept { return static_cast<MomentaryButton&> (*triggerButton); }
    // Hands the controls to the display and redraws it (the timer's work).
    void refreshDisplay();

protected:
    void valueChanged (juce::Value& value) override;
    void bindExtras (PropertyBinder&) override;
    void powerExtras (bool on) override;

private:
    void timerCallback() override;
    bool displayShouldShow() const;
    // The values the display draws; an undo or a preset moves them too.
    std::array<juce::Value*, 4> displayedValues();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TrigEnvPnl)
};
