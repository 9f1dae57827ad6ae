/*
 * Frames a rack's unit list with a side strip and a scrolling viewport. setUpFrame connects the
 * content and the scroll bar, and until then the content pointer is null, which the other methods
 * check for. Each layout sizes the content and then scrolls to the fraction stored in the tree,
 * while a timer writes the current fraction back. releaseContent undoes the connections and has to
 * run while the content still exists.
 */
#include "gui/editor/racks/NqRackPanelBase.h"

#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/widgets/EditorEdit.h"
#include "model/FiniteTreeValue.h"

namespace
{
    constexpr int viewPositionTimer = 0;
}

NqRackPanelBase::NqRackPanelBase (juce::ValueTree rackTree) : tree (std::move (rackTree)) {}

// Members of a derived class are already destroyed here, so a frame that holds its content as a
// member releases it in its own destructor. The second call then returns at once.
NqRackPanelBase::~NqRackPanelBase()
{
    stopTimer (viewPositionTimer);
    releaseContent();
}

void NqRackPanelBase::setUpFrame (juce::Component& contentToShow, PropertyBinder& binder,
                                  const juce::String& powerProperty, const juce::String& title,
                                  const juce::String& powerTooltip, const juce::String& menuTooltip)
{
    content = &contentToShow;

    addAndMakeVisible (sidePanel);
    sidePanel.bindPowerButton (tree, binder, powerProperty);
    sidePanel.getTitleLabel().setText (title, juce::dontSendNotification);
    sidePanel.getPowerButton().setTooltip (powerTooltip);
    sidePanel.getMenuButton().setTooltip (menuTooltip);

    addAndMakeVisible (viewport);
    // False leaves ownership of the content with the caller; the viewport will not delete it.
    viewport.setViewedComponent (content, false);
    viewport.setScrollBarsShown (false, true);

    auto& bar = viewport.getHorizontalScrollBar();
    bar.setAutoHide (false);
    bar.addListener (this);
    bar.setLookAndFeel (&scrollbarLook.get());
    bar.setColour (juce::ScrollBar::thumbColourId, juce::Colour (0xffaaaaaa));
    bar.addMouseListener (this, false);
    bar.setColour (juce::ScrollBar::backgroundColourId, theme->getColour (1).brighter (0.12f));

    viewport.setScrollOnDragMode (juce::Viewport::ScrollOnDragMode::never);

    // The first check comes about three seconds after set-up: two for the delay and one for the
    // timer's first interval.
    viewPositionStart.start (2000, [this] { startTimer (viewPositionTimer, 1000); });
}

void NqRackPanelBase::releaseContent()
{
    if (content == nullptr)
        return;

    stopTimer (viewPositionTimer);
    auto& bar = viewport.getHorizontalScrollBar();
    // The listener goes before the content does, so range changes caused by removing the content
    // no longer reach scrollBarMoved.
    bar.removeListener (this);
    bar.removeMouseListener (this);
    bar.setLookAndFeel (nullptr);
    viewport.setViewedComponent (nullptr, false);
    content = nullptr;
}

void NqRackPanelBase::layOutFrame (const std::function<int (juce::Rectangle<int>)>& layOutContent)
{
    const auto w = getWidth(), h = getHeight();
    // Leaves a one pixel border. A 1002 x 402 frame gives a 1000 x 400 area, a strip 25 wide, a
    // bar 18 high and 975 x 382 for the units.
    area = { 1, 1, juce::jmax (0, w - 2), juce::jmax (0, h - 2) };

    const auto s = juce::jmin ((int) ((float) area.getWidth() * 0.025f), area.getWidth());
    sidePanel.setBounds (area.getX(), area.getY(), s, area.getHeight());
    area.removeFromLeft (s);

    const auto t = juce::jmax (2, (int) ((float) area.getHeight() * 0.045f));
    const auto needed = layOutContent ({ area.getX(), area.getY(), area.getWidth(), juce::jmax (0, area.getHeight() - t) });

    viewport.setBounds (area);
    viewport.setScrollBarThickness (t);

    if (content != nullptr)
    {
        // Content wider than the area gives up the bar's height so that the bar does not cover it;
        // otherwise it fills the whole area.
        if (area.getWidth() < juce::jmax (needed, 0))
            content->setBounds (area.getX(), area.getY(), needed, area.getHeight() - juce::jmin (t, area.getHeight()));
        else
            content->setBounds (area);
    }

    // Has to come last: the stored fraction needs the new content width, and setBounds has just
    // moved the content inside the viewport.
    restoreViewPosition();
}

void NqRackPanelBase::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Calls the viewport's scrolling directly, so MyViewport's wheelScrollsRack flag has no say
    // here.
    viewport.useMouseWheelMoveIfNeeded (e, wheel);
}

void NqRackPanelBase::scrollBarMoved (juce::ScrollBar* bar, double newRangeStart)
{
    // The bar already has this start when it notifies, and setting an unchanged range sends no new
    // notification, so this does not loop.
    if (bar != nullptr)
        viewport.getHorizontalScrollBar().setCurrentRangeStart (newRangeStart);
}

void NqRackPanelBase::timerCallback (int timerId)
{
    // releaseContent does not cancel the delayed start, so the timer can tick with no content.
    if (timerId != viewPositionTimer || content == nullptr)
        return;

    const EditorEdit edit (*this);
    const auto width = content->getWidth();

    if (width > 0
        && (double) viewport.getViewPositionX() / (double) width != (double) tree.getProperty (viewPosId, 0.0))
        saveViewPosition();
}

void NqRackPanelBase::saveViewPosition()
{
    const EditorEdit edit (*this);
    const auto width = content != nullptr ? content->getWidth() : 0;

    // A zero width would make the division below meaningless. With a width of 1200 and the view at
    // 300, the fraction is 0.25.
    if (! tree.isValid() || width <= 0)
        return;

    // Only a move is written: a layout pass that finds the view where the
    // state has it must not rewrite the value (as a number where a loaded
    // state holds text), which would tell the host the state changed.
    const auto fraction = (double) viewport.getViewPositionX() / (double) width;
    // Written without an undo manager, so scrolling never becomes an undo step.
    if (fraction != (double) tree.getProperty (viewPosId, 0.0))
        tree.setProperty (viewPosId, fraction, nullptr);
}

void NqRackPanelBase::restoreViewPosition()
{
    const auto width = content != nullptr ? content->getWidth() : 0;

    // A fraction of the width; a stored value that is not one starts at the left.
    const auto fraction = juce::jlimit (0.0, 1.0, FiniteTreeValue::number (tree.getProperty (viewPosId, 0.0), 0.0));

    // A stored 0.25 gives 300 at a width of 1200 and 200 at 800, so the view keeps its relative
    // place when the rack is resized.
    if (width > 0)
        viewport.setViewPosition ((int) (width * fraction), 0);
}

void NqRackPanelBase::scrollToSpan (int left, int right, int margin)
{
    if (left <= 0 || right <= 0 || content == nullptr)
        return;

    const auto viewX = viewport.getViewPositionX();
    int newX = 0;

    // With the view at 300, 500 wide, and a margin of 10, a span 200 to 350 moves it to 190, 700
    // to 900 moves it to 410, and 400 to 600 leaves it alone. The left edge is tested first, so it
    // wins when both edges are outside.
    if (left < viewX)
        newX = left - margin;
    else if (viewX + viewport.getViewWidth() >= right || content->getWidth() < 1)
        return;
    else
        newX = margin + right - (int) viewport.getHorizontalScrollBar().getCurrentRangeSize();

    viewport.setViewPosition (juce::jmax (newX, 0), 0);
}

juce::PopupMenu NqRackPanelBase::buildModuleMenu()
{
    juce::PopupMenu menu;
    menu.addItem (1000, "Save");
    menu.addItem (1001, "Save as");
    menu.addSeparator();
    menu.addItem (1002, "Open Preset Folder");
    menu.addItem (1003, "Set Preset Folder");
    menu.addSeparator();
    menu.addItem (1004, "Initialize");
    menu.addSeparator();
    menu.addItem (1005, "Delete This Module");
    return menu;
}

void NqRackPanelBase::showModuleMenu (juce::Component* target)
{
    auto* editor = findParentComponentOfClass<NQVantorAudioProcessorEditor>();

    if (editor == nullptr || editor->getWidth() <= 0 || editor->getHeight() <= 0 || target == nullptr)
        return;

    // Sizes follow the editor: at 1000 x 600 the menu is at least 60 wide with items 19 high. The
    // parent component makes it open inside the editor instead of in its own window.
    buildModuleMenu().showMenuAsync (juce::PopupMenu::Options()
                                         .withMinimumWidth ((int) (editor->getWidth() * 0.06))
                                         .withStandardItemHeight ((int) (editor->getHeight() * 0.033))
                                         .withMaximumNumColumns (16)
                                         .withParentComponent (editor)
                                         .withTargetComponent (target));
}

void MyViewport::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // While wheelScrollsRack is false, the event ends here. Passing it to the base class would
    // send it up to the frame, which would scroll the rack.
    if (wheelScrollsRack && e.eventComponent == this && ! useMouseWheelMoveIfNeeded (e, wheel))
        juce::Component::mouseWheelMove (e, wheel);
}
