#pragma once

#include "gui/fxpanels/drives/DriveFxPanel.h"

// The overdrive/distortion unit: a three-band tone strip at the top, then
// the drive type beside the drive knob, and gain and mix under them.
class FX_OdDistPnl : public DriveFxPanel
{
public:
    FX_OdDistPnl (int type, FxDataHandler& fxData);
    ~FX_OdDistPnl() override;

    void resized() override;

    OdDistModeButton& getModeRow() noexcept { return modeRow; }

    std::array<juce::Label, 3> toneCaptions;
    std::array<juce::Slider, 3> toneBoxes;

private:
    OdDistModeButton modeRow;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_OdDistPnl)
};
