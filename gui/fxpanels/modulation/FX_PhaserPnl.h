#pragma once

#include "gui/fxpanels/modulation/SweepFxPanel.h"

// The phaser unit: Rate, Center, Depth over FB, Stereo, Mix; the strip's
// number box is the stage count (4 to 12).
class FX_PhaserPnl : public SweepFxPanel
{
public:
    FX_PhaserPnl (int type, FxDataHandler& fxData);
    ~FX_PhaserPnl() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_PhaserPnl)
};
