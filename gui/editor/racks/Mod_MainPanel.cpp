/*
 * Keeps three things in step: the unit panels, their state trees and the order text that names
 * them. User edits change the panels first and write the text afterwards, at once or through a
 * short timer. rebuildFromOrder and syncWithOrder go the other way and make panels from the text;
 * the first writes through the undo manager, the second keeps its own writes out of the history. A
 * type occurs at most once in the rack, so its id is enough to find a unit. The main panel adds
 * the frame, the scrolling and the power button.
 */
#include "gui/editor/racks/Mod_MainPanel.h"

#include "gui/editor/racks/ModSourceMenu.h"
#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/modpanels/ModPanelFactory.h"
#include "gui/widgets/EditorEdit.h"
#include "model/PropertyBinder.h"

#include <algorithm>

//==============================================================================
std::vector<ModRackOrder::Entry> ModRackOrder::parse (const juce::String& orderText)
{
    juce::StringArray tokens;
    tokens.addTokens (orderText.substring (4), " \n\r\t", {});
    tokens.removeEmptyStrings();

    std::vector<Entry> entries;

    for (const auto& token : tokens)
    {
        // "251" gives type 25 - 1 = 24 with flag 1. Text that is no number reads as 0 and becomes
        // type -1, which has no panel.
        const auto value = token.getIntValue();
        const auto type = value / 10 - 1;

        // A type without a panel (a newer or damaged state) is dropped: the
        // next order write leaves it out.
        if (! ModUnitTypeTable::hasPanel (type)
            || std::any_of (entries.begin(), entries.end(), [type] (const Entry& e) { return e.type == type; }))
            continue;

        // A last digit above 1 is limited to 1, so "17" counts as minimised.
        entries.push_back ({ type, juce::jlimit (0, 1, value % 10) == 1 });
    }

    return entries;
}

//==============================================================================
Mod_CenterContent::Mod_CenterContent (Mod_MainPanel& ownerPanel, juce::ValueTree modMainTree, ModDataHandler& data,
                                      PropertyBinder& binderToUse)
    : binder (binderToUse), tree (std::move (modMainTree)), model (data), owner (ownerPanel)
{
    // The listener hears only later changes, so the menu is built once by hand for the order
    // already stored.
    tree.addListener (this);
    rebuildSourceMenu();

    // Until this delay has passed the rack has no units, although the order text may already name
    // some.
    firstRebuild.start (500, [this] { rebuildFromOrder(); });
}

Mod_CenterContent::~Mod_CenterContent()
{
    // Listener and timers are stopped before the units go, so none of their callbacks can meet a
    // half-cleared rack.
    tree.removeListener (this);
    stopTimer (writeOrderTimer);
    stopTimer (sourceMenuTimer);
    units.clear();
    insertButtons.clear();
}

juce::UndoManager* Mod_CenterContent::undoManager() const noexcept
{
    return binder.undoManager;
}

Mod_UnitPanelBase* Mod_CenterContent::findUnit (int typeId) const noexcept
{
    const auto index = indexOfType (typeId);
    return index >= 0 ? units[index] : nullptr;
}

int Mod_CenterContent::indexOfType (int typeId) const noexcept
{
    for (int i = 0; i < units.size(); ++i)
        if (units[i]->getTypeId() == typeId)
            return i;

    return -1;
}

int Mod_CenterContent::layoutUnits (juce::Rectangle<int> area)
{
    lastArea = area;
    const auto needed = layOutRackRow (area, minimisedWidthFactor, units, insertButtons, cells);
    // The first cell's width stands for all insert buttons, and is 0 before anything has been laid
    // out.
    insertButtonWidth = cells.isEmpty() ? 0 : cells.getFirst().getWidth();
    return needed;
}

Mod_UnitPanelBase* Mod_CenterContent::createUnit (int typeId, int index, bool resetToDefaults)
{
    // Only real panels enter the list: a place without a unit would be
    // laid out, counted and dereferenced like one.
    if (! ModUnitTypeTable::hasPanel (typeId) || findUnit (typeId) != nullptr)
        return nullptr;

    auto* unit = createModUnitPanel (typeId, &model);
    addAndMakeVisible (unit);
    // Binding comes before the reset, because it may replace the unit's own tree with the stored
    // one; reset values written earlier would be lost.
    unit->bindToModel (tree, binder);

    if (resetToDefaults)
        unit->resetToDefaults();

    // Both -1 and an index at or past the end append the unit.
    if (index < 0 || index >= units.size())
        units.add (unit);
    else
        units.insert (index, unit);

    return unit;
}

void Mod_CenterContent::addUnit (int typeId, int index)
{
    const EditorEdit edit (*this);
    if (findUnit (typeId) == nullptr && ModUnitTypeTable::hasPanel (typeId))
    {
        // The new unit's tree and the order that names it are one undo step.
        if (auto* undo = undoManager())
            undo->beginNewTransaction();

        createUnit (typeId, index, true);
    }

    // The order matters here: the layout needs one insert button more than there are units, and
    // scrolling reads the bounds that the layout has just set.
    rebuildInsertButtons();
    refreshOwnerLayout();
    owner.scrollToUnit (typeId);
    setRackEnabled();
    // The delayed write opens no transaction of its own, so it joins the one begun above unless
    // another starts in between.
    startTimer (writeOrderTimer, 10);
    startTimer (sourceMenuTimer, 100);
}

void Mod_CenterContent::resetAndForget (Mod_UnitPanelBase& unit, juce::UndoManager* undo)
{
    // The reset is recorded before the tree is taken out, so undoing the step restores the old
    // values along with the tree. The panel itself stays in the list until the caller deletes it.
    unit.resetToDefaults();
    tree.removeChild (unit.getUnitTree(), undo);
    unit.closeAdvancedEditor();
}

void Mod_CenterContent::deleteUnit (Mod_UnitPanelBase& unit)
{
    // The panel leaves its parent first, since removeObject deletes it; the reference passed in
    // must not be used afterwards.
    removeChildComponent (&unit);
    units.removeObject (&unit);
}

void Mod_CenterContent::removeUnit (int typeId, bool writeOrderSoon)
{
    const EditorEdit edit (*this);
    if (auto* undo = undoManager())
        undo->beginNewTransaction();

    if (auto* unit = findUnit (typeId))
    {
        resetAndForget (*unit, undoManager());
        deleteUnit (*unit);
        rebuildInsertButtons();
        refreshOwnerLayout();
    }

    // With writeOrderSoon false the order text goes on naming the removed unit until the caller
    // has it written.
    if (writeOrderSoon)
        startTimer (writeOrderTimer, 10);

    // The menu is built from the order text, so its timer is longer than the 10 ms of the order
    // write.
    startTimer (sourceMenuTimer, 100);
}

void Mod_CenterContent::moveUnit (int draggedTypeId, int targetTypeId)
{
    const EditorEdit edit (*this);
    if (units.size() > 1)
    {
        const auto from = indexOfType (draggedTypeId), to = indexOfType (targetTypeId);

        if (from >= 0 && to >= 0 && from != to)
        {
            if (auto* undo = undoManager())
                undo->beginNewTransaction();

            // The dragged unit takes the target's index, so the side depends on the direction. In
            // LFO1, RND1, ENV1, dropping LFO1 on ENV1 gives RND1, ENV1, LFO1, while dropping ENV1
            // on LFO1 puts it in front.
            units.move (from, to);
        }

        refreshOwnerLayout();
    }

    // When nothing has moved, the text is the same and setOrderText writes nothing.
    writeOrderProperty();
}

juce::String Mod_CenterContent::buildOrderString() const
{
    if (units.isEmpty())
        return {};

    juce::StringArray tokens;

    // Appending the flag as a digit equals (type + 1) x 10 + flag: type 0 open gives "10" and type
    // 24 minimised gives "251", together "MOD:10 251".
    for (auto* unit : units)
        tokens.add (juce::String (unit->getTypeId() + 1) + (unit->isMinimised() ? "1" : "0"));

    return "MOD:" + tokens.joinIntoString (" ");
}

void Mod_CenterContent::setOrderText (const juce::String& text, juce::UndoManager* undo)
{
    // A state without modulators may lack the order, which reads as empty:
    // opening the editor on it leaves the state as it was.
    if (tree.getProperty (orderId).toString() != text)
        tree.setProperty (orderId, text, undo);
}

void Mod_CenterContent::writeOrderProperty()
{
    setOrderText (buildOrderString(), undoManager());
}

void Mod_CenterContent::removeOrphanTrees (juce::UndoManager* undo)
{
    // Counting down keeps the remaining indices valid when a child is removed.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto index = prefixTable->indexOfModPrefix (tree.getChild (i).getType().toString());

        // A child whose name is no unit prefix is not a unit's tree and stays.
        if (index < 0)
            continue;

        // Macro unit k's tree carries the prefix of its first macro, 40 + 4 k.
        const auto type = index >= 40 && index < 48 ? 40 + (index - 40) / 4 : index;

        if (findUnit (type) == nullptr)
            tree.removeChild (i, undo);
    }
}

void Mod_CenterContent::rebuildFromOrder()
{
    const EditorEdit edit (*this);
    const auto text = tree.getProperty (orderId).toString();

    // An editor window must not outlive the unit it edits; the new unit
    // opens it again from its stored flag.
    for (auto* unit : units)
    {
        unit->closeAdvancedEditor();
        removeChildComponent (unit);
    }

    // This deletes the panels only. Their trees stay in the model, where the new panels find their
    // settings again.
    units.clear();

    if (text.isNotEmpty())
    {
        insertButtons.clear();
        const auto entries = ModRackOrder::parse (text);

        for (const auto& entry : entries)
            if (auto* unit = createUnit (entry.type, -1, false))
                unit->getMinimiseButton().setToggleState (entry.minimised, juce::dontSendNotification);

        // The entries hold each known type once, so a different number of children points to trees
        // that no unit uses.
        if ((int) entries.size() != tree.getNumChildren())
            removeOrphanTrees (undoManager());
    }

    rebuildInsertButtons();
    owner.resized();
    // Writing the order back removes the tokens that parse refused; an order that was already in
    // this form stays untouched.
    writeOrderProperty();
    refreshOwnerLayout();
    setRackEnabled();
    startTimer (sourceMenuTimer, 100);
}

void Mod_CenterContent::syncWithOrder()
{
    // The undo or redo has already put the trees and the order back; any
    // write here would be recorded as a new step and cut the redo list off.
    const auto entries = ModRackOrder::parse (tree.getProperty (orderId).toString());
    const auto named = [&entries] (int type) {
        return std::any_of (entries.begin(), entries.end(), [type] (const ModRackOrder::Entry& e) { return e.type == type; });
    };

    // A unit the order no longer names goes as it is: its tree normally
    // went with the undone step already, and resetting it would be a write.
    for (int i = units.size(); --i >= 0;)
    {
        // The loop runs from the end because deleteUnit shortens the list.
        if (auto* unit = units[i]; ! named (unit->getTypeId()))
        {
            unit->closeAdvancedEditor();
            tree.removeChild (unit->getUnitTree(), nullptr);
            deleteUnit (*unit);
        }
    }

    // New units go where the order names them; units that stay keep their
    // place and their flags.
    int present = 0;

    for (const auto& entry : entries)
    {
        // present is the entry's place in the order. With LFO1 and ENV1 in the rack and an order
        // of LFO1, RND1, ENV1, the missing RND1 is reached at 1 and goes in between them.
        if (findUnit (entry.type) == nullptr)
        {
            const auto prefix = prefixTable->getModPrefix (ModUnitTypeTable::prefixIndexOf (entry.type));

            // A unit tree the undo did not bring back is made here, outside
            // the undo history, so binding the unit records nothing.
            if (! tree.getChildWithName (prefix).isValid())
                tree.appendChild (juce::ValueTree (prefix).setProperty (prefix + "z0", entry.minimised, nullptr),
                                  nullptr);

            if (auto* unit = createUnit (entry.type, present, false))
                unit->getMinimiseButton().setToggleState (entry.minimised, juce::dontSendNotification);
        }

        ++present;
    }

    if (tree.getNumChildren() != units.size())
        removeOrphanTrees (nullptr);

    // Units that stayed may differ from the text in place or flag. The text is therefore made to
    // match the panels, without an undo step.
    setOrderText (buildOrderString(), nullptr);
    rebuildInsertButtons();
    owner.resized();
    setRackEnabled();
    startTimer (sourceMenuTimer, 100);
}

void Mod_CenterContent::syncAndRefreshUnits()
{
    // The sync comes first, so that deleted units are not refreshed and new ones are.
    syncWithOrder();

    for (auto* unit : units)
        unit->refreshAfterStateChange();
}

void Mod_CenterContent::clearRack()
{
    const EditorEdit edit (*this);
    // One transaction covers every reset, every removed tree and the emptied order, so a single
    // undo brings the whole rack back.
    if (auto* undo = undoManager())
        undo->beginNewTransaction();

    for (auto* unit : units)
        resetAndForget (*unit, undoManager());

    for (auto* unit : units)
        removeChildComponent (unit);

    units.clear();
    // The order has to be empty before the rebuild, which would otherwise create the units again
    // from the old text.
    setOrderText ({}, undoManager());
    rebuildFromOrder();
    refreshOwnerLayout();
    startTimer (sourceMenuTimer, 100);
}

void Mod_CenterContent::setAllMinimised (bool minimise)
{
    const EditorEdit edit (*this);
    // The flags change without notification, so the rack is laid out and the order written once
    // for all units.
    for (auto* unit : units)
        unit->getMinimiseButton().setToggleState (minimise, juce::dontSendNotification);

    refreshOwnerLayout();
    writeOrderProperty();
}

void Mod_CenterContent::setRackEnabled()
{
    // New units and insert buttons start out enabled and visible whatever the power state, so this
    // has to run after they are made.
    const auto on = owner.getSidePanel().getPowerButton().getToggleState();

    for (auto* unit : units)
        unit->setEnabled (on);

    for (auto& button : insertButtons)
        button->setVisible (on);
}

void Mod_CenterContent::rebuildInsertButtons()
{
    insertButtons.clear();

    // The count goes one past the last unit: three units get buttons 0 to 3. A button's number is
    // the index for a unit inserted there, and the last one appends.
    for (int i = 0; i <= units.size(); ++i)
    {
        insertButtons.push_back (std::make_unique<AddComp> (i));
        addAndMakeVisible (*insertButtons.back());
    }
}

void Mod_CenterContent::refreshOwnerLayout()
{
    owner.saveViewPosition();
    owner.resized();
}

void Mod_CenterContent::getAvailableTypes (bool out[56]) const
{
    // The caller's array needs room for 56 flags. An id without a panel, such as 20, also comes
    // out as true, because only units present in the rack are looked at.
    for (int type = 0; type < ModUnitTypeTable::numTypes; ++type)
        out[type] = findUnit (type) == nullptr;
}

Mod_CenterContent::UnitSpan Mod_CenterContent::getUnitSpan (int typeId) const
{
    if (auto* unit = findUnit (typeId))
        return { unit->getWidth(), unit->getRight(), unit->getX() };

    // A width of 0 with both edges at -1 marks a type that is not in the rack.
    return { 0, -1, -1 };
}

void Mod_CenterContent::applyPresetToUnit (int typeId, const juce::ValueTree& preset)
{
    const EditorEdit edit (*this);
    if (auto* unit = findUnit (typeId))
        unit->applyPresetTree (preset);
}

void Mod_CenterContent::rebuildSourceMenu()
{
    // Reading the stored order instead of the units makes the menu usable before the first
    // rebuild.
    sourceMenu = ModSourceMenu::build (tree.getProperty (orderId).toString());
}

void Mod_CenterContent::addSourceMenuEntries (juce::PopupMenu& menu, int typeId)
{
    ModSourceMenu::addSourceMenuEntries (menu, typeId);
}

// The listener also hears property changes inside the child trees, so the changed tree is compared
// as well as the property name.
void Mod_CenterContent::valueTreePropertyChanged (juce::ValueTree& changed, const juce::Identifier& property)
{
    // The slots see every change of the order at once, also one that comes
    // from a state load before the rack has rebuilt.
    if (changed == tree && property == orderId)
        rebuildSourceMenu();
}

void Mod_CenterContent::timerCallback (int timerId)
{
    // JUCE timers repeat until stopped, so this makes each one fire once per start.
    stopTimer (timerId);

    const EditorEdit edit (*this);
    if (timerId == writeOrderTimer)
        writeOrderProperty();
    else if (timerId == sourceMenuTimer)
        rebuildSourceMenu();
}

//==============================================================================
Mod_MainPanel::Mod_MainPanel (juce::ValueTree modMainTree, ModDataHandler& model, PropertyBinder& binder)
    : NqRackPanelBase (modMainTree), content (*this, modMainTree, model, binder)
{
    // content received its owner before this frame was set up. It first calls into the owner in
    // its delayed rebuild, after this line has run.
    setUpFrame (content, binder, "M_Z0_a0", "MOD", "Modulation rack on/off", "Opens the modulation rack menu");
}

Mod_MainPanel::~Mod_MainPanel()
{
    // content is a member and is destroyed before the base class, so the frame has to let go of it
    // here.
    releaseContent();
}

void Mod_MainPanel::resized()
{
    // The frame passes in the area left for the units and gets back the width they need.
    layOutFrame ([this] (juce::Rectangle<int> unitArea) { return content.layoutUnits (unitArea); });
}

void Mod_MainPanel::scrollToUnit (int typeId)
{
    // The unit's edges come from the latest layout, so a changed rack must be laid out before this
    // is called.
    if (auto* unit = content.findUnit (typeId))
        scrollToSpan (unit->getX(), unit->getRight(), 2 * content.getInsertButtonWidth());
}

void Mod_MainPanel::clearRack()
{
    content.clearRack();
}

void Mod_MainPanel::setAllMinimised (bool minimise)
{
    content.setAllMinimised (minimise);
}

void Mod_MainPanel::rebuildFromOrder()
{
    content.rebuildFromOrder();
    content.setRackEnabled();
}
