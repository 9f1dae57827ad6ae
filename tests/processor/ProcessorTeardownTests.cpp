#include "processor/NQVantorAudioProcessor.h"
#include "processor/ProcessorTimerId.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

// A host may destroy an instance on a thread of its own while the message
// thread runs the instance's timers: Ardour destroys its plug-ins on the
// thread that closes the session, and under a VST3 host on Linux the
// plug-in's message thread is a thread of the plug-in's own. A timer callback
// that is running when the teardown starts must be over before any of the
// instance goes away.
namespace
{
    // Hears the change marker's value reach the parameter state's tree, which
    // the dirty watch writes from inside the processor's timer callback with
    // no lock held, and at that moment has the host destroy the instance on
    // another thread.
    struct DestroyInsideTheCallback final : juce::ValueTree::Listener
    {
        explicit DestroyInsideTheCallback (NQVantorAudioProcessor* instance)
            : processor (instance)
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
            // for it is over long before this wait runs out; returning into
            // the destroyed instance would then be undefined, so the process
            // ends here with its own code.
            const auto end = juce::Time::getMillisecondCounter() + 500;
            while (juce::Time::getMillisecondCounter() < end)
            {
                if (destroyed.load())
                    std::_Exit (3);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        }

        NQVantorAudioProcessor* processor;
        std::thread host;
        std::atomic<bool> destroyed{ false };
    };

    // Exit code 0: the teardown waited for the callback, then went ahead.
    [[noreturn]] void destroyFromAHostThreadDuringATimerCallback()
    {
        auto* p = new NQVantorAudioProcessor(); // built with nothing to report yet

        DestroyInsideTheCallback hostSide (p);
        p->valueTreeState.state.addListener (&hostSide);
        p->filterMainTree.setProperty ("A1_b0", 0.123, nullptr);
        p->timerCallback (HostDirtyWatch); // on the message thread, as its timer would

        if (! hostSide.host.joinable())
            std::_Exit (4); // the marker was not toggled: nothing was tested

        // The teardown may now have the message thread it waits for.
        const auto done = nqtest::runMessageLoopUntil ([&] { return hostSide.destroyed.load(); }, 5000);
        if (! done)
            std::_Exit (5);
        hostSide.host.join();
        std::_Exit (0);
    }
} // namespace

// The scenario ends its process: run it in a child of its own.
TEST (ProcessorTeardownDeathTest, DestroyedOnAHostThreadWhileATimerCallbackRunsWaitsForTheCallback)
{
    GTEST_FLAG_SET (death_test_style, "threadsafe");
    EXPECT_EXIT (destroyFromAHostThreadDuringATimerCallback(), testing::ExitedWithCode (0), "")
        << "exit 3: the instance was destroyed while its timer callback still ran";
}

// Off the message thread, with no callback running, the teardown waits for
// nothing but a turn of the message loop.
TEST (ProcessorTeardown, DestroyedOnAHostThreadWhileTheMessageLoopRunsTakesNoLongWait)
{
    auto* p = new NQVantorAudioProcessor();
    p->setRateAndBufferSizeDetails (48000.0, 256);
    p->prepareToPlay (48000.0, 256);
    nqtest::runMessageLoopFor (100); // the timers tick

    std::atomic<bool> destroyed{ false };
    const auto start = juce::Time::getMillisecondCounter();
    std::thread host (
        [&]
        {
            delete p;
            destroyed.store (true);
        });
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return destroyed.load(); }, 5000));
    host.join();
    EXPECT_LT (juce::Time::getMillisecondCounter() - start, 500u);
}
