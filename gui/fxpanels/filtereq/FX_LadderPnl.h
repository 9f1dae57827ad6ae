#pragma once

#include "gui/fxpanels/filtereq/FilterResponsePanel.h"

// The ladder filter unit: its response display, the LP/BP/HP row beside the
// "Smooth" box, and Cutoff, Reso and Drive.
class FX_LadderPnl : public FilterResponsePanel
{
public:
    FX_LadderPnl (int type, FxDataHandler& fxData);
    ~FX_LadderPnl() override;

    juce::Label smoothCaption;
    juce::Slider smoothBox;

private:
    std::vector<juce::Rectangle<int>> layoutModeBand (juce::Rectangle<int> band, int displayFrameHeight) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_LadderPnl)
};
