#include "processor/NQVantorAudioProcessor.h"

#include "gui/OnScreen.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

// The editor's widgets write the state trees on the message thread while a
// host may save on a thread of its own without holding the message-manager
// lock. Each edit holds the instance's guard, so every save sees an edit
// whole or not at all.
namespace
{
    const juce::Identifier unitName ("M_A0_");
    const juce::Identifier edited ("M_A0_a0");
    const juce::Identifier follower ("M_A0_a1");

    // Stands for what reacts to an edit inside the same write (a data
    // handler taking the new value into a property of its own): it copies
    // the edited property into a second one, so a save that catches an edit
    // halfway holds two different values.
    struct FollowTheEdit final : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            if (property == edited)
                tree.setProperty (follower, tree.getProperty (edited), nullptr);
        }
    };

    // The two properties as a saved chunk holds them (void when missing).
    std::pair<juce::var, juce::var> savedPair (const juce::MemoryBlock& chunk)
    {
        const auto xml = juce::AudioProcessor::getXmlFromBinary (chunk.getData(), (int) chunk.getSize());
        if (xml == nullptr)
            return {};
        for (auto* element : xml->getChildIterator())
            if (auto* unit = element->getChildByName (unitName))
                return { unit->getStringAttribute (edited).getDoubleValue(),
                         unit->getStringAttribute (follower).getDoubleValue() };
        return {};
    }
} // namespace

TEST (EditorEditGuard, AHostSavingOnItsOwnThreadSeesEveryBinderEditWholeOrNotAtAll)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;

    auto unit = p.modMainTree.getOrCreateChildWithName (unitName, nullptr);
    unit.setProperty (edited, 0.25, nullptr);
    unit.setProperty (follower, 0.25, nullptr);
    FollowTheEdit follow;
    unit.addListener (&follow);

    juce::Slider slider;
    p.propertyBinder.bindSlider (unit, edited, 0.25f, { 0.0, 1.0 }, slider);

    // The two values a save may hold: the last edit's or the one before.
    {
        juce::MemoryBlock chunk;
        p.getStateInformation (chunk);
        const auto [a, b] = savedPair (chunk);
        ASSERT_DOUBLE_EQ ((double) a, 0.25) << "the edited unit does not reach the saved state";
        ASSERT_DOUBLE_EQ ((double) b, 0.25) << "the following property does not reach the saved state";
    }

    std::atomic<bool> stop { false };
    std::atomic<int> saves { 0 }, torn { 0 }, unreadable { 0 }, foreign { 0 };

    // A host saving on its own thread, the message-manager lock not held.
    std::thread host ([&]
    {
        while (! stop.load())
        {
            juce::MemoryBlock chunk;
            p.getStateInformation (chunk);
            const auto [a, b] = savedPair (chunk);
            if (a.isVoid() || b.isVoid())
                ++unreadable;
            else if ((double) a != (double) b)
                ++torn;
            else if ((double) a != 0.25 && (double) a != 0.75)
                ++foreign;
            ++saves;
        }
    });

    // Edits through the binder, as the widget makes them, for as many saves
    // as it takes (counted, not timed): each one flips the value.
    int edits = 0;
    while (edits < 2000 || saves.load() < 200)
    {
        slider.setValue (edits % 2 == 0 ? 0.75 : 0.25, juce::sendNotificationSync);
        ++edits;
        if (edits % 64 == 0)
            nqtest::runMessageLoopFor (1);
    }

    stop = true;
    host.join();
    unit.removeListener (&follow);

    EXPECT_EQ (unreadable.load(), 0);
    EXPECT_EQ (torn.load(), 0) << "of " << saves.load() << " saves, some caught an edit halfway";
    EXPECT_EQ (foreign.load(), 0);
    EXPECT_TRUE (p.undoManager.canUndo()) << "the edits went past the undo manager";
}

// JUCE builds an editor while holding the lock that getActiveEditor takes,
// and the editor's controls take the instance's guard as they bind. A host
// thread's load, which tells an open editor to follow it, must not ask for
// the editor while it holds the guard: the two threads would each wait for
// the other's lock for good. A deadlock ends the process after a generous
// limit (nothing else could end it).
TEST (EditorEditGuard, EditorsOpenWhileAHostThreadLoadsStatesWithoutADeadlock)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    p.setRateAndBufferSizeDetails (48000.0, 256);
    p.prepareToPlay (48000.0, 256);

    const auto defaultChunk = nqtest::chunkOf (p);
    const auto otherChunk = []
    {
        auto other = std::make_unique<NQVantorAudioProcessor>();
        other->fxMainTree.setProperty ("F_Z0_b0", "FX:10 80", nullptr);
        other->setPresetName ("Other");
        return nqtest::chunkOf (*other);
    }();

    std::mutex doneLock;
    std::condition_variable doneSignal;
    bool done = false;
    std::thread watchdog ([&]
    {
        std::unique_lock<std::mutex> lock (doneLock);
        if (! doneSignal.wait_for (lock, std::chrono::minutes (4), [&] { return done; }))
        {
            std::fprintf (stderr, "An editor being opened and a host thread's load deadlocked\n");
            std::_Exit (3);
        }
    });

    std::atomic<bool> stop { false };
    std::atomic<int> loads { 0 };
    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& chunk = i % 2 == 0 ? otherChunk : defaultChunk;
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            ++loads;
        }
    });

    // Opens counted, not timed: every open overlaps some of the host's loads.
    for (int opens = 0; opens < 6 || loads.load() < 20; ++opens)
    {
        auto editor = nqtest::openEditorOnScreen (p);
        if (editor == nullptr)
        {
            ADD_FAILURE() << "no editor";
            break;
        }
        nqtest::runMessageLoopFor (20);
        editor.reset();
    }

    stop = true;
    host.join();
    {
        const std::lock_guard<std::mutex> lock (doneLock);
        done = true;
    }
    doneSignal.notify_one();
    watchdog.join();

    EXPECT_GE (loads.load(), 20);
}
