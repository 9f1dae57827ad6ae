#include "gui/editor/NQVantorAudioProcessorEditor.h"

#include "gui/OnScreen.h"
#include "support/LockCounter.h"
#include "processor/ProcessorTimerId.h"
#include "support/FullRacksState.h"
#include "support/ProcessorRackRig.h"

#include <atomic>
#include <thread>

using nqtest::fullRacksState;

// A musician keeps the editor open while the session plays: whatever the
// displays take from the engines, the audio thread's side of each hand-over
// must neither allocate nor wait for a lock.
TEST (ProcessorWithEditor, FullRacksPlayWithoutAllocatingOrLockingWhileTheEditorShowsThem)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    if (! nqtest::ScopedLockCounter::isCounting())
        GTEST_SKIP() << "lock counting is off under the sanitizers";

    constexpr int blockSize = 256;
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    const auto state = fullRacksState();
    ASSERT_NE (state, nullptr);
    p.loadStateFromXml (state.get(), {});
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, state->getChildByName ("fxmain")->getStringAttribute ("F_Z0_b0"),
                                               48000.0, blockSize));
    ASSERT_EQ (nqtest::rackTypes (p).size(), (size_t) FxDataHandler::numUnitTypes);

    auto editor = nqtest::openEditorOnScreen (p);
    ASSERT_NE (editor, nullptr);
    nqtest::runMessageLoopFor (300);

    std::atomic<bool> stop { false };
    std::atomic<std::size_t> blocks { 0 }, allocations { 0 }, locks { 0 };

    std::thread audio ([&] {
        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        double phase = 0.0;

        while (! stop)
        {
            for (int i = 0; i < blockSize; ++i, phase += 0.0575)
                for (int ch = 0; ch < 3; ++ch)
                    buffer.setSample (ch, i, 0.5f * (float) std::sin (phase));

            {
                nqtest::ScopedAllocationCounter allocationCounter;
                nqtest::ScopedLockCounter lockCounter;
                p.processBlock (buffer, midi);
                allocations += allocationCounter.getCount();
                locks += lockCounter.getCount();
            }
            ++blocks;
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });

    // The displays poll and repaint meanwhile, for a second and at least
    // sixty blocks however slow the machine.
    nqtest::runMessageLoopFor (1000);
    const auto enoughBlocks = nqtest::runMessageLoopUntil ([&] { return blocks.load() >= 60; }, 30000);
    stop = true;
    audio.join();

    EXPECT_TRUE (enoughBlocks);
    EXPECT_EQ (allocations.load(), 0u);
    EXPECT_EQ (locks.load(), 0u);

    editor.reset();
}

// While an editor is open the processor's host watch rides the frames of its
// window instead of a timer of its own; whichever drives it, what it watches
// (here the program name hosts read) follows within a few of its 50 ms ticks,
// and once the editor is gone the processor's own timer takes over again.
TEST (ProcessorWithEditor, TheHostWatchKeepsWatchingWithAndWithoutAnOpenEditor)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    nqtest::ignoreXErrors();

    struct Case
    {
        const char* what;
        bool editorOpen;
    };
    int round = 0;
    for (const auto& c : { Case{ "no editor", false }, Case{ "editor open", true }, Case{ "editor closed", false } })
    {
        SCOPED_TRACE (c.what);
        if (c.editorOpen)
        {
            editor.reset (p->createEditorIfNeeded());
            ASSERT_NE (editor, nullptr);
            editor->addToDesktop (0);
            editor->setVisible (true);
        }
        else
        {
            editor.reset();
        }

        EXPECT_EQ (p->isTimerRunning (HostWatch), ! c.editorOpen) << "one watch, driven once";

        const auto name = "Watched " + juce::String (++round);
        p->filterMainTree.setProperty ("presetname", name, nullptr);
        const auto start = juce::Time::getMillisecondCounterHiRes();
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p->getProgramName (0) == name; }, 2000));
        EXPECT_LT (juce::Time::getMillisecondCounterHiRes() - start, 500.0);
    }
}
