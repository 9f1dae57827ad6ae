#include "gui/widgets/OwnedDelay.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

// JUCE calls timers in the order they fall due, so a later reference delay
// tells when an earlier one must have run, without guessing at the clock.
namespace
{
    // Runs the message loop until a reference delay of the given length,
    // started now, has run (generous limit for a loaded machine).
    void runPast (int delayMs)
    {
        OwnedDelay reference;
        bool done = false;
        reference.start (delayMs, [&done] { done = true; });
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&done] { return done; }, 20000));
    }
} // namespace

TEST (OwnedDelay, RunsOnceAfterItsDelay)
{
    std::vector<const char*> order;
    OwnedDelay delay, early;
    delay.start (80, [&order] { order.push_back ("delay"); });
    early.start (10, [&order] { order.push_back ("early"); });

    EXPECT_TRUE (delay.isPending());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&order] { return order.size() == 2; }, 20000));
    EXPECT_FALSE (delay.isPending());

    // Well past three more periods: one call, not a repeating timer.
    runPast (300);
    EXPECT_EQ (order, (std::vector<const char*>{ "early", "delay" }));
}

TEST (OwnedDelay, StartingAgainReplacesThePendingCall)
{
    int first = 0, second = 0;
    OwnedDelay delay;
    delay.start (30, [&first] { ++first; });
    delay.start (60, [&second] { ++second; });

    runPast (200);
    EXPECT_EQ (first, 0);
    EXPECT_EQ (second, 1);
}

TEST (OwnedDelay, NeverRunsOnceCancelledOrItsOwnerIsGone)
{
    struct Owner
    {
        OwnedDelay delay;
    };

    for (const bool destroy : { true, false })
    {
        SCOPED_TRACE (destroy ? "owner destroyed" : "cancelled");
        bool ran = false;
        auto owner = std::make_unique<Owner>();
        owner->delay.start (10, [&ran] { ran = true; });

        if (destroy)
            owner.reset();
        else
            owner->delay.cancel();

        runPast (100);
        EXPECT_FALSE (ran);
        if (owner != nullptr)
            EXPECT_FALSE (owner->delay.isPending());
    }
}

TEST (OwnedDelay, TheActionMayDestroyItsOwnerOrStartItAgain)
{
    struct Owner
    {
        OwnedDelay delay;
        int calls = 0;
    };

    // Destroying the owner from its own call (a panel closing itself).
    auto doomed = std::make_unique<Owner>();
    doomed->delay.start (10, [&doomed] { doomed.reset(); });
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&doomed] { return doomed == nullptr; }, 20000));

    // Starting again from the call: three calls, then it stays stopped.
    Owner again;
    std::function<void()> step = [&again, &step]
    {
        if (++again.calls < 3)
            again.delay.start (10, step);
    };
    again.delay.start (10, step);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&again] { return again.calls == 3; }, 20000));
    runPast (100);
    EXPECT_EQ (again.calls, 3);
    EXPECT_FALSE (again.delay.isPending());
}
