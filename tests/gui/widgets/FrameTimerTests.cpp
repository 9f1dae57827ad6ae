#include "gui/OnScreen.h"
#include "gui/widgets/FrameTimer.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

namespace
{
    struct Ticking : public juce::Component, public FrameMultiTimer
    {
        Ticking()
            : FrameMultiTimer (this)
        {
        }

        void timerCallback (int timerId) override
        {
            ++calls[timerId];
            if (onCall)
                onCall (timerId);
        }

        std::map<int, int> calls;
        std::function<void (int)> onCall;
    };

    // As most displays declare it: the timer a private base.
    struct PrivatelyTicking : public juce::Component, private FrameMultiTimer
    {
        PrivatelyTicking()
            : FrameMultiTimer (this)
        {
            startTimer (1, 40);
        }

        using FrameMultiTimer::isRidingFrames;
        void timerCallback (int) override { ++calls; }

        int calls = 0;
    };

    // A top-level window with the component inside, on screen while it lives.
    struct Window
    {
        explicit Window (juce::Component& content)
        {
            nqtest::ignoreXErrors();
            window.setBounds (0, 0, 120, 80);
            content.setBounds (0, 0, 120, 80);
            window.addAndMakeVisible (content);
            window.setVisible (true);
            window.addToDesktop (0);
        }

        juce::Component window;
    };
} // namespace

TEST (FrameMultiTimer, EachTimerKeepsItsPeriodInAWindowAndOffScreen)
{
    struct Case
    {
        const char* where;
        bool inWindow;
    };

    for (const auto& c : { Case{ "in a window", true }, Case{ "off screen", false } })
    {
        SCOPED_TRACE (c.where);
        Ticking ticking;
        std::unique_ptr<Window> window;
        if (c.inWindow)
            window = std::make_unique<Window> (ticking);

        ticking.startTimer (1, 40);
        ticking.startTimer (2, 100);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        nqtest::runMessageLoopFor (1000);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        // In a window the callbacks ride its frames: the component wakes
        // the message thread for none of its own.
        EXPECT_EQ (ticking.isRidingFrames(), c.inWindow);

        // Never faster than the period; slower only by what a loaded
        // machine delays the message loop.
        EXPECT_LE (ticking.calls[1], (int) (elapsed / 40.0) + 1);
        EXPECT_LE (ticking.calls[2], (int) (elapsed / 100.0) + 1);
        EXPECT_GE (ticking.calls[1], 15);
        EXPECT_GE (ticking.calls[2], 6);
        EXPECT_EQ (ticking.getTimerInterval (1), 40);
        EXPECT_TRUE (ticking.isTimerRunning (2));
    }
}

TEST (FrameMultiTimer, StoppedTimersAndComponentsOutOfTheirWindowBehaveAsTimersDo)
{
    Ticking ticking;
    auto window = std::make_unique<Window> (ticking);

    // A timer stopped in its own callback runs once; a stopped one never.
    ticking.onCall = [&] (int id)
    {
        if (id == 1)
            ticking.stopTimer (1);
    };
    ticking.startTimer (1, 20);
    ticking.startTimer (2, 20);
    ticking.stopTimer (2);
    ticking.startTimer (3, 30);
    nqtest::runMessageLoopFor (300);
    EXPECT_EQ (ticking.calls[1], 1);
    EXPECT_EQ (ticking.calls[2], 0);
    EXPECT_FALSE (ticking.isTimerRunning (1));
    ASSERT_TRUE (ticking.isRidingFrames());

    // Out of its window the frames stop; the callbacks go on without them.
    window->window.removeFromDesktop();
    const auto before = ticking.calls[3];
    nqtest::runMessageLoopFor (800);
    EXPECT_FALSE (ticking.isRidingFrames());
    EXPECT_GE (ticking.calls[3] - before, 8);

    // And back in a window, on its frames again.
    window->window.addToDesktop (0);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ticking.isRidingFrames(); }, 2000));
    const auto inWindowAgain = ticking.calls[3];
    nqtest::runMessageLoopFor (300);
    EXPECT_GE (ticking.calls[3] - inWindowAgain, 4);
}

TEST (FrameMultiTimer, ACallbackMayDeleteItsComponent)
{
    for (const bool inWindow : { true, false })
    {
        SCOPED_TRACE (inWindow ? "in a window" : "off screen");
        juce::Component holder;
        std::unique_ptr<Window> window;
        if (inWindow)
            window = std::make_unique<Window> (holder);

        auto ticking = std::make_unique<Ticking>();
        holder.addAndMakeVisible (*ticking);
        int calls = 0;
        ticking->onCall = [&] (int)
        {
            ++calls;
            ticking.reset();
        };
        // Both due on the same frame: the second must not run on a deleted
        // component.
        ticking->startTimer (1, 20);
        ticking->startTimer (2, 20);

        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ticking == nullptr; }, 2000));
        nqtest::runMessageLoopFor (100);
        EXPECT_EQ (calls, 1);
    }
}

TEST (FrameMultiTimer, AComponentThatKeepsItsTimerPrivateRidesItsWindowsFramesToo)
{
    PrivatelyTicking ticking;
    Window window (ticking);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ticking.calls >= 5; }, 2000));
    EXPECT_TRUE (ticking.isRidingFrames());
}

TEST (FrameMultiTimer, TheCachedShowingStateAgreesWithTheComponents)
{
    juce::Component outer, inner;
    Ticking leaf;
    outer.addAndMakeVisible (inner);
    inner.addAndMakeVisible (leaf);
    leaf.setBounds (0, 0, 120, 80);
    inner.setBounds (0, 0, 120, 80);
    Window window (outer);

    struct Case
    {
        const char* what;
        bool outerVisible, innerVisible, leafVisible;
    };

    for (const auto& c :
         { Case{ "all visible", true, true, true }, Case{ "itself hidden", true, true, false },
           Case{ "a parent hidden", true, false, true }, Case{ "the window's content hidden", false, true, true } })
    {
        SCOPED_TRACE (c.what);
        outer.setVisible (c.outerVisible);
        inner.setVisible (c.innerVisible);
        leaf.setVisible (c.leafVisible);
        EXPECT_EQ (FrameMultiTimer::isShowingCached (leaf), leaf.isShowing());
        EXPECT_EQ (FrameMultiTimer::isShowingCached (leaf), c.outerVisible && c.innerVisible && c.leafVisible);
    }

    outer.setVisible (true);
    inner.setVisible (true);
    leaf.setVisible (true);
    inner.removeChildComponent (&leaf);
    EXPECT_FALSE (FrameMultiTimer::isShowingCached (leaf)) << "in no window";
}

TEST (FrameMultiTimer, AComponentScrolledOutOfItsViewportIsNotInView)
{
    juce::Viewport view;
    juce::Component content;
    Ticking unit;
    view.setBounds (0, 0, 100, 50);
    content.setBounds (0, 0, 400, 50);
    unit.setBounds (200, 0, 60, 50);
    content.addAndMakeVisible (unit);
    view.setViewedComponent (&content, false);
    view.setVisible (true);

    struct Case
    {
        int scrolledTo;
        bool inView;
    };

    for (const auto& c : { Case{ 0, false }, Case{ 150, true }, Case{ 230, true }, Case{ 260, false } })
    {
        SCOPED_TRACE (c.scrolledTo);
        view.setViewPosition (juce::jmin (c.scrolledTo, 300), 0);
        EXPECT_EQ (FrameMultiTimer::isInView (unit), c.inView);
    }

    EXPECT_TRUE (FrameMultiTimer::isInView (content)) << "the viewed component itself";
}

// A display's poll started whileShowing calls back only while its component
// shows: hidden or in no window it does nothing (its other timers go on),
// and shown again it resumes at once and at its own period.
TEST (FrameMultiTimer, AWhileShowingTimerCallsOnlyWhileItsComponentShows)
{
    struct Case
    {
        const char* where;
        bool inWindow, visible;
        bool expectCalls;
    };

    for (const auto& c : { Case{ "showing", true, true, true }, Case{ "hidden in its window", true, false, false },
                           Case{ "in no window", false, true, false } })
    {
        SCOPED_TRACE (c.where);
        Ticking ticking;
        std::unique_ptr<Window> window;
        if (c.inWindow)
            window = std::make_unique<Window> (ticking);
        ticking.setVisible (c.visible);

        ticking.startTimer (1, 40, FrameMultiTimer::Serve::whileShowing);
        ticking.startTimer (2, 40);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        nqtest::runMessageLoopFor (600);
        const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

        EXPECT_GE (ticking.calls[2], 8) << "a plain timer of the same component goes on";
        if (c.expectCalls)
        {
            EXPECT_GE (ticking.calls[1], 8);
            EXPECT_LE (ticking.calls[1], (int) (elapsed / 40.0) + 1);
        }
        else
        {
            EXPECT_EQ (ticking.calls[1], 0);
        }
        EXPECT_TRUE (ticking.isTimerRunning (1)) << "waiting, not stopped";

        // Shown (again): the poll comes back within a period or two and keeps
        // its rate, with no burst for the time it waited.
        if (window == nullptr)
            window = std::make_unique<Window> (ticking);
        ticking.setVisible (true);
        const auto before = ticking.calls[1];
        const auto shown = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ticking.calls[1] > before; }, 2000));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - shown, 300.0);
        const auto resumed = ticking.calls[1];
        const auto resumedAt = juce::Time::getMillisecondCounterHiRes();
        nqtest::runMessageLoopFor (400);
        const auto since = juce::Time::getMillisecondCounterHiRes() - resumedAt;
        EXPECT_GE (ticking.calls[1] - resumed, 5);
        EXPECT_LE (ticking.calls[1] - resumed, (int) (since / 40.0) + 1);
    }
}

// All the components of a window share its frames: each still keeps its own
// period, one moved into another window rides that one's frames, and one
// whose callback deletes another due on the same frame never calls the
// deleted one.
TEST (FrameMultiTimer, ComponentsOfOneWindowShareItsFramesAndFollowTheirOwnWindow)
{
    juce::Component holder;
    Window first (holder);
    juce::Component otherContent;
    Window second (otherContent);

    Ticking fast, slow;
    auto doomed = std::make_unique<Ticking>();
    for (auto* t : { &fast, &slow, doomed.get() })
    {
        t->setBounds (0, 0, 40, 40);
        holder.addAndMakeVisible (*t);
    }

    int callsAfterDeletion = 0;
    fast.onCall = [&] (int)
    {
        if (doomed != nullptr && doomed->calls[1] > 0)
            doomed.reset();
    };
    // Due on the same frames as the fast one; after its first call it is
    // deleted by the fast one's callback, possibly on a frame both are due.
    doomed->onCall = [&] (int)
    {
        if (doomed == nullptr)
            ++callsAfterDeletion;
    };

    fast.startTimer (1, 20);
    doomed->startTimer (1, 20);
    slow.startTimer (1, 100);
    const auto start = juce::Time::getMillisecondCounterHiRes();
    nqtest::runMessageLoopFor (800);
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    EXPECT_TRUE (fast.isRidingFrames());
    EXPECT_TRUE (slow.isRidingFrames());
    EXPECT_EQ (doomed, nullptr);
    EXPECT_EQ (callsAfterDeletion, 0);
    EXPECT_GE (fast.calls[1], 15);
    EXPECT_LE (fast.calls[1], (int) (elapsed / 20.0) + 1);
    EXPECT_GE (slow.calls[1], 4);
    EXPECT_LE (slow.calls[1], (int) (elapsed / 100.0) + 1);

    // Moved to the other window, and then out of every window: its timer
    // goes on at its period, on frames only while it is in a window.
    otherContent.addAndMakeVisible (slow);
    const auto inSecond = slow.calls[1];
    nqtest::runMessageLoopFor (500);
    EXPECT_TRUE (slow.isRidingFrames());
    EXPECT_GE (slow.calls[1] - inSecond, 3);

    // The first window going off the desktop leaves its components to the
    // shared timer; the one in the second window is not affected.
    first.window.removeFromDesktop();
    const auto fastBefore = fast.calls[1];
    nqtest::runMessageLoopFor (500);
    EXPECT_FALSE (fast.isRidingFrames());
    EXPECT_TRUE (slow.isRidingFrames());
    EXPECT_GE (fast.calls[1] - fastBefore, 10);

    otherContent.removeChildComponent (&slow);
    const auto outside = slow.calls[1];
    nqtest::runMessageLoopFor (500);
    EXPECT_FALSE (slow.isRidingFrames());
    EXPECT_GE (slow.calls[1] - outside, 3);
}

// The viewports around a component are remembered between calls: the answer
// must follow the component into another viewport, out of every viewport,
// and past a viewport that is deleted.
TEST (FrameMultiTimer, InViewFollowsTheComponentAcrossViewports)
{
    juce::Component content, otherContent, plain;
    Ticking unit;
    auto view = std::make_unique<juce::Viewport>();
    juce::Viewport otherView;
    for (auto* v : { view.get(), &otherView })
        v->setBounds (0, 0, 100, 50);
    content.setBounds (0, 0, 400, 50);
    otherContent.setBounds (0, 0, 400, 50);
    plain.setBounds (0, 0, 400, 50);
    unit.setBounds (200, 0, 60, 50);
    view->setViewedComponent (&content, false);
    otherView.setViewedComponent (&otherContent, false);

    content.addAndMakeVisible (unit);
    view->setViewPosition (200, 0);
    EXPECT_TRUE (FrameMultiTimer::isInView (unit));
    view->setViewPosition (0, 0);
    EXPECT_FALSE (FrameMultiTimer::isInView (unit)) << "scrolled away in its own viewport";

    otherView.setViewPosition (200, 0);
    otherContent.addAndMakeVisible (unit);
    EXPECT_TRUE (FrameMultiTimer::isInView (unit)) << "moved into a viewport showing it";
    otherView.setViewPosition (0, 0);
    EXPECT_FALSE (FrameMultiTimer::isInView (unit));

    plain.addAndMakeVisible (unit);
    EXPECT_TRUE (FrameMultiTimer::isInView (unit)) << "in no viewport";

    // Back in the first viewport, scrolled away; then the viewport goes and
    // its content stays as a plain component.
    content.addAndMakeVisible (unit);
    EXPECT_FALSE (FrameMultiTimer::isInView (unit));
    view.reset();
    EXPECT_TRUE (FrameMultiTimer::isInView (unit));
}

// The answer adds up the parents' positions instead of converting the area
// into each viewport: it must agree with the conversion for nested viewports
// at every scroll position, with the unit moved inside its content, and with
// a transformed parent on the way.
TEST (FrameMultiTimer, InViewAgreesWithTheAreaEachViewportShows)
{
    juce::Viewport outer, inner;
    juce::Component outerContent, holder, innerContent;
    Ticking unit;
    outer.setBounds (0, 0, 120, 80);
    outerContent.setBounds (0, 0, 600, 400);
    holder.setBounds (90, 60, 200, 150);
    inner.setBounds (10, 10, 100, 60);
    innerContent.setBounds (0, 0, 500, 300);
    outer.setViewedComponent (&outerContent, false);
    outerContent.addAndMakeVisible (holder);
    holder.addAndMakeVisible (inner);
    inner.setViewedComponent (&innerContent, false);
    innerContent.addAndMakeVisible (unit);

    const auto reference = [&]
    {
        for (auto* view : { &inner, &outer })
            if (! view->getLocalBounds().intersects (view->getLocalArea (&unit, unit.getLocalBounds())))
                return false;
        return true;
    };

    int inView = 0, outOfView = 0;
    for (const auto transformed : { false, true })
    {
        holder.setTransform (transformed ? juce::AffineTransform::translation (-70.0f, 25.0f)
                                         : juce::AffineTransform());
        for (const auto unitAt : { juce::Point<int> (0, 0), juce::Point<int> (150, 90), juce::Point<int> (380, 200) })
        {
            unit.setBounds (unitAt.x, unitAt.y, 40, 30);
            for (int ox = 0; ox <= 480; ox += 40)
                for (int oy = 0; oy <= 320; oy += 40)
                    for (const auto innerAt : { juce::Point<int> (0, 0), juce::Point<int> (130, 60),
                                                juce::Point<int> (360, 200) })
                    {
                        outer.setViewPosition (ox, oy);
                        inner.setViewPosition (innerAt);
                        const auto expected = reference();
                        ASSERT_EQ (FrameMultiTimer::isInView (unit), expected)
                            << "outer at " << ox << ", " << oy << "; inner at " << innerAt.toString() << "; unit at "
                            << unitAt.toString() << (transformed ? "; moved by a transform" : "");
                        ++(expected ? inView : outOfView);
                    }
        }
    }
    EXPECT_GT (inView, 0);
    EXPECT_GT (outOfView, 0);
}
