#pragma once

#include "gui/fxpanels/ModFxPanel.h"
#include "gui/fxpanels/modulation/TrePanWaveDispPanel.h"

#include <memory>

// The tremolo/pan unit: Rate, Depth, Shape over StartPos, L-R Ofst, Gain; a
// strip with the sync toggle over the N/T/D row, the four waveforms and the
// two channels' curves. A new unit starts synced (1/4).
class FX_TrePanPnl : public ModFxPanel
{
public:
    FX_TrePanPnl (int type, FxDataHandler& fxData);
    ~FX_TrePanPnl() override;

    enum Cell
    {
        rateCell,
        depthCell,
        shapeCell,
        startPosCell,
        offsetCell,
        gainCell
    };

    TrePanWaveButton waveSelector;
    TrePanWaveDispPanel display;
    std::unique_ptr<ModFxTempoBlock> tempo;

    // The synced rate's note lengths, "4/1" .. "1/64".
    static const juce::StringArray& divisionNames();

private:
    void resetExtras() override;
    void powerExtras (bool on) override;
    void layoutBody (const Frame& frame) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_TrePanPnl)
};
