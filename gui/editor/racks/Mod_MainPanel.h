#pragma once

#include "gui/editor/racks/AddComp.h"
#include "gui/editor/racks/Mod_UnitPanelBase.h"
#include "gui/editor/racks/NqRackPanelBase.h"
#include "gui/widgets/OwnedDelay.h"
#include "model/UnitPrefixTable.h"

#include <memory>
#include <vector>

class ModDataHandler;
class PropertyBinder;
class Mod_MainPanel;

// The parsed modulation rack order ("MOD:" and one token per unit, (type +
// 1) x 10 + minimised flag): type ids with their flags, in rack order, each
// type once, only types that have a modulator panel.
namespace ModRackOrder
{
    struct Entry
    {
        int type;
        bool minimised;
    };

    std::vector<Entry> parse (const juce::String& orderText);
}

// The unit list inside the modulation rack's viewport: builds the modulator
// panels, lays them out between the "+" insert buttons, keeps the rack order
// "M_Z0_b0" of "modmain" (written with undo), rebuilds from it after a state
// load, follows it after an undo or redo, and keeps the modulation-source
// menu the knobs' slots offer.
class Mod_CenterContent : public NqGuiBase, public juce::MultiTimer, private juce::ValueTree::Listener
{
public:
    Mod_CenterContent (Mod_MainPanel& owner, juce::ValueTree modMainTree, ModDataHandler& model,
                       PropertyBinder& binder);
    ~Mod_CenterContent() override;

    // Places units and insert buttons in the area's size; returns the width
    // the content needs.
    int layoutUnits (juce::Rectangle<int> area);

    // The factory: builds the unit of the type at index (-1 or beyond the
    // end appends), binds it and, when asked, resets it to its defaults. A
    // type without a modulator panel builds nothing and takes no place.
    Mod_UnitPanelBase* createUnit (int typeId, int index, bool resetToDefaults);

    void addUnit (int typeId, int index);
    void removeUnit (int typeId, bool writeOrderSoon);
    void moveUnit (int draggedTypeId, int targetTypeId);

    void writeOrderProperty();
    juce::String buildOrderString() const;

    // After construction and every state load: a full rebuild.
    void rebuildFromOrder();
    // After an undo or redo: units the order no longer names go, units it
    // names anew come; nothing of this is recorded as a new undo step.
    void syncWithOrder();
    void syncAndRefreshUnits();

    void clearRack();
    void setAllMinimised (bool minimise);
    void setRackEnabled();
    void rebuildInsertButtons();
    void refreshOwnerLayout();

    void getAvailableTypes (bool out[56]) const;

    struct UnitSpan
    {
        int width, right, left;
    };
    UnitSpan getUnitSpan (int typeId) const;

    void applyPresetToUnit (int typeId, const juce::ValueTree& preset);

    // The source menu of the knobs' modulation slots: "Clear" (1) and the
    // outputs of the units in the rack (source id + 2), by type id.
    void rebuildSourceMenu();
    static void addSourceMenuEntries (juce::PopupMenu& menu, int typeId);
    const juce::PopupMenu& getSourceMenu() const noexcept { return sourceMenu; }

    void timerCallback (int timerId) override;
    void resized() override {}
    void mouseDown (const juce::MouseEvent&) override {}

    int getNumUnits() const noexcept { return units.size(); }
    Mod_UnitPanelBase* getUnit (int index) const noexcept { return units[index]; }
    Mod_UnitPanelBase* findUnit (int typeId) const noexcept;
    int indexOfType (int typeId) const noexcept;
    int getNumInsertButtons() const noexcept { return (int) insertButtons.size(); }
    AddComp* getInsertButton (int index) const { return insertButtons[(size_t) index].get(); }
    int getInsertButtonWidth() const noexcept { return insertButtonWidth; }
    const juce::Array<juce::Rectangle<int>>& getCells() const noexcept { return cells; }

    static constexpr int writeOrderTimer = 0;
    static constexpr int sourceMenuTimer = 1;

private:
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // Resets a unit and takes its tree out of "modmain" (with the undo
    // manager given, or none).
    void resetAndForget (Mod_UnitPanelBase& unit, juce::UndoManager* undo);
    void deleteUnit (Mod_UnitPanelBase& unit);
    // Removes the unit trees of "modmain" whose unit is not in the rack.
    void removeOrphanTrees (juce::UndoManager* undo);
    void setOrderText (const juce::String& text, juce::UndoManager* undo);
    juce::UndoManager* undoManager() const noexcept;

    juce::SharedResourcePointer<UnitPrefixTable> prefixTable;
    PropertyBinder& binder;
    juce::Array<juce::Rectangle<int>> cells;
    float minimisedWidthFactor = 0.132f;
    int insertButtonWidth = 0;
    juce::Rectangle<int> lastArea;
    std::vector<std::unique_ptr<AddComp>> insertButtons;
    juce::OwnedArray<Mod_UnitPanelBase> units;
    juce::ValueTree tree;
    const juce::Identifier orderId { "M_Z0_b0" };
    ModDataHandler& model;
    Mod_MainPanel& owner;
    juce::PopupMenu sourceMenu;

    OwnedDelay firstRebuild;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_CenterContent)
};

// The modulation rack: the side strip (power, "MOD", menu), the viewport
// with the unit list and its horizontal scroll bar, and the stored scroll
// position "viewposfactorx".
class Mod_MainPanel : public NqRackPanelBase
{
public:
    Mod_MainPanel (juce::ValueTree modMainTree, ModDataHandler& model, PropertyBinder& binder);
    ~Mod_MainPanel() override;

    void resized() override;
    void scrollToUnit (int typeId);

    void clearRack();
    void setAllMinimised (bool minimise);
    // After a state load: the unit list follows the order, the units the power.
    void rebuildFromOrder();

    // The source menu the knobs' modulation slots copy.
    const juce::PopupMenu& getModSourceMenu() const noexcept { return content.getSourceMenu(); }

    Mod_CenterContent& getContent() noexcept { return content; }

private:
    Mod_CenterContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Mod_MainPanel)
};
