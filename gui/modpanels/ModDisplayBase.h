#pragma once

#include "gui/widgets/LivePath.h"
#include "gui/editor/NqGuiBase.h"
#include "gui/widgets/FrameTimer.h"

#include <array>

// The base of the modulator displays that follow what an engine publishes:
// it polls (timer pollTimer) only while the display is showing and enabled.
// Visibility, hierarchy and enablement changes start or stop polling at
// once; timer recheckTimer re-checks every second, which catches a window
// being minimised or restored. Subclasses may use further timer ids from
// firstFreeTimer.
class ModDisplayBase : public NqGuiBase, protected FrameMultiTimer
{
public:
    explicit ModDisplayBase (int pollIntervalMs);
    ~ModDisplayBase() override;

    void visibilityChanged() override { updateActiveState(); }
    void parentHierarchyChanged() override { updateActiveState(); }
    void enablementChanged() override { updateActiveState(); }

    bool isActive() const noexcept { return active; }
    bool isPolling() const { return isTimerRunning (pollTimer); }

    // Showing (on screen) and enabled, with the parent enabled.
    bool computeActive() const;
    // Recomputes the state; starts or stops polling.
    void updateActiveState();

    enum TimerIds
    {
        pollTimer = 0,
        recheckTimer = 1,
        firstFreeTimer = 2
    };
    static constexpr int recheckIntervalMs = 1000;

    // The rounded frame of a display w x h: (1, 1, w - 2, h - 2), corner 2.
    static juce::Path framePath (float w, float h);
    // Where a curve or trace is drawn in a field w x h: 2 % of the width and
    // 12 % of the height off each edge, at least 1 pixel.
    static juce::Rectangle<float> plotArea (float w, float h);
    // A path replaced by its outline stroked at the thickness (mitered, butt).
    static juce::Path strokedOutline (const juce::Path& path, float thickness);

protected:
    // One poll: read the record's display fields and update the drawables.
    virtual void poll() = 0;
    // After the state was recomputed; resumed is true when polling restarted.
    virtual void activeStateChanged (bool resumed) { juce::ignoreUnused (resumed); }
    // Timers from firstFreeTimer.
    virtual void otherTimerCallback (int timerId) { juce::ignoreUnused (timerId); }

private:
    void timerCallback (int timerId) override;

    const int pollIntervalMs;
    bool active = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModDisplayBase)
};

// The chart-recorder trace of the envelope-follower and random displays: one
// point per poll, 1/128 of the plot width apart; the point after 126 steps
// clears the trace and starts again at the left edge.
class SweepTrace
{
public:
    // Appends the point for a level 0..1 (1 at the top of the plot). Returns
    // false when the point started a new sweep instead.
    bool addPoint (juce::Rectangle<float> plot, float level);
    // The next point starts a new sweep at the left edge.
    void restart() noexcept { position = 2.0f; }

    const juce::Path& getPath() const noexcept { return path; }
    float getPosition() const noexcept { return position; }

    // The last points of the sweep (at most four, the newest last): all that
    // the stroke's end depends on.
    juce::Path getTail (bool withNewestPoint) const;

    static constexpr float step = 1.0f / 128.0f;

private:
    juce::Path path;
    float position = 0.0f;
    std::array<juce::Point<float>, 4> tail;
    size_t tailSize = 0;
};

// A display whose content is a SweepTrace of what its unit publishes: the
// trace shows only while the display is active, and polling that resumes
// starts a fresh sweep at the left edge.
class SweepTraceDisplay : public ModDisplayBase
{
public:
    using ModDisplayBase::ModDisplayBase;

    const LivePath& getTraceDrawable() const noexcept { return traceDrawable; }
    const SweepTrace& getTrace() const noexcept { return trace; }
    juce::Rectangle<float> getPlotArea() const noexcept { return plot; }

protected:
    // Adds the trace drawable above the children added so far.
    void addTraceDrawable();
    // Appends the point for a level 0..1 and draws the trace 1.5 pixels wide,
    // repainting only where its stroke changed.
    void addTracePoint (float level, juce::Colour colour);
    void activeStateChanged (bool resumed) override;

    juce::Rectangle<float> plot;
    SweepTrace trace;
    LivePath traceDrawable;
};
