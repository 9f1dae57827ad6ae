#pragma once

#include "gui/editor/racks/FX_UnitPanelBase.h"
#include "gui/widgets/OwnedDelay.h"

// The unit of an effect type whose own panel does not exist yet: the real
// unit frame (header with title, power, minimise, CTRL SEQ box, the unit
// menu) with an empty body, bound to the unit's power, minimised state and
// CTRL SEQ track. Its identity comes from the effect type table.
class FX_FrameOnlyPanel : public FX_UnitPanelBase
{
public:
    FX_FrameOnlyPanel (int typeId, FxDataHandler& fxData);
    ~FX_FrameOnlyPanel() override;

    void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

private:
    OwnedDelay powerRecheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_FrameOnlyPanel)
};
