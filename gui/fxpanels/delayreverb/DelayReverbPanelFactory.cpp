/*
 * Returns null for every type, so it creates no panel.
 */
#include "gui/fxpanels/FxPanelFactory.h"

FX_UnitPanelBase* createDelayReverbFxPanel (int /*type*/, FxDataHandler& /*fxData*/)
{
    return nullptr;
}
