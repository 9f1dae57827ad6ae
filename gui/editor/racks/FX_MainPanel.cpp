/*
 * Keeps the effect rack in step with an order text stored as a property of the rack's tree.
 * Rebuilding parses that text, creates and binds a panel per entry, drops state trees left without
 * a panel, renews the insert buttons and writes the cleaned text back. Adding, removing, moving
 * and minimising work the other way: they change the units first, lay out again and then write the
 * text from the result. The outer panel supplies the frame, scrolling and rack power, and the
 * content calls back into it for layout.
 */
#include "gui/editor/racks/FX_MainPanel.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/widgets/EditorEdit.h"
#include "model/PropertyBinder.h"

//==============================================================================
std::vector<FxRackOrder::Entry> FxRackOrder::parse (const juce::String& orderText)
{
    // After a three-character prefix, each token is ten times the key plus a minimised digit, and
    // the key is the type id plus one. "FX:10 51" therefore means type 0 open and type 4
    // minimised.
    const auto text = orderText.isEmpty() ? juce::String (emptyRack) : orderText;
    juce::StringArray tokens;
    tokens.addTokens (text.substring (3), " \n\r\t", {});
    tokens.removeEmptyStrings();

    std::vector<Entry> entries;

    for (const auto& token : tokens)
    {
        const auto value = token.getIntValue();
        const auto key = value / 10;

        // The first token of a key wins, even if the minimised digit differs: "50 51" yields key
        // 5, open.
        if (std::any_of (entries.begin(), entries.end(), [key] (const Entry& e) { return e.key == key; }))
            continue;

        entries.push_back ({ key, value % 10 > 0 });
    }

    // Key 1, which is type 0, is always in the result; if the text lacks it, it goes to the front,
    // open.
    if (std::none_of (entries.begin(), entries.end(), [] (const Entry& e) { return e.key == 1; }))
        entries.insert (entries.begin(), { 1, false });

    return entries;
}

//==============================================================================
FX_CenterContent::FX_CenterContent (FX_MainPanel* ownerPanel, juce::ValueTree fxMainTree, FxDataHandler& data,
                                    PropertyBinder& binderToUse)
    : binder (binderToUse), tree (std::move (fxMainTree)), fxData (data), owner (ownerPanel)
{
    // The rack holds no units until this delayed call, unless rebuildFromOrder is called earlier.
    firstRebuild.start (500, [this] { rebuildFromOrder(); });
}

FX_CenterContent::~FX_CenterContent()
{
    stopTimer (writeOrderTimer);
    units.clear();
    insertButtons.clear();
}

FX_UnitPanelBase* FX_CenterContent::findUnit (int type) const noexcept
{
    const auto index = indexOfType (type);
    return index >= 0 ? units[index] : nullptr;
}

int FX_CenterContent::indexOfType (int type) const noexcept
{
    for (int i = 0; i < units.size(); ++i)
        if (units[i] != nullptr && units[i]->getTypeId() == type)
            return i;

    return -1;
}

int FX_CenterContent::layoutUnits (juce::Rectangle<int> area)
{
    lastArea = area;
    const auto contentWidth = layOutRackRow (area, minimisedWidthFactor, units, insertButtons, cells);
    // Kept for scrollToUnit, which uses twice this width as its margin.
    insertButtonWidth = cells.isEmpty() ? 0 : cells.getFirst().getWidth();
    return contentWidth;
}

FX_UnitPanelBase* FX_CenterContent::createUnit (int type, int index)
{
    if (! FxUnitTypeTable::isValidType (type))
        return nullptr;

    // The scope shows the processor's scope buffer, which only the editor hands out.
    if (type == FxUnitTypeTable::scopeType && findParentComponentOfClass<NQVantorAudioProcessorEditor>() == nullptr)
        return nullptr;

    auto* unit = createFxUnitPanel (type, fxData);
    addAndMakeVisible (unit);
    unit->bindToModel (tree, binder);
    // Binding may have brought in a minimised state, so the unit is opened here. During a rebuild
    // the digit from the order text is applied afterwards and has the last word.
    unit->getMinimiseButton().setToggleState (false, juce::dontSendNotification);

    // An index of -1 or one past the last unit appends. With three units, the last insert button
    // has index 3 and ends up here.
    if (index < 0 || index >= units.size())
        units.add (unit);
    else
        units.insert (index, unit);

    return unit;
}

juce::String FX_CenterContent::buildOrderString() const
{
    if (units.isEmpty())
        return FxRackOrder::emptyRack;

    juce::StringArray tokens;

    // The reverse of parse: type 4 minimised gives "5" followed by "1", so "51".
    for (auto* unit : units)
        tokens.add (juce::String (unit->getTypeId() + 1) + (unit->isMinimised() ? "1" : "0"));

    return "FX:" + tokens.joinIntoString (" ");
}

void FX_CenterContent::writeOrderProperty()
{
    tree.setProperty (orderId, buildOrderString(), nullptr);
}

void FX_CenterContent::rebuildFromOrder()
{
    const EditorEdit edit (*this);
    const auto text = tree.getProperty (orderId).toString();

    for (auto* unit : units)
        removeChildComponent (unit);

    units.clear();
    insertButtons.clear();

    const auto entries = FxRackOrder::parse (text);

    for (const auto& entry : entries)
        if (auto* unit = createUnit (entry.key - 1, -1))
            unit->getMinimiseButton().setToggleState (entry.minimised, juce::dontSendNotification);

    // Removes state trees of known effect types that have no unit in the rack. Children with an
    // unknown type name are kept. The loop runs backwards because removing a child shifts the ones
    // after it.
    if ((int) entries.size() != tree.getNumChildren())
    {
        for (int i = tree.getNumChildren(); --i >= 0;)
        {
            const auto type = tree.getChild (i).getType().toString();
            const auto typeIndex = prefixTable->fxPrefixes.indexOf (type);

            if (type.isNotEmpty() && typeIndex >= 0 && findUnit (typeIndex) == nullptr)
                tree.removeChild (i, nullptr);
        }
    }

    rebuildInsertButtons();

    if (owner != nullptr)
        owner->resized();

    // Stores the cleaned order, so dropped duplicates, rejected types and an added key 1 are
    // settled in the property too.
    writeOrderProperty();
    refreshOwnerLayout();
}

void FX_CenterContent::rebuildInsertButtons()
{
    insertButtons.clear();

    // There is one button more than units: button i inserts before unit i, and the last one
    // appends.
    for (int i = 0; i <= units.size(); ++i)
    {
        insertButtons.push_back (std::make_unique<AddComp> (i));
        addAndMakeVisible (*insertButtons.back());
    }
}

void FX_CenterContent::refreshOwnerLayout()
{
    if (owner == nullptr)
        return;

    owner->saveViewPosition();
    owner->resized();
}

void FX_CenterContent::addUnit (int type, int index)
{
    const EditorEdit edit (*this);
    // A type already in the rack is not added again, but the steps below still run, so the view
    // scrolls to the existing unit.
    if (findUnit (type) == nullptr)
        createUnit (type, index);

    rebuildInsertButtons();
    refreshOwnerLayout();

    // Needs the bounds from the layout just done, so it cannot move above refreshOwnerLayout.
    if (owner != nullptr)
        owner->scrollToUnit (type);

    writeOrderProperty();
    setRackEnabled();
}

void FX_CenterContent::resetAndForget (FX_UnitPanelBase& unit)
{
    // Defaults are written while the unit's tree is still attached, so listeners on the rack's
    // tree hear of them. Only then is the tree taken out, without an undo step.
    unit.resetToDefaults();
    unit.getPowerButton().setToggleState (true, juce::sendNotification);
    unit.getMinimiseButton().setToggleState (false, juce::dontSendNotification);
    tree.removeChild (unit.getUnitTree(), nullptr);
}

void FX_CenterContent::removeUnit (int type)
{
    const EditorEdit edit (*this);
    // The filter section's unit always stays in the rack.
    if (auto* unit = type != FxUnitTypeTable::filterSectionType ? findUnit (type) : nullptr)
    {
        resetAndForget (*unit);
        // The unit is detached from its parent first, because removeObject deletes it.
        removeChildComponent (unit);
        units.removeObject (unit);
        rebuildInsertButtons();
        refreshOwnerLayout();
        setRackEnabled();
    }

    writeOrderProperty();
}

void FX_CenterContent::moveUnit (int draggedType, int targetType)
{
    const EditorEdit edit (*this);
    if (units.size() > 1)
    {
        const auto from = indexOfType (draggedType), to = indexOfType (targetType);

        if (from >= 0 && to >= 0 && from != to)
        {
            // The dragged unit ends at the target's old index. With A B C D, moving A onto C gives
            // B C A D, while moving D onto B gives A D B C. The insert buttons stay valid, as
            // their number and indices do not change.
            units.move (from, to);
            refreshOwnerLayout();
        }
    }

    writeOrderProperty();
}

void FX_CenterContent::setAllMinimised (bool minimise)
{
    const EditorEdit edit (*this);
    for (auto* unit : units)
        unit->getMinimiseButton().setToggleState (minimise, juce::dontSendNotification);

    refreshOwnerLayout();
    writeOrderProperty();
}

void FX_CenterContent::setRackEnabled()
{
    // Without an owner the rack counts as switched on.
    const auto on = owner == nullptr || owner->getSidePanel().getPowerButton().getToggleState();

    for (auto* unit : units)
        unit->setEnabled (on);

    for (auto& button : insertButtons)
        button->setVisible (on);
}

void FX_CenterContent::getAvailableTypes (bool out[43]) const
{
    // True means the type is not in the rack yet. The caller's array must have room for numTypes
    // values.
    for (int type = 0; type < FxUnitTypeTable::numTypes; ++type)
        out[type] = findUnit (type) == nullptr;
}

juce::Range<int> FX_CenterContent::getUnitSpan (int type) const
{
    if (auto* unit = findUnit (type))
        return { unit->getX(), unit->getRight() };

    return {};
}

void FX_CenterContent::clearRack()
{
    const EditorEdit edit (*this);
    for (auto* unit : units)
        resetAndForget (*unit);

    for (auto* unit : units)
        removeChildComponent (unit);

    units.clear();
    // Must be set before the rebuild, which reads this property. Type 0 is cleared with the others
    // and comes back with fresh state, since parse always supplies key 1.
    tree.setProperty (orderId, FxRackOrder::emptyRack, nullptr);
    rebuildFromOrder();
    refreshOwnerLayout();
    setRackEnabled();
}

void FX_CenterContent::timerCallback (int timerId)
{
    if (timerId != writeOrderTimer)
        return;

    // Stopping here makes the timer fire once per start.
    stopTimer (writeOrderTimer);
    const EditorEdit edit (*this);
    writeOrderProperty();
}

//==============================================================================
FX_MainPanel::FX_MainPanel (juce::ValueTree fxMainTree, FxDataHandler& fxData, PropertyBinder& binder)
    : NqRackPanelBase (fxMainTree), content (this, fxMainTree, fxData, binder)
{
    setUpFrame (content, binder, "F_Z0_a0", "FX", "FX rack on/off", "Opens the effect rack menu");
}

FX_MainPanel::~FX_MainPanel()
{
    // Has to run in this destructor, because content is a member of this class and is gone before
    // the base class is destroyed.
    releaseContent();
}

bool FX_MainPanel::isRackPowerOn() const
{
    // A tree without the property counts as switched on.
    return static_cast<bool> (tree.getProperty ("F_Z0_a0", true));
}

void FX_MainPanel::resized()
{
    layOutFrame ([this] (juce::Rectangle<int> unitArea) { return content.layoutUnits (unitArea); });
}

void FX_MainPanel::scrollToUnit (int type)
{
    if (auto* unit = content.findUnit (type))
        scrollToSpan (unit->getX(), unit->getRight(), 2 * content.getInsertButtonWidth());
}

void FX_MainPanel::rebuildFromOrder()
{
    content.rebuildFromOrder();
    // The rebuild creates new units and insert buttons, so the rack's power state has to be
    // applied to them again.
    content.setRackEnabled();
}

void FX_MainPanel::applyRackPower()
{
    content.setRackEnabled();

    // The filter section sits outside this rack but follows the same power button; without a main
    // panel above, only the rack changes.
    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        mainPanel->getFilterSection().setEnabled (sidePanel.getPowerButton().getToggleState());
}

void FX_MainPanel::setAllMinimised (bool minimise)
{
    content.setAllMinimised (minimise);
}
