#pragma once

#include "gui/editor/NqGuiBase.h"
#include "gui/editor/racks/ParentRackSidePanel.h"
#include "gui/lookandfeel/NqCLAF_Scrollbar.h"
#include "gui/widgets/OwnedDelay.h"

class PropertyBinder;

// The viewport of both racks. Wheel events over the units do not scroll the
// rack (they stay with the knobs under the pointer); the rack frame scrolls
// with the wheel over its own area and its scroll bar.
class MyViewport : public juce::Viewport
{
public:
    MyViewport() = default;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void visibleAreaChanged (const juce::Rectangle<int>&) override {}

    bool wheelScrollsRack = false;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyViewport)
};

// The common frame of the two racks: the side strip (power, name, rack
// menu) at the left, the viewport with the unit list and its horizontal
// scroll bar, and the scroll position kept in the rack's tree as a fraction
// of the content width ("viewposfactorx", saved every second while it
// changes, restored on every layout).
class NqRackPanelBase : public NqGuiBase, public juce::MultiTimer, public juce::ScrollBar::Listener
{
public:
    explicit NqRackPanelBase (juce::ValueTree rackTree);
    ~NqRackPanelBase() override;

    // Stores the rack's horizontal scroll position as a fraction of its width.
    virtual void saveViewPosition();
    void restoreViewPosition();

    // The shared rack-module menu, shown over the editor; its result is not
    // acted on by the rack.
    virtual void showModuleMenu (juce::Component* target);
    virtual juce::PopupMenu buildModuleMenu();

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    void timerCallback (int timerId) override;

    ParentRackSidePanel& getSidePanel() noexcept { return sidePanel; }
    MyViewport& getViewport() noexcept { return viewport; }

protected:
    // Shows the content in the viewport, binds the side strip's power to the
    // property and names the rack; derived frames call it once their
    // content exists.
    void setUpFrame (juce::Component& content, PropertyBinder& binder, const juce::String& powerProperty,
                     const juce::String& title, const juce::String& powerTooltip, const juce::String& menuTooltip);
    // Before the content goes.
    void releaseContent();

    // Lays out side strip, viewport and content; layOutContent places the
    // units in the area it is given and returns the width they need.
    void layOutFrame (const std::function<int (juce::Rectangle<int>)>& layOutContent);

    // Brings the span [left, right) of the content into view, with a margin.
    void scrollToSpan (int left, int right, int margin);

    juce::SharedResourcePointer<NqCLAF_Scrollbar> scrollbarLook;
    juce::Rectangle<int> area;
    MyViewport viewport;
    ParentRackSidePanel sidePanel;
    juce::ValueTree tree;
    const juce::Identifier viewPosId { "viewposfactorx" };

private:
    juce::Component* content = nullptr;

    OwnedDelay viewPositionStart;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqRackPanelBase)
};

// Lays a rack's content out in one row: insert buttons and units alternate
// in cells (insert cells narrow, units as wide as the rack height times their
// height factor, or the minimised factor), and each insert button takes the
// middle of its cell. Fills cells and returns the width the content needs.
template <typename UnitList, typename ButtonList>
int layOutRackRow (juce::Rectangle<int> area, float minimisedWidthFactor, const UnitList& units,
                   const ButtonList& insertButtons, juce::Array<juce::Rectangle<int>>& cells)
{
    cells.clearQuick();

    const auto W = area.getWidth(), H = area.getHeight();
    const auto m = juce::jmax (2, (int) ((float) H * 0.03f));
    const auto iw = juce::jmax (0, (int) ((float) W * 0.0086022f));
    const auto ch = juce::jmax (0, H - 2 * m);
    const auto count = (int) insertButtons.size() + units.size();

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

    const auto k = (int) ((float) ch * 0.2f);

    for (int j = 0; j < cells.size(); ++j)
    {
        const auto cell = cells[j];

        if (j % 2 == 1)
        {
            if (auto* unit = units[j / 2])
                unit->setBounds (cell);
        }
        else if (j / 2 < (int) insertButtons.size())
        {
            insertButtons[(size_t) (j / 2)]->setBounds (cell.getX(), cell.getY() + k, cell.getWidth(),
                                                        juce::jmax (0, ch - 2 * k));
        }
    }

    return (cells.isEmpty() ? 0 : cells.getLast().getRight()) + juce::jmax ((int) ((float) W * 0.015f), 5);
}
