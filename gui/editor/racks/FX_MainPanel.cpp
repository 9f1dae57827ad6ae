#include "gui/editor/racks/FX_MainPanel.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "model/PropertyBinder.h"

namespace
{
    constexpr int viewPositionTimer = 0;
}

//==============================================================================
std::vector<FxRackOrder::Entry> FxRackOrder::parse (const juce::String& orderText)
{
    const auto text = orderText.isEmpty() ? juce::String (emptyRack) : orderText;
    juce::StringArray tokens;
    tokens.addTokens (text.substring (3), " \n\r\t", {});
    tokens.removeEmptyStrings();

    std::vector<Entry> entries;

    for (const auto& token : tokens)
    {
        const auto value = token.getIntValue();
        const auto key = value / 10;

        if (std::any_of (entries.begin(), entries.end(), [key] (const Entry& e) { return e.key == key; }))
            continue;

        entries.push_back ({ key, value % 10 > 0 });
    }

    if (std::none_of (entries.begin(), entries.end(), [] (const Entry& e) { return e.key == 1; }))
        entries.insert (entries.begin(), { 1, false });

    return entries;
}

//==============================================================================
FX_CenterContent::FX_CenterContent (FX_MainPanel* ownerPanel, juce::ValueTree fxMainTree, FxDataHandler& data,
                                    PropertyBinder& binderToUse)
    : binder (binderToUse), tree (std::move (fxMainTree)), fxData (data), owner (ownerPanel)
{
    juce::Timer::callAfterDelay (500, [safeThis = juce::Component::SafePointer<FX_CenterContent> (this)] {
        if (safeThis != nullptr)
            safeThis->rebuildFromOrder();
    });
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
    cells.clearQuick();

    const auto W = area.getWidth(), H = area.getHeight();
    const auto m = juce::jmax (2, (int) ((float) H * 0.03f));
    const auto iw = juce::jmax (0, (int) ((float) W * 0.0086022f));
    const auto ch = juce::jmax (0, H - 2 * m);
    const auto count = getNumInsertButtons() + units.size();

    auto x = m;

    for (int j = 0; j < count; ++j)
    {
        auto width = iw;

        if (j % 2 == 1)
        {
            auto* unit = units[j / 2];
            const auto factor = unit == nullptr || unit->isMinimised() ? minimisedWidthFactor
                                                                       : unit->getPanelHeightFactor();
            width = juce::jmax (0, (int) ((float) H * factor));
        }

        cells.add ({ x, m, width, ch });
        x += width + m;
    }

    const auto contentWidth = (cells.isEmpty() ? 0 : cells.getLast().getRight())
                              + juce::jmax ((int) ((float) W * 0.015f), 5);

    const auto k = (int) ((float) ch * 0.2f);

    for (int j = 0; j < cells.size(); ++j)
    {
        const auto cell = cells[j];

        if (j % 2 == 1)
        {
            if (auto* unit = units[j / 2])
                unit->setBounds (cell);
        }
        else if (j / 2 < getNumInsertButtons())
        {
            insertButtons[(size_t) (j / 2)]->setBounds (cell.getX(), cell.getY() + k, cell.getWidth(),
                                                        juce::jmax (0, ch - 2 * k));
        }
    }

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

    auto* unit = new FX_FrameOnlyPanel (type, fxData);
    addAndMakeVisible (unit);
    unit->bindToModel (tree, binder);
    unit->getMinimiseButton().setToggleState (false, juce::dontSendNotification);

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
    const auto text = tree.getProperty (orderId).toString();

    for (auto* unit : units)
        removeChildComponent (unit);

    units.clear();
    insertButtons.clear();

    const auto entries = FxRackOrder::parse (text);

    for (const auto& entry : entries)
        if (auto* unit = createUnit (entry.key - 1, -1))
            unit->getMinimiseButton().setToggleState (entry.minimised, juce::dontSendNotification);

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

    writeOrderProperty();
    refreshOwnerLayout();
}

void FX_CenterContent::rebuildInsertButtons()
{
    insertButtons.clear();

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
    if (findUnit (type) == nullptr)
        createUnit (type, index);

    rebuildInsertButtons();
    refreshOwnerLayout();

    if (owner != nullptr)
        owner->scrollToUnit (type);

    writeOrderProperty();
    setRackEnabled();
}

void FX_CenterContent::resetAndForget (FX_UnitPanelBase& unit)
{
    unit.resetToDefaults();
    unit.getPowerButton().setToggleState (true, juce::sendNotification);
    unit.getMinimiseButton().setToggleState (false, juce::dontSendNotification);
    tree.removeChild (unit.getUnitTree(), nullptr);
}

void FX_CenterContent::removeUnit (int type)
{
    // The filter section's unit always stays in the rack.
    if (auto* unit = type != FxUnitTypeTable::filterSectionType ? findUnit (type) : nullptr)
    {
        resetAndForget (*unit);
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
    if (units.size() > 1)
    {
        const auto from = indexOfType (draggedType), to = indexOfType (targetType);

        if (from >= 0 && to >= 0 && from != to)
        {
            units.move (from, to);
            refreshOwnerLayout();
        }
    }

    writeOrderProperty();
}

void FX_CenterContent::setAllMinimised (bool minimise)
{
    for (auto* unit : units)
        unit->getMinimiseButton().setToggleState (minimise, juce::dontSendNotification);

    refreshOwnerLayout();
    writeOrderProperty();
}

void FX_CenterContent::setRackEnabled()
{
    const auto on = owner == nullptr || owner->getSidePanel().getPowerButton().getToggleState();

    for (auto* unit : units)
        unit->setEnabled (on);

    for (auto& button : insertButtons)
        button->setVisible (on);
}

void FX_CenterContent::getAvailableTypes (bool out[43]) const
{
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
    for (auto* unit : units)
        resetAndForget (*unit);

    for (auto* unit : units)
        removeChildComponent (unit);

    units.clear();
    tree.setProperty (orderId, FxRackOrder::emptyRack, nullptr);
    rebuildFromOrder();
    refreshOwnerLayout();
    setRackEnabled();
}

void FX_CenterContent::timerCallback (int timerId)
{
    if (timerId != writeOrderTimer)
        return;

    stopTimer (writeOrderTimer);
    writeOrderProperty();
}

//==============================================================================
FX_MainPanel::FX_MainPanel (juce::ValueTree fxMainTree, FxDataHandler& fxData, PropertyBinder& binderToUse)
    : binder (binderToUse), content (this, fxMainTree, fxData, binderToUse), tree (fxMainTree)
{
    addAndMakeVisible (sidePanel);
    sidePanel.bindPowerButton (tree, binder, "F_Z0_a0");
    sidePanel.getTitleLabel().setText ("FX", juce::dontSendNotification);
    sidePanel.getPowerButton().setTooltip ("FX rack on/off");
    sidePanel.getMenuButton().setTooltip ("Opens the effect rack menu");

    addAndMakeVisible (viewport);
    viewport.setViewedComponent (&content, false);
    viewport.setScrollBarsShown (false, true);

    auto& bar = viewport.getHorizontalScrollBar();
    bar.setAutoHide (false);
    bar.addListener (this);
    bar.setLookAndFeel (&scrollbarLook.get());
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffaaaaaa));
    bar.addMouseListener (this, false);
    bar.setColour (juce::ScrollBar::backgroundColourId, theme->getColour (1).brighter (0.12f));

    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);

    juce::Timer::callAfterDelay (2000, [safeThis = juce::Component::SafePointer<FX_MainPanel> (this)] {
        if (safeThis != nullptr)
            safeThis->startTimer (viewPositionTimer, 1000);
    });
}

FX_MainPanel::~FX_MainPanel()
{
    stopTimer (viewPositionTimer);
    auto& bar = viewport.getHorizontalScrollBar();
    bar.removeListener (this);
    bar.removeMouseListener (this);
    bar.setLookAndFeel (nullptr);
    viewport.setViewedComponent (nullptr, false);
}

bool FX_MainPanel::isRackPowerOn() const
{
    return static_cast<bool> (tree.getProperty ("F_Z0_a0", true));
}

void FX_MainPanel::resized()
{
    const auto w = getWidth(), h = getHeight();
    area = { 1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2) };

    const auto s = juce::jmin ((int) ((float) area.getWidth() * 0.025f), area.getWidth());
    sidePanel.setBounds (area.getX(), area.getY(), s, area.getHeight());
    area.removeFromLeft (s);

    const auto t = juce::jmax (2, (int) ((float) area.getHeight() * 0.045f));
    const auto contentWidth = content.layoutUnits (
        { area.getX(), area.getY(), area.getWidth(), juce::jmax (0, area.getHeight() - t) });

    viewport.setBounds (area);
    viewport.setScrollBarThickness (t);

    if (contentWidth > area.getWidth())
        content.setBounds (area.getX(), area.getY(), contentWidth,
                           area.getHeight() - juce::jmin (area.getHeight(), t));
    else
        content.setBounds (area);

    restoreViewPosition();
}

void FX_MainPanel::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    viewport.useMouseWheelMoveIfNeeded (e, wheel);
}

void FX_MainPanel::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    if (bar != nullptr)
        viewport.getHorizontalScrollBar().setCurrentRangeStart (newRangeStart);
}

void FX_MainPanel::timerCallback (int timerId)
{
    if (timerId != viewPositionTimer)
        return;

    const auto width = content.getWidth();

    if (width > 0
        && (double) viewport.getViewPositionX() / (double) width != (double) tree.getProperty (viewPosId, 0.0))
        saveViewPosition();
}

void FX_MainPanel::saveViewPosition()
{
    const auto width = content.getWidth();

    if (tree.isValid() && width > 0)
        tree.setProperty (viewPosId, (double) viewport.getViewPositionX() / (double) width, nullptr);
}

void FX_MainPanel::restoreViewPosition()
{
    const auto width = content.getWidth();

    if (width > 0)
        viewport.setViewPosition ((int) (width * (double) tree.getProperty (viewPosId, 0.0)), 0);
}

void FX_MainPanel::scrollToUnit (int type)
{
    auto* unit = content.findUnit (type);

    if (unit == nullptr)
        return;

    const auto x0 = unit->getX(), x1 = x0 + unit->getWidth();

    if (x0 <= 0 || x1 <= 0)
        return;

    const auto viewX = viewport.getViewPositionX(), viewW = viewport.getViewWidth();
    const auto margin = 2 * content.getInsertButtonWidth();
    int newX = 0;

    if (x0 < viewX)
        newX = x0 - margin;
    else if (viewX + viewW < x1 && content.getWidth() > 0)
        newX = x1 + margin - (int) viewport.getHorizontalScrollBar().getCurrentRangeSize();
    else
        return;

    viewport.setViewPosition (juce::jmax (0, newX), 0);
}

void FX_MainPanel::rebuildFromOrder()
{
    content.rebuildFromOrder();
    content.setRackEnabled();
}

void FX_MainPanel::applyRackPower()
{
    content.setRackEnabled();

    if (auto* mainPanel = findParentComponentOfClass<Plugin_MainPanel>())
        mainPanel->getFilterSection().setEnabled (sidePanel.getPowerButton().getToggleState());
}

void FX_MainPanel::setAllMinimised (bool minimise)
{
    content.setAllMinimised (minimise);
}
