#pragma once

#include "gui/editor/racks/AddComp.h"
#include "gui/editor/racks/FX_UnitPanelBase.h"
#include "gui/editor/racks/NqRackPanelBase.h"
#include "gui/editor/racks/ParentRackSidePanel.h"
#include "gui/lookandfeel/NqCLAF_Scrollbar.h"
#include "gui/widgets/OwnedDelay.h"
#include "model/UnitPrefixTable.h"

#include <array>
#include <memory>
#include <utility>
#include <vector>

class FxDataHandler;
class PropertyBinder;
class FX_MainPanel;

// The parsed rack order ("FX:" and one token per unit, (type + 1) x 10 +
// minimised flag): keys (type + 1) with their flags, in signal order, each
// key once, the filter section's unit supplied at the front when missing.
namespace FxRackOrder
{
    struct Entry
    {
        int key;
        bool minimised;
    };

    std::vector<Entry> parse (const juce::String& orderText);

    constexpr const char* emptyRack = "FX:10";
}

// The unit list inside the effect rack's viewport: builds the unit panels,
// lays them out between the "+" insert buttons, keeps the rack order
// "F_Z0_b0" of "fxmain" and rebuilds from it.
class FX_CenterContent : public NqGuiBase, public juce::MultiTimer
{
public:
    FX_CenterContent (FX_MainPanel* owner, juce::ValueTree fxMainTree, FxDataHandler& fxData, PropertyBinder& binder);
    ~FX_CenterContent() override;

    // Places units and insert buttons in the area's size; returns the width
    // the content needs.
    int layoutUnits (juce::Rectangle<int> area);

    // The factory: builds the unit of the type at index (-1 appends) and
    // binds it; a type outside 0..42 builds nothing.
    FX_UnitPanelBase* createUnit (int type, int index);

    void writeOrderProperty();
    juce::String buildOrderString() const;
    void rebuildFromOrder();
    void rebuildInsertButtons();
    void addUnit (int type, int index);
    void removeUnit (int type);
    void moveUnit (int draggedType, int targetType);
    void setAllMinimised (bool minimise);
    void setRackEnabled();
    void getAvailableTypes (bool out[43]) const;
    juce::Range<int> getUnitSpan (int type) const;
    void clearRack();
    void refreshOwnerLayout();

    void timerCallback (int timerId) override;
    void mouseDown (const juce::MouseEvent&) override {}
    void resized() override {}

    int getNumUnits() const noexcept { return units.size(); }
    FX_UnitPanelBase* getUnit (int index) const noexcept { return units[index]; }
    FX_UnitPanelBase* findUnit (int type) const noexcept;
    int indexOfType (int type) const noexcept;
    int getNumInsertButtons() const noexcept { return (int) insertButtons.size(); }
    AddComp* getInsertButton (int index) const { return insertButtons[(size_t) index].get(); }
    int getInsertButtonWidth() const noexcept { return insertButtonWidth; }
    const juce::Array<juce::Rectangle<int>>& getCells() const noexcept { return cells; }

    static constexpr int writeOrderTimer = 0;

private:
    void resetAndForget (FX_UnitPanelBase& unit);

    juce::SharedResourcePointer<UnitPrefixTable> prefixTable;
    PropertyBinder& binder;
    juce::Array<juce::Rectangle<int>> cells;
    float minimisedWidthFactor = 0.132f;
    int insertButtonWidth = 0;
    juce::Rectangle<int> lastArea;
    std::vector<std::unique_ptr<AddComp>> insertButtons;
    juce::OwnedArray<FX_UnitPanelBase> units;
    juce::ValueTree tree;
    const juce::Identifier orderId { "F_Z0_b0" };
    FxDataHandler& fxData;
    FX_MainPanel* owner;

    OwnedDelay firstRebuild;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_CenterContent)
};

// The effect rack: the side strip (power, "FX", menu), the viewport with the
// unit list and its horizontal scroll bar, and the stored scroll position
// "viewposfactorx". The rack's power ("F_Z0_a0") also switches the filter
// section.
class FX_MainPanel : public NqRackPanelBase
{
public:
    FX_MainPanel (juce::ValueTree fxMainTree, FxDataHandler& fxData, PropertyBinder& binder);
    ~FX_MainPanel() override;

    void resized() override;
    void scrollToUnit (int type);

    // After a state load: the unit list follows the order, the units the power.
    void rebuildFromOrder();
    // Units, insert buttons and the filter section follow the rack power.
    void applyRackPower();
    void setAllMinimised (bool minimise);

    // The rack's power ("F_Z0_a0"; on when missing).
    bool isRackPowerOn() const;

    FX_CenterContent& getContent() noexcept { return content; }

private:
    FX_CenterContent content;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FX_MainPanel)
};
