#pragma once

#include "gui/fxpanels/ModFxPanel.h"

// The pitch shifter unit: Tune, Fine over Grain Size, Mix in two columns
// under an empty dark strip. Tune stores the semitone count itself.
class FX_PchShifterPnl : public ModFxPanel
{
public:
    FX_PchShifterPnl (int type, FxDataHandler& fxData);
    ~FX_PchShifterPnl() override;

    enum Cell
    {
        tuneCell,
        fineCell,
        grainCell,
        mixCell
    };

private:
    void layoutBody (const Frame& frame) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_PchShifterPnl)
};
