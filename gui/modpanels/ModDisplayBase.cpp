#include "gui/modpanels/ModDisplayBase.h"

ModDisplayBase::ModDisplayBase (int interval)
    : FrameMultiTimer (this)
    , pollIntervalMs (interval)
{
    startTimer (recheckTimer, recheckIntervalMs);
}

ModDisplayBase::~ModDisplayBase()
{
    stopTimer (pollTimer);
    stopTimer (recheckTimer);
}

bool ModDisplayBase::computeActive() const
{
    const auto* parent = getParentComponent();
    return FrameMultiTimer::isShowingCached (*this) && isEnabled() && (parent == nullptr || parent->isEnabled());
}

void ModDisplayBase::updateActiveState()
{
    active = computeActive();
    auto resumed = false;

    if (active)
    {
        resumed = ! isTimerRunning (pollTimer);
        if (resumed)
            startTimer (pollTimer, pollIntervalMs);
        if (! isTimerRunning (recheckTimer))
            startTimer (recheckTimer, recheckIntervalMs);
    }
    else
    {
        stopTimer (pollTimer);
    }

    activeStateChanged (resumed);
}

void ModDisplayBase::timerCallback (int timerId)
{
    if (timerId == pollTimer)
        poll();
    else if (timerId == recheckTimer)
        updateActiveState();
    else
        otherTimerCallback (timerId);
}

juce::Path ModDisplayBase::framePath (float w, float h)
{
    juce::Path frame;
    frame.addRoundedRectangle (1.0f, 1.0f, juce::jmax (w - 2.0f, 0.0f), juce::jmax (h - 2.0f, 0.0f), 2.0f, 2.0f, true,
                               true, true, true);
    return frame;
}

juce::Rectangle<float> ModDisplayBase::plotArea (float w, float h)
{
    const auto mx = juce::jmax (w * 0.02f, 1.0f), my = juce::jmax (h * 0.12f, 1.0f);
    return { mx, my, juce::jmax (w - 2.0f * mx, 0.0f), juce::jmax (h - 2.0f * my, 0.0f) };
}

juce::Path ModDisplayBase::strokedOutline (const juce::Path& path, float thickness)
{
    juce::Path outline;
    juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (outline, path);
    return outline;
}

//==============================================================================
void SweepTrace::addPoint (juce::Rectangle<float> plot, float level)
{
    position += step;
    const auto y = plot.getY() + plot.getHeight() * (1.0f - level);

    if (position > 0.99f)
    {
        position = 0.0f;
        path.clear();
        path.startNewSubPath (plot.getX(), y);
    }
    else
    {
        path.lineTo (plot.getX() + plot.getWidth() * position, y);
    }
}

//==============================================================================
void SweepTraceDisplay::addTraceDrawable()
{
    traceDrawable.setInterceptsMouseClicks (false, false);
    traceDrawable.setFill (juce::Colours::transparentBlack);
    addAndMakeVisible (traceDrawable);
}

void SweepTraceDisplay::addTracePoint (float level, juce::Colour colour)
{
    trace.addPoint (plot, level);
    traceDrawable.setFill (colour);
    traceDrawable.setPath (strokedOutline (trace.getPath(), 1.5f));
}

void SweepTraceDisplay::activeStateChanged (bool resumed)
{
    traceDrawable.setVisible (isActive());

    if (resumed)
        trace.restart();
}
