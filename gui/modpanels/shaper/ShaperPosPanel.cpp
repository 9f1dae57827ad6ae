/*
 * Draws the play position as a bar by polling a value in the model. The slow timer runs for the
 * panel's whole life and keeps the fast one in step with visibility, even when no component
 * callback reports a change; the callbacks only make the reaction quicker.
 */
#include "gui/modpanels/shaper/ShaperPosPanel.h"

#include "model/ModDataHandler.h"

ShaperPosPanel::ShaperPosPanel (ModDataHandler* modelToUse, int instanceToUse)
    : FrameMultiTimer (this)
    , model (modelToUse)
    , instance (instanceToUse)
{
    bar.setFill (juce::Colour (0xffa0a0a0));
    bar.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (bar);
    setInterceptsMouseClicks (false, false);
    startTimer (checkTimer, 1000);
}

ShaperPosPanel::~ShaperPosPanel()
{
    // Both timers stop before the members they use are destroyed.
    stopTimer (pollTimer);
    stopTimer (checkTimer);
}

void ShaperPosPanel::visibilityChanged()
{
    updateActiveState();
}

void ShaperPosPanel::parentHierarchyChanged()
{
    updateActiveState();
}

void ShaperPosPanel::enablementChanged()
{
    updateActiveState();
}

void ShaperPosPanel::resized()
{
    barArea = { 1.0f, 1.0f, (float) juce::jmax (0, getWidth() - 2), (float) juce::jmax (0, getHeight() - 2) };
}

void ShaperPosPanel::updateActiveState()
{
    active = FrameMultiTimer::isShowingCached (*this) && isEnabled();

    // Acts only on a change of state, so repeated calls do not restart the 55 ms interval.
    if (active && ! isTimerRunning (pollTimer))
        startTimer (pollTimer, 55);
    else if (! active && isTimerRunning (pollTimer))
        stopTimer (pollTimer);
}

void ShaperPosPanel::timerCallback (int timerId)
{
    if (timerId == checkTimer)
    {
        updateActiveState();
        bar.setVisible (active);
    }
    else
    {
        poll();
    }
}

void ShaperPosPanel::poll()
{
    if (model == nullptr)
        return;

    const auto p = model->shaperUnits.at ((size_t) instance).displayPosition.get();

    // NaN differs from everything, so it redraws (an empty bar).
    if (p == lastPosition)
        return;

    lastPosition = p;
    juce::Path path;
    // Limited to the bar area: at width 200, a position of 0.25 gives 50 and 1.5 gives 200.
    path.addRectangle (barArea.getX(), barArea.getY(), juce::jlimit (0.0f, barArea.getWidth(), barArea.getWidth() * p),
                       barArea.getHeight());
    bar.setPath (path);
}
