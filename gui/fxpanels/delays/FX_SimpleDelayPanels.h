#pragma once

#include "gui/fxpanels/delays/FX_DelayPanelBase.h"

// The simple delay: the common delay controls over the whole body.
class FX_SmpDLPnl : public FX_DelayPanelBase
{
public:
    FX_SmpDLPnl (int typeId, FxDataHandler& fxData);
    ~FX_SmpDLPnl() override;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_SmpDLPnl)
};

// The multi-tap delay: the common controls in the spare-knob layout, the
// spare knob setting the time spread of the taps.
class FX_MTapDLPnl : public FX_DelayPanelBase
{
public:
    FX_MTapDLPnl (int typeId, FxDataHandler& fxData);
    ~FX_MTapDLPnl() override;

    void resized() override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_MTapDLPnl)
};
