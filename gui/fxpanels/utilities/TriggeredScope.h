#pragma once

#include "gui/widgets/LivePath.h"
#include "gui/widgets/FrameTimer.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <vector>

class ScopeFifo;

//==============================================================================
// The oscilloscope trace of the scope unit. Every 16 ms, while it is
// showing and enabled, it drains the processor's ScopeFifo (filled by the
// scope engine on the audio thread) in chunks of at most 512 samples into
// its own queue, reduces four samples to one point (mean, minimum,
// maximum), starts the trace at the latest rising crossing of zero that
// leaves a full width of points, and draws one point per pixel as a
// 1.5-pixel line. Nothing is redrawn without new samples, a new size or a
// new zoom, nor while the scope is scrolled out of its rack's view.
class TriggeredScope : public juce::Component, private FrameMultiTimer
{
public:
    static constexpr int ringSize = 4096, queueSize = 32768, chunkSize = 512;
    static constexpr int drainMs = 16, watchMs = 1000;
    static constexpr float samplesPerPoint = 4.0f, threshold = 0.0f;

    TriggeredScope();
    ~TriggeredScope() override;

    // The hand-over it drains; none until the panel reaches its editor.
    void setSource (ScopeFifo* fifo);
    void setZoomFactor (float zoom);
    float getZoomFactor() const noexcept { return zoom; }

    // One drain step as the timer runs it: moves what the hand-over holds
    // into the trace and redraws when anything arrived.
    void drain();

    // Samples in, as the drain step hands them over (one channel).
    void addSamples (const float* samples, int n);

    bool isDraining() const { return isTimerRunning (drainTimer); }
    const LivePath& getTrace() const noexcept { return trace; }
    // The outline before stroking: one point per pixel.
    const juce::Path& getTraceLine() const noexcept { return traceLine; }
    int findTriggerPoint() const;

    void resized() override;
    void enablementChanged() override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    enum TimerId
    {
        drainTimer = 0,
        watchTimer = 1
    };

    void timerCallback (int id) override;

private:
    void processPendingSamples();
    void updateTracePath();
    void updateDraining();

    ScopeFifo* source = nullptr;
    float zoom = 1.0f;

    // The point rings of the one channel and the point being built.
    std::vector<float> means, minima, maxima;
    int writeIndex = 0, sampleCount = 0, countdown = 32;
    float sum = 0.0f, runningMax = -1.0f, runningMin = 1.0f;

    // Samples handed over and not yet reduced.
    juce::AbstractFifo queue{ queueSize };
    juce::AudioBuffer<float> queueBuffer{ 1, queueSize };
    juce::AudioBuffer<float> chunk{ 1, chunkSize };

    LivePath trace;
    juce::Path traceLine, nextTraceLine;
    bool traceOutOfDate = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggeredScope)
};
