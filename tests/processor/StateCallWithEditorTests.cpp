#include "processor/NQVantorAudioProcessor.h"

#include "gui/OnScreen.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A VST3 host built on JUCE holds its own message-manager lock around
// get/setStateInformation, on a thread of its own, and the plug-in's messages
// are dispatched by that host's interface thread, which the lock holds up. A
// state call must then neither deadlock nor wait for the message thread: it
// costs what the same call costs while the message thread runs freely.
namespace
{
    // One save and one load of the instance's own state, on the calling thread.
    double saveAndLoadMs (NQVantorAudioProcessor& p)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    // Runs `call` on a host thread while the message loop runs (when
    // `messageThreadHeld` is false) or while yet another thread holds the
    // message-manager lock for the whole call. Returns the call's time, or a
    // negative value when it did not end within a generous limit.
    double onAHostThread (NQVantorAudioProcessor& p, bool messageThreadHeld)
    {
        std::atomic<bool> locked{ false }, callDone{ false }, released{ false };
        std::atomic<double> elapsed{ -1.0 };

        std::thread lockHolder;
        if (messageThreadHeld)
            lockHolder = std::thread (
                [&]
                {
                    const juce::MessageManagerLock lock;
                    locked.store (true);
                    const auto end = juce::Time::getMillisecondCounter() + 30000;
                    while (! callDone.load() && juce::Time::getMillisecondCounter() < end)
                        std::this_thread::sleep_for (std::chrono::milliseconds (1));
                    released.store (true);
                });
        else
            released.store (true);

        std::thread host (
            [&]
            {
                while (messageThreadHeld && ! locked.load())
                    std::this_thread::sleep_for (std::chrono::milliseconds (1));
                elapsed.store (saveAndLoadMs (p));
                callDone.store (true);
            });

        // Pumps so the lock holder gets the message thread; from then on the
        // loop stays parked until the holder lets go.
        const auto ended = nqtest::runMessageLoopUntil ([&] { return callDone.load() && released.load(); }, 60000);
        host.join();
        if (lockHolder.joinable())
            lockHolder.join();
        return ended ? elapsed.load() : -1.0;
    }
} // namespace

TEST (StateCallWithEditor, AHostHoldingTheMessageLockGetsItsStateCallsAsFastAsWithout)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    auto editor = nqtest::openEditorOnScreen (p);
    ASSERT_NE (editor, nullptr);
    nqtest::runMessageLoopFor (300);

    onAHostThread (p, false); // the first load's one-off work is not what is compared
    const auto free = onAHostThread (p, false);
    const auto held = onAHostThread (p, true);
    ASSERT_GE (free, 0.0);
    ASSERT_GE (held, 0.0) << "the state call did not end while the message thread was held: a deadlock";

    // The same calls; a wait for the held message thread would add its own
    // time-out on top. Generous, as both run on a loaded machine.
    EXPECT_LT (held, 4.0 * free + 300.0) << "free " << free << " ms, held " << held << " ms";

    editor.reset();
}
