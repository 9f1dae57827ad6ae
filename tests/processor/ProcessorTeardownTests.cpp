#include "processor/NQVantorAudioProcessor.h"
#include "processor/ProcessorTimerId.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>

// A host may destroy an instance on a thread of its own while the message
// thread runs the instance's timers: Ardour destroys its plug-ins on the
// thread that closes the session, and under a VST3 host on Linux the
// plug-in's message thread is a thread of the plug-in's own. A timer callback
// that is running when the teardown starts must be over before any of the
// instance goes away.
namespace
{
    // Hears the change marker's value reach the parameter state's tree, which
    // the dirty watch writes from inside the processor's timer callback, and
    // at that moment has the host destroy the instance on another thread. The
    // callback then stays busy for `busyMs` (a callback that takes long, or a
    // message thread that the system holds up).
    struct DestroyInsideTheCallback final : juce::ValueTree::Listener
    {
        DestroyInsideTheCallback (NQVantorAudioProcessor* instance, int busyFor)
            : processor (instance)
            , busyMs (busyFor)
        {
        }

        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            if (property.toString() != "value" || tree["id"].toString() != "dummy" || host.joinable())
                return;

            host = std::thread (
                [this]
                {
                    delete processor;
                    destroyed.store (true);
                });

            // Still inside the timer callback. A teardown that does not wait
            // for it is over before the callback is; returning into the
            // destroyed instance would then be undefined, so the process ends
            // here with its own code.
            const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) busyMs;
            while (juce::Time::getMillisecondCounter() < end)
            {
                if (destroyed.load())
                    std::_Exit (3);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        NQVantorAudioProcessor* processor;
        const int busyMs;
        std::thread host;
        std::atomic<bool> destroyed{ false };
    };

    // Exit code 0: the teardown waited for the callback, then went ahead.
    [[noreturn]] void destroyFromAHostThreadDuringATimerCallback (int busyMs)
    {
        auto* p = new NQVantorAudioProcessor(); // built with nothing to report yet

        DestroyInsideTheCallback hostSide (p, busyMs);
        p->valueTreeState.state.addListener (&hostSide);
        p->filterMainTree.setProperty ("A1_b0", 0.123, nullptr);
        p->timerCallback (HostDirtyWatch); // on the message thread, as its timer would

        if (! hostSide.host.joinable())
            std::_Exit (4); // the marker was not toggled: nothing was tested

        // The callback is over: the teardown may now go ahead.
        const auto done = nqtest::runMessageLoopUntil ([&] { return hostSide.destroyed.load(); }, 30000);
        if (! done)
            std::_Exit (5);
        hostSide.host.join();
        std::_Exit (0);
    }

    // Waits, without running the message loop, until `flag` is set or the
    // generous limit has passed.
    bool waitWithoutTheMessageLoop (const std::atomic<bool>& flag, int limitMs = 30000)
    {
        const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) limitMs;
        while (! flag.load() && juce::Time::getMillisecondCounter() < end)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        return flag.load();
    }
} // namespace

// The scenario ends its process: run it in a child of its own. However long
// the callback stays busy, the teardown waits for it to end.
TEST (ProcessorTeardownDeathTest, DestroyedOnAHostThreadWhileATimerCallbackRunsWaitsForTheCallback)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    for (const auto busyMs : { 0, 300, 1500 })
    {
        SCOPED_TRACE (testing::Message() << "callback busy for " << busyMs << " ms");
        EXPECT_EXIT (destroyFromAHostThreadDuringATimerCallback (busyMs), testing::ExitedWithCode (0), "")
            << "exit 3: the instance was destroyed while its timer callback still ran";
    }
}

// With no callback running, a teardown on a host thread waits for nothing on
// the message thread: it ends while the message thread does not run its loop
// at all (the host's interface thread waiting for the teardown).
TEST (ProcessorTeardown, DestroyedOnAHostThreadNeedsNoTurnOfTheMessageLoop)
{
    auto* p = new NQVantorAudioProcessor();
    p->setRateAndBufferSizeDetails (48000.0, 256);
    p->prepareToPlay (48000.0, 256);
    nqtest::runMessageLoopFor (100); // the timers tick

    std::atomic<bool> destroyed{ false };
    std::thread host (
        [&]
        {
            delete p;
            destroyed.store (true);
        });
    EXPECT_TRUE (waitWithoutTheMessageLoop (destroyed));
    host.join();
}

// Each instance waits for its own callbacks only: while one instance's timer
// callback runs (and waits for the other's teardown), another instance is
// torn down on a host thread, and a third one's state is saved and loaded.
TEST (ProcessorTeardown, OneInstancesCallbackHoldsUpNoOtherInstance)
{
    auto busy = std::make_unique<NQVantorAudioProcessor>();
    auto* other = new NQVantorAudioProcessor();
    auto third = std::make_unique<NQVantorAudioProcessor>();

    std::atomic<bool> destroyed{ false }, stateDone{ false }, sawBoth{ false };
    std::thread host;

    struct InsideTheCallback final : juce::ValueTree::Listener
    {
        std::function<void()> onMarker;
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            if (property.toString() == "value" && tree["id"].toString() == "dummy" && onMarker != nullptr)
                std::exchange (onMarker, nullptr)();
        }
    } listener;

    listener.onMarker = [&]
    {
        host = std::thread (
            [&]
            {
                delete other;
                destroyed.store (true);

                juce::MemoryBlock chunk;
                third->getStateInformation (chunk);
                third->setStateInformation (chunk.getData(), (int) chunk.getSize());
                stateDone.store (true);
            });

        // Inside the busy instance's callback: the other instances get on.
        sawBoth.store (waitWithoutTheMessageLoop (destroyed) && waitWithoutTheMessageLoop (stateDone));
    };

    busy->valueTreeState.state.addListener (&listener);
    busy->filterMainTree.setProperty ("A1_b0", 0.123, nullptr);
    busy->timerCallback (HostDirtyWatch);
    busy->valueTreeState.state.removeListener (&listener);

    ASSERT_TRUE (host.joinable()) << "the marker was not toggled: nothing was tested";
    host.join();
    EXPECT_TRUE (sawBoth.load()) << "a teardown or state call waited for another instance's callback";
}
