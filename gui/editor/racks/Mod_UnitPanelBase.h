#pragma once

#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "model/UnitPrefixTable.h"

class ModDataHandler;
class Mod_CenterContent;

// The base of the modulator unit panels: the modulator type, the unit's
// child tree of "modmain", the header power and minimise buttons with their
// rack actions, reordering by dropping another modulator unit of the same
// rack on this one, the unit-preset format and closing the unit.
class Mod_UnitPanelBase : public NqRackUnitPanelBase
{
public:
    Mod_UnitPanelBase (int typeId, ModDataHandler* model);
    ~Mod_UnitPanelBase() override;

    void enablementChanged() override {}

    // Accepts the header drag of another modulator unit of the same rack.
    bool isInterestedInUnitDrag (const SourceDetails& details) override;
    // Moves the dragged unit to this unit's place and rewrites the order.
    void unitDropped (const SourceDetails& details) override;
    juce::String getTypeIdString() const override { return juce::String (typeId); }

    std::unique_ptr<juce::XmlElement> createPresetTree (const juce::String& presetName) override;
    void applyPresetTree (const juce::ValueTree& preset) override;

    // Asks the rack to remove this unit (its order is written soon after).
    void closeUnit() override;

    // Adopts or creates the unit's child tree of "modmain" and binds the
    // controls; the rack calls it once, right after construction.
    virtual void bindToModel (juce::ValueTree modMainTree, PropertyBinder& binder);

    // Called on every unit after an undo or redo.
    virtual void refreshAfterStateChange() {}

    // Closes an editor window the unit owns; the rack calls it before the
    // unit goes.
    virtual void closeAdvancedEditor() {}

    // The minimise button's click: the rack relayouts and writes its order
    // 50 ms later.
    void minimiseClicked();

    int getTypeId() const noexcept { return typeId; }
    const juce::String& getPrefix() const noexcept { return prefix; }
    juce::ValueTree getUnitTree() const { return unitTree; }
    const juce::Array<int>& getAcceptedDropTypes() const noexcept { return acceptedDropTypes; }

    // Whether a unit of type ownType takes a header drag with this
    // description: it ends in "_panel", its leading number names another
    // type with a modulator panel. Gives that number, or -1 when refused.
    static int typeOfAcceptedDrag (const juce::String& description, int ownType);

protected:
    // The rack content this unit sits in, if any.
    Mod_CenterContent* findContent() const;

    juce::SharedResourcePointer<UnitPrefixTable> prefixTable;
    const int typeId;
    juce::String prefix;
    juce::Array<int> acceptedDropTypes;
    ModDataHandler* model;
    juce::ValueTree unitTree;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_UnitPanelBase)
};
