/*
 * Turns a stream of samples into a triggered line. Each drain pulls chunks from the source into
 * the queue, reduces the queue to points in three parallel rings, then picks a start point and
 * rebuilds the path. The rings outlive a drain, so a new zoom or size can redraw without new
 * samples. A slow watch timer runs throughout and, like the visibility and hierarchy callbacks,
 * decides whether the faster drain timer should run.
 */
#include "gui/fxpanels/utilities/TriggeredScope.h"

#include "gui/fxpanels/FxDisplayPaths.h"
#include "shared/ScopeFifo.h"

#include <cmath>

// The rings start at full size and zeroed, so a trace drawn before any sample arrives is a flat
// line at mid-height.
TriggeredScope::TriggeredScope()
    : FrameMultiTimer (this)
    , means ((size_t) ringSize, 0.0f)
    , minima ((size_t) ringSize, 0.0f)
    , maxima ((size_t) ringSize, 0.0f)
{
    trace.setFill (juce::FillType (juce::Colour (0xfffaca55)));
    trace.setInterceptsMouseClicks (false, false);
    addAndMakeVisible (trace);
    setInterceptsMouseClicks (false, false);
    startTimer (watchTimer, watchMs);
}

TriggeredScope::~TriggeredScope()
{
    stopTimer (drainTimer);
    stopTimer (watchTimer);
}

// The pointer is not owned, so it must stay valid until it is replaced; null stops the draining.
// Points already in the rings are kept.
void TriggeredScope::setSource (ScopeFifo* fifo)
{
    source = fifo;
    updateDraining();
}

void TriggeredScope::setZoomFactor (float z)
{
    if (z == zoom)
        return;
    zoom = z;
    updateTracePath();
}

void TriggeredScope::drain()
{
    if (source == nullptr)
        return;

    bool added = false;
    // The count is read again on each pass because the other side may still be filling. With 1300
    // samples ready, the passes take 512, 512 and 276. A failed pull ends the loop, which could
    // otherwise spin on the same count.
    while (source->getNumReady() > 0)
    {
        const auto n = juce::jmin (source->getNumReady(), chunkSize);
        chunk.clear();
        if (! source->pull (chunk, n))
            break;
        addSamples (chunk.getReadPointer (0), n);
        added = true;
    }

    if (added)
    {
        processPendingSamples();
        traceOutOfDate = true;
    }

    // Scrolled out of its rack's view, the samples keep coming in but the
    // trace waits until it can be seen.
    if (traceOutOfDate && FrameMultiTimer::isInView (*this))
    {
        // The flag survives between drains, so the first one after scrolling back redraws even if
        // it brought no samples.
        traceOutOfDate = false;
        updateTracePath();
    }
}

// A chunk is taken whole or not at all. With 63 chunks of 512 waiting, 511 places are left, so a
// 64th full chunk is dropped.
void TriggeredScope::addSamples (const float* samples, int n)
{
    // The queue keeps one place empty; a chunk that does not fit is dropped.
    if (n <= 0 || n >= queueSize - queue.getNumReady())
        return;
    int start1, size1, start2, size2;
    queue.prepareToWrite (n, start1, size1, start2, size2);
    queueBuffer.copyFrom (0, start1, samples, size1);
    if (size2 > 0)
        queueBuffer.copyFrom (0, start2, samples + size1, size2);
    queue.finishedWrite (size1 + size2);
}

// The point being built lives in members, so it can span the queue's wrap and even two drains.
void TriggeredScope::processPendingSamples()
{
    int start1, size1, start2, size2;
    queue.prepareToRead (queue.getNumReady(), start1, size1, start2, size2);

    const auto reduce = [this] (const float* x, int n)
    {
        for (int i = 0; i < n; ++i)
        {
            runningMin = std::min (runningMin, x[i]);
            runningMax = std::max (runningMax, x[i]);
            sum += x[i];
            ++sampleCount;
            // The countdown starts at 32, so the very first point averages 32 samples and later
            // ones 4. Dividing by the actual count keeps both means right.
            if (--countdown <= 0)
            {
                means[(size_t) writeIndex] = sum / (float) sampleCount;
                minima[(size_t) writeIndex] = runningMin;
                maxima[(size_t) writeIndex] = runningMax;
                // After the step, writeIndex names the oldest point, the next to be overwritten.
                writeIndex = (writeIndex + 1) % ringSize;
                runningMax = -999999.0f;
                runningMin = 999999.0f;
                sum = 0.0f;
                sampleCount = 0;
                countdown += (int) std::max (samplesPerPoint, 1.0f);
            }
        }
    };
    reduce (queueBuffer.getReadPointer (0, start1), size1);
    if (size2 > 0)
        reduce (queueBuffer.getReadPointer (0, start2), size2);
    queue.finishedRead (size1 + size2);
}

// Starts one component width behind writeIndex and walks backwards to a point whose maximum is
// above the threshold while its predecessor's minimum is not. With writeIndex 100 and width 300,
// the start wraps from -200 to 3896. After one full turn without a crossing, that start itself is
// returned, so silence still draws.
int TriggeredScope::findTriggerPoint() const
{
    auto s0 = writeIndex - getWidth();
    while (s0 < 0)
        s0 += ringSize;

    auto k = s0;
    for (int visited = 0; visited < ringSize; ++visited)
    {
        const auto p = k == 0 ? ringSize - 1 : k - 1;
        if (minima[(size_t) p] <= threshold && maxima[(size_t) k] > threshold)
            return k;
        k = p;
    }
    return s0;
}

void TriggeredScope::updateTracePath()
{
    const auto w2 = juce::jmax (0, getWidth() - 2), h2 = juce::jmax (0, getHeight() - 2);
    const auto start = findTriggerPoint();

    nextTraceLine.clear();
    for (int i = 0; i < w2; ++i)
    {
        const auto idx = (size_t) ((start + 1 + i) % ringSize);
        // Only the means are drawn; minima and maxima serve the trigger. At zoom 1 and h2 = 100, a
        // mean of 0 lands at y = 50 and 0.5 at 25; at zoom 2, 0.5 reaches the top edge.
        auto y = (1.0f - (means[idx] * zoom * 0.5f + 0.5f)) * (float) h2;
        if (std::isnan (y))
            y = 0.0f;
        if (i == 0)
            nextTraceLine.startNewSubPath ((float) i, y);
        else
            nextTraceLine.lineTo ((float) i, y);
    }

    // Silence or a held signal gives the same line drain after drain:
    // stroking it again would draw nothing new.
    if (nextTraceLine == traceLine)
        return;
    // Swapping hands the old path's storage to the next rebuild, which clears it first.
    traceLine.swapWithPath (nextTraceLine);

    juce::Path stroked;
    juce::PathStrokeType (1.5f, juce::PathStrokeType::mitered, juce::PathStrokeType::butt)
        .createStrokedPath (stroked, traceLine, {}, 1.0f);
    trace.setPath (stroked);
}

void TriggeredScope::resized()
{
    updateTracePath();
}

void TriggeredScope::enablementChanged()
{
    trace.setVisible (isEnabled());
    updateDraining();
}

void TriggeredScope::visibilityChanged()
{
    updateDraining();
}

void TriggeredScope::parentHierarchyChanged()
{
    updateDraining();
}

// Can be called at any time and repeatedly: a drain timer that is already running is not started
// again.
void TriggeredScope::updateDraining()
{
    // The watch timer also catches an ancestor hidden or a unit minimised.
    if (source != nullptr && FxDisplayPaths::isDisplayLive (*this))
    {
        if (! isTimerRunning (drainTimer))
            startTimer (drainTimer, drainMs);
    }
    else
    {
        stopTimer (drainTimer);
    }
}

void TriggeredScope::timerCallback (int id)
{
    if (id == drainTimer)
        drain();
    else
        updateDraining();
}
