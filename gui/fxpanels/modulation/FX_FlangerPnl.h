#pragma once

#include "gui/fxpanels/modulation/SweepFxPanel.h"

// The flanger unit: Rate, Delay, Depth over FB, Stereo, Mix; the strip's
// number box is the high-pass cutoff.
class FX_FlangerPnl : public SweepFxPanel
{
public:
    FX_FlangerPnl (int type, FxDataHandler& fxData);
    ~FX_FlangerPnl() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FlangerPnl)
};

// The band-pass flanger unit: Rate, Depth, FB over Stereo, Gain, Mix; the
// selector picks the sweep's direction (Down, Up); "inv" sits beside the FB
// caption in the top row.
class FX_BBPFlangerPnl : public SweepFxPanel
{
public:
    FX_BBPFlangerPnl (int type, FxDataHandler& fxData);
    ~FX_BBPFlangerPnl() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_BBPFlangerPnl)
};
