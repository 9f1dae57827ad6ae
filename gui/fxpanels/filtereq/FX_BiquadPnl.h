#pragma once

#include "gui/fxpanels/filtereq/FilterResponsePanel.h"

// The biquad filter unit: its response display, the row of seven modes and
// Cutoff, Q and Gain. Gain is live only in the shelf and bell modes ("LO",
// "BELL", "HI") and only while the unit is on.
class FX_BiquadPnl : public FilterResponsePanel
{
public:
    FX_BiquadPnl (int type, FxDataHandler& fxData);
    ~FX_BiquadPnl() override;

    int getDisplayFilterMode() const override;

    // The Gain caption and knob follow power and mode; the row calls it
    // after each applied mode, power changes after the table's greying.
    void updateGainEnablement();

    static constexpr int firstGainMode = 4;

private:
    void bindExtras (PropertyBinder& binder) override;
    void powerExtras (bool on) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BiquadPnl)
};
