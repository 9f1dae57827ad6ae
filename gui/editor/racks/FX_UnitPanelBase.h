#pragma once

#include "gui/editor/racks/NqRackUnitPanelBase.h"
#include "model/UnitPrefixTable.h"

class FxDataHandler;
class FX_CenterContent;
class FX_MainPanel;

// The base of the effect unit panels: the effect type, the unit's child tree
// of "fxmain", the header power and minimise buttons with their rack
// actions, reordering by dropping another unit of the same rack on this one,
// and closing the unit.
class FX_UnitPanelBase : public NqRackUnitPanelBase
{
public:
    FX_UnitPanelBase (int typeId, FxDataHandler& fxData);
    ~FX_UnitPanelBase() override;

    void enablementChanged() override {}

    // Accepts the header drag of another effect unit of the same rack.
    bool isInterestedInUnitDrag (const SourceDetails& details) override;
    // Moves the dragged unit to this unit's place.
    void unitDropped (const SourceDetails& details) override;
    juce::String getTypeIdString() const override { return juce::String (typeId); }
    void closeUnit() override;

    // The unit preset of the unit tree: each property under its suffix,
    // applied without undo, never the reserved suffixes.
    std::unique_ptr<juce::XmlElement> createPresetTree (const juce::String& presetName) override;
    void applyPresetTree (const juce::ValueTree& preset) override;

    // Adopts or creates the unit's child tree of "fxmain" and binds the
    // controls; the rack calls it once, right after construction.
    virtual void bindToModel (juce::ValueTree fxMainTree, PropertyBinder& binder) = 0;

    // The minimise button's click: the rack relayouts, scrolls the unit into
    // view and writes the order string 50 ms later.
    void minimiseClicked();

    int getTypeId() const noexcept { return typeId; }
    const juce::String& getPrefix() const noexcept { return prefix; }
    juce::ValueTree getUnitTree() const { return unitTree; }

    // The effect type a unit drag describes ("12_panel" gives 12), or -1 when
    // the description is no unit drag.
    static int typeOfUnitDrag (const juce::String& description);

protected:
    // The rack content this unit sits in, if any.
    FX_CenterContent* findContent() const;

    juce::SharedResourcePointer<UnitPrefixTable> prefixTable;
    const int typeId;
    juce::String prefix;
    juce::Array<int> acceptedDropTypes;
    FxDataHandler& fxData;
    juce::ValueTree unitTree;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_UnitPanelBase)
};
