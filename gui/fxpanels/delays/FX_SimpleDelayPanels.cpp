/*
 * Two delay panels made almost wholly of the common controls: resizing lays out the frame and then
 * hands the inset body to the base. The multi-tap one also selects the spare-knob layout and gives
 * that knob its caption and binding.
 */
#include "gui/fxpanels/delays/FX_SimpleDelayPanels.h"

#include "gui/fxpanels/DelayReverbTexts.h"

FX_SmpDLPnl::FX_SmpDLPnl (int type, FxDataHandler& data)
    : FX_DelayPanelBase (type, data)
{
    setUpDelayTitle ("SIMPLE DLY", 0.76f);
}

FX_SmpDLPnl::~FX_SmpDLPnl() = default;

void FX_SmpDLPnl::resized()
{
    layoutFrame();
    // No check for the minimised state is needed, as layoutDelayBody does nothing then.
    layoutDelayBody (insetBody());
}

//==============================================================================
FX_MTapDLPnl::FX_MTapDLPnl (int type, FxDataHandler& data)
    : FX_DelayPanelBase (type, data, true)
{
    setUpDelayTitle ("MTAP DLY", 0.76f);

    kit.setUpDelayLabel (spareLabel, "Time Sprd", theme->getColour (5), theme->getColour (15), 0.92f);
    kit.setUpModKnob (spareKnob, "Sprd", 0.65f);

    // Greyed with the power like the common knobs; its caption stays lit.
    controls.push_back (FxControls::modKnob (spareKnob, "p", "Sprd", {}, 0.1f, 0.1, DelayReverbTexts::timeSpread));
}

FX_MTapDLPnl::~FX_MTapDLPnl() = default;

void FX_MTapDLPnl::resized()
{
    layoutFrame();
    layoutDelayBody (insetBody());
}
