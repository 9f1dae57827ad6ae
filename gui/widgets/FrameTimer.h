#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <limits>
#include <memory>
#include <vector>

// A juce::MultiTimer for a component, whose callbacks ride on the frame tick
// of the window the component is in (the vertical blank the window already
// wakes the message thread for to draw) instead of waking it on their own:
// an editor full of displays that poll at 40 to 100 ms then costs the wakeups
// of its frames only. One frame listener serves all the timers of a window,
// so a frame costs a comparison for each component with timers and a call
// only for those that are due. Each timer keeps its own period on average; a
// callback comes on the first frame at or after its time, so up to one frame
// late.
//
// A component that is in no window (or whose window has stopped sending
// frames) gets its callbacks from one shared message-thread timer instead, so
// the same code runs off screen and in tests.
//
// A timer started whileShowing (a display's poll) calls back only while its
// component is showing: hidden, or in no window at all, it neither calls nor
// wakes the message thread, and it calls on the first frame (or check of the
// shared timer, at most watchMs later) after the component shows again.
//
// Message thread only. The owner is the component the timer serves, usually
// the object itself (pass this; list the component first among the bases so
// that it is built first).
class InstanceGuard;

// Inside an instance's editor (an InstanceGuardSource) every callback holds
// that instance's guard, so a display reads the state trees before or after a
// host's state call on another thread, never during one.
class FrameMultiTimer
{
public:
    explicit FrameMultiTimer (juce::Component* owner);
    virtual ~FrameMultiTimer();

    virtual void timerCallback (int timerId) = 0;

    enum class Serve
    {
        always,
        whileShowing
    };

    // As juce::MultiTimer: starting a running timer restarts its period.
    void startTimer (int timerId, int intervalMs, Serve serve = Serve::always);
    void stopTimer (int timerId);
    bool isTimerRunning (int timerId) const noexcept;
    int getTimerInterval (int timerId) const noexcept;

    // Runs the callbacks that are due at the time given (ms, as
    // juce::Time::getMillisecondCounterHiRes); returns how many ran.
    int dispatchDueTimers (double nowMs);

    // Whether the callbacks come from the window's frames right now.
    bool isRidingFrames() const noexcept;

    // As juce::Component::isShowing, for displays that ask on every poll.
    // JUCE's own asks the X server whether the window is minimised, a round
    // trip each time; this asks once per window every quarter of a second.
    static bool isShowingCached (const juce::Component& component);

    // Whether some of the component lies inside the view of every viewport
    // around it: a rack unit scrolled out of its rack's view is showing but
    // shows nothing, so its displays may leave their drawing until it is back.
    static bool isInView (const juce::Component& component);

private:
    struct Entry
    {
        int id = 0;
        int intervalMs = 0;
        double dueMs = 0.0;
        Serve serve = Serve::always;
    };

    class Hub;
    class WindowFrames;
    friend class Hub;
    friend class WindowFrames;

    // Follows the owner into and out of windows while a timer runs.
    struct HierarchyWatch : public juce::ComponentListener
    {
        explicit HierarchyWatch (FrameMultiTimer& timerToUse) noexcept
            : timer (timerToUse)
        {
        }
        void componentParentHierarchyChanged (juce::Component&) override { timer.followWindow(); }
        FrameMultiTimer& timer;
    };

    void updateRegistration();
    // Joins the frames of the window the owner is in now (none off screen).
    void followWindow();
    void leaveWindow();
    void updateEarliestDue() noexcept;
    // The next time a callback is due, leaving out the whileShowing timers
    // while the component is not showing.
    double nextDueMs() const;
    bool isServed (const Entry& entry, bool showing) const noexcept;
    // Only these need the component's showing state.
    bool hasWhileShowingTimers() const noexcept;

    std::vector<Entry> entries;
    juce::Component& owner;
    HierarchyWatch hierarchyWatch{ *this };
    std::unique_ptr<juce::SharedResourcePointer<Hub>> hub; // while a timer runs
    WindowFrames* window = nullptr;                        // while a timer runs in a window
    const InstanceGuard* instanceGuard = nullptr;          // of the editor the owner is in, if any
    // The earliest time any timer is due, so that a frame passes over a
    // component with nothing due at the cost of one comparison.
    double earliestDueMs = std::numeric_limits<double>::max();
    bool registered = false;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE (FrameMultiTimer)
};
