#include "gui/modpanels/ModDisplayBase.h"

#include <algorithm>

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
bool SweepTrace::addPoint (juce::Rectangle<float> plot, float level)
{
    position += step;
    const auto y = plot.getY() + plot.getHeight() * (1.0f - level);

    if (position > 0.99f)
    {
        position = 0.0f;
        path.clear();
        path.startNewSubPath (plot.getX(), y);
        tail[0] = { plot.getX(), y };
        tailSize = 1;
        return false;
    }

    const juce::Point<float> point (plot.getX() + plot.getWidth() * position, y);
    path.lineTo (point);

    if (tailSize == tail.size())
        std::rotate (tail.begin(), tail.begin() + 1, tail.end());
    else
        ++tailSize;
    tail[tailSize - 1] = point;
    return true;
}

juce::Path SweepTrace::getTail (bool withNewestPoint) const
{
    juce::Path p;
    const auto end = withNewestPoint ? tailSize : tailSize - juce::jmin (tailSize, (size_t) 1);
    for (size_t i = 0; i < end; ++i)
    {
        if (i == 0)
            p.startNewSubPath (tail[i]);
        else
            p.lineTo (tail[i]);
    }
    return p;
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
    constexpr float thickness = 1.5f;
    const auto continued = trace.addPoint (plot, level);
    traceDrawable.setFill (colour);
    const auto outline = strokedOutline (trace.getPath(), thickness);

    // A new point changes the stroke only from the join before the last old
    // point on: its end cap becomes a join and the new segment follows.
    // Stroked alone, the last few points give those vertices exactly (the
    // same segments, so the same arithmetic), and a change of an outline
    // changes no pixel beyond its changed edges' bounds. Segments so short
    // that the stroke merges them (a plot a pixel or so wide) would join
    // other points than the tail's, so those repaint whole.
    if (continued && plot.getWidth() * SweepTrace::step > 0.05f)
    {
        const auto changed = strokedOutline (trace.getTail (true), thickness)
                                 .getBounds()
                                 .getUnion (strokedOutline (trace.getTail (false), thickness).getBounds());
        traceDrawable.setPath (outline, changed);
    }
    else
    {
        traceDrawable.setPath (outline);
    }
}

void SweepTraceDisplay::activeStateChanged (bool resumed)
{
    traceDrawable.setVisible (isActive());

    if (resumed)
        trace.restart();
}
