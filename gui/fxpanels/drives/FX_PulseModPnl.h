#pragma once

#include "gui/fxpanels/CutoffStripPanel.h"

// The pulse-modulation drive: the HP/LP strip, then the rectifier column,
// PW and Train over Amp, Gain and Mix.
class FX_PulseModPnl : public CutoffStripPanel
{
public:
    FX_PulseModPnl (int type, FxDataHandler& fxData);
    ~FX_PulseModPnl() override;

    RectModeButton rectifierRow;

private:
    void bindExtras (PropertyBinder& binder) override;
    void powerExtras (bool on) override;
    void layoutBody (const Frame& frame) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_PulseModPnl)
};
