#include "processor/NQVantorAudioProcessor.h"

#include "gui/OnScreen.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// A VST3 host built on JUCE holds its own message-manager lock around
// get/setStateInformation, on a thread of its own, and the plug-in's messages
// are dispatched by that host's interface thread, which the lock holds up
// (played here by a message that parks the message thread). A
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

    // Parks the message thread, as a host's own message-manager lock does,
    // until released (or a generous limit passes).
    struct ParkTheMessageThread final : juce::CallbackMessage
    {
        ParkTheMessageThread (juce::WaitableEvent& parkedEvent, juce::WaitableEvent& releaseEvent)
            : parked (parkedEvent)
            , release (releaseEvent)
        {
        }

        void messageCallback() override
        {
            parked.signal();
            release.wait (30000);
        }

        juce::WaitableEvent& parked;
        juce::WaitableEvent& release;
    };

    // One save and load on a host thread while the message loop runs (when
    // `messageThreadHeld` is false) or while the message thread is parked for
    // the whole call. Returns the call's time, or a negative value when it
    // did not end within a generous limit.
    double onAHostThread (NQVantorAudioProcessor& p, bool messageThreadHeld)
    {
        juce::WaitableEvent parked, release;
        std::atomic<bool> callDone{ false };
        std::atomic<double> elapsed{ -1.0 };

        if (messageThreadHeld)
            (new ParkTheMessageThread (parked, release))->post();

        std::thread host (
            [&]
            {
                if (messageThreadHeld)
                    parked.wait (30000);
                elapsed.store (saveAndLoadMs (p));
                callDone.store (true);
                release.signal();
            });

        const auto ended = nqtest::runMessageLoopUntil ([&] { return callDone.load(); }, 60000);
        host.join();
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
