#pragma once

#include "gui/fxpanels/ModFxPanel.h"
#include "gui/fxpanels/modulation/ModFxValueTexts.h"

#include <array>

// The dual comb unit: Delay1, Delay2, FB over Tone, Gain, Mix, and a strip
// of toggles over the top row: "Long" over each delay knob switches its
// text to the long range, "XFB" over FB crosses the feedback.
class FX_DualCombPnl : public ModFxPanel
{
public:
    FX_DualCombPnl (int type, FxDataHandler& fxData);
    ~FX_DualCombPnl() override;

    // The delay knobs' ranges in seconds: short, then long.
    static constexpr ModFxValueTexts::DelayRange shortRange{ 0.001, 0.03504 }, longRange{ 0.001, 0.30032 };

    std::array<juce::TextButton, 3> toggles; // first "Long", second "Long", "XFB"

private:
    void layoutBody (const Frame& frame) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_DualCombPnl)
};
