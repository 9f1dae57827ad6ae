/*
 * Shows a sixteen-step pattern as toggle buttons, lets the mouse draw in it and marks the step
 * being played. Mouse events arrive at the grid itself, which finds the cell with cellAt; the
 * press stores paintValue for the drag, and hoverCell also tells the drag which cell it has just
 * handled. A slow watch timer starts and stops a faster poll timer, which moves the marker when
 * the model reports another step.
 */
#include "gui/modpanels/gateseq/GateSeqGridPanel.h"

#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"

GateSeqGridPanel::GateSeqGridPanel (int index, ModDataHandler* modelToUse)
    : FrameMultiTimer (this)
    , instanceIndex (index)
    , random (1)
    , model (modelToUse)
{
    const auto accent = theme->getColour (33);

    for (auto& cell : cells)
    {
        addAndMakeVisible (cell);
        cell.setLookAndFeel (&look.get());
        cell.setClickingTogglesState (true);
        // JUCE sends a whole drag to the component that took the press, so the cells let clicks
        // through and the grid can follow the pointer from cell to cell.
        cell.setInterceptsMouseClicks (false, false);
        cell.setTooltip ({});
        cell.setColour (juce::TextButton::buttonColourId, theme->getColour (7));
        cell.setColour (juce::TextButton::buttonOnColourId, theme->getColour (7));
        cell.setColour (juce::TextButton::textColourOnId, accent.brighter (0.1f));
        cell.setColour (juce::TextButton::textColourOffId, accent.darker (1.9f));
    }

    // Added after the cells so that it is drawn above them.
    addAndMakeVisible (playMarker);
    playMarker.setInterceptsMouseClicks (false, false);
    playMarker.setFill (juce::Colour (markerArgb));

    random.setSeedRandomly();
    startTimer (watchTimer, watchIntervalMs);
}

GateSeqGridPanel::~GateSeqGridPanel()
{
    stopTimer (pollTimer);
    stopTimer (watchTimer);

    for (auto& cell : cells)
        cell.setLookAndFeel (nullptr);
}

juce::String GateSeqGridPanel::cellSuffix (int i)
{
    // Cell 9 gives "l9", cell 10 "m0" and cell 15 "m5".
    return i < 10 ? "l" + juce::String (i) : "m" + juce::String (i - 10);
}

void GateSeqGridPanel::bindToTree (juce::ValueTree tree, PropertyBinder& binder, const juce::String& prefix)
{
    for (int i = 0; i < numCells; ++i)
        binder.bindButton (tree, prefix + cellSuffix (i), false, cells[(size_t) i], true);
}

void GateSeqGridPanel::randomise (bool clear)
{
    random.setSeedRandomly();

    for (auto& cell : cells)
    {
        auto on = false;

        if (! clear)
        {
            const auto draw = juce::jmin (random.nextFloat(), 0.9999999f);
            on = draw > 0.55f;
        }

        // The binding still writes the cell's property, with undo.
        cell.setToggleState (on, juce::dontSendNotification);
    }
}

void GateSeqGridPanel::resized()
{
    // The cells are square and sized by the width alone; the rounding remainder becomes the margin
    // o. A width of 103 gives b = 25 and o = 1, so the columns start at 1, 26, 51 and 76.
    const auto b = (int) ((float) getWidth() * 0.25f);
    const auto o = (int) ((float) (getWidth() - 4 * b) * 0.5f);

    for (int i = 0; i < numCells; ++i)
        cells[(size_t) i].setBounds (o + (i % 4) * b, o + (i / 4) * b, b, b);

    // The marker's path holds fixed coordinates, so it must be rebuilt once the cells have moved.
    if (shownCell >= 0)
        showMarkerOn (shownCell);
}

int GateSeqGridPanel::cellAt (juce::Point<int> point) const
{
    for (int i = 0; i < numCells; ++i)
    {
        const auto& cell = cells[(size_t) i];
        // A JUCE component counts as disabled when its parent is, so a disabled grid finds no cell
        // and none can be toggled.
        if (cell.getBounds().contains (point) && cell.isVisible() && cell.isEnabled())
            return i;
    }

    return -1;
}

void GateSeqGridPanel::setHoverCell (int cell)
{
    if (cell == hoverCell)
        return;

    if (hoverCell >= 0)
        cells[(size_t) hoverCell].setState (juce::Button::buttonNormal);

    hoverCell = cell;

    if (hoverCell >= 0)
        cells[(size_t) hoverCell].setState (juce::Button::buttonOver);
}

void GateSeqGridPanel::mouseMove (const juce::MouseEvent& e)
{
    setHoverCell (cellAt (e.getPosition()));
}

void GateSeqGridPanel::mouseEnter (const juce::MouseEvent& e)
{
    setHoverCell (cellAt (e.getPosition()));
}

void GateSeqGridPanel::mouseExit (const juce::MouseEvent&)
{
    setHoverCell (-1);
}

void GateSeqGridPanel::mouseDown (const juce::MouseEvent& e)
{
    const auto cell = cellAt (e.getPosition());
    if (cell < 0)
        return;

    auto& button = cells[(size_t) cell];
    button.setToggleState (! button.getToggleState(), juce::sendNotificationSync);
    // Read after the flip: a press on a lit cell stores false, and the drag then clears cells.
    paintValue = button.getToggleState();
    setHoverCell (cell);
}

void GateSeqGridPanel::mouseDrag (const juce::MouseEvent& e)
{
    const auto cell = cellAt (e.getPosition());
    if (cell < 0 || cell == hoverCell)
        return;

    cells[(size_t) cell].setToggleState (paintValue, juce::sendNotificationSync);
    setHoverCell (cell);
}

void GateSeqGridPanel::mouseUp (const juce::MouseEvent&)
{
    setHoverCell (-1);
}

void GateSeqGridPanel::enablementChanged()
{
    playMarker.setVisible (isEnabled());
}

void GateSeqGridPanel::showMarkerOn (int cell)
{
    // The playing cell is covered whole, one pixel in from its edges, so the
    // marker shows on cells of any size.
    const auto& button = cells[(size_t) juce::jlimit (0, numCells - 1, cell)];
    const auto bounds = button.getBoundsInParent().toFloat();
    juce::Path marker;
    marker.addRectangle (bounds.getX() + 1.0f, bounds.getY() + 1.0f, juce::jmax (bounds.getWidth() - 2.0f, 0.0f),
                         juce::jmax (bounds.getHeight() - 2.0f, 0.0f));
    playMarker.setPath (marker);
}

void GateSeqGridPanel::timerCallback (int timerId)
{
    if (timerId == watchTimer)
    {
        // Checked once per watch interval, so polling can go on for up to a second after the grid
        // is hidden or disabled.
        if (FrameMultiTimer::isShowingCached (*this) && isEnabled())
        {
            if (! isTimerRunning (pollTimer))
                startTimer (pollTimer, pollIntervalMs);
        }
        else
        {
            stopTimer (pollTimer);
        }
        return;
    }

    if (model == nullptr || instanceIndex < 0 || instanceIndex >= (int) model->gateSeqUnits.size())
        return;

    const auto cell = model->gateSeqUnits[(size_t) instanceIndex].displayStep.get();
    if (cell == shownCell)
        return;

    // The raw step is kept, not the limited cell; since it starts at -1, the first step from 0 up
    // is drawn.
    shownCell = cell;
    showMarkerOn (cell);
}
