#pragma once

#include "gui/editor/racks/Mod_UnitPanelBase.h"
#include "gui/widgets/OwnedDelay.h"

// The unit of a modulator kind whose own panel does not exist yet: the real
// unit frame (header with title, power, minimise, the drag item of its
// first output, the CTRL SEQ box, the unit menu) with an empty body, bound
// to the unit's power, minimised state and CTRL SEQ track. Its identity
// comes from the modulator type table.
class Mod_FrameOnlyPanel : public Mod_UnitPanelBase
{
public:
    Mod_FrameOnlyPanel (int typeId, ModDataHandler* model);
    ~Mod_FrameOnlyPanel() override;

    void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder) override;
    void resetToDefaults() override;
    void powerStateChanged() override;
    void resized() override;

private:
    juce::UndoManager* undoManager = nullptr;

    OwnedDelay powerRecheck;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_FrameOnlyPanel)
};
