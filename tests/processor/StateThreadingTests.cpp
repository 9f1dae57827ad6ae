#include "engine/MainEngine.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/ProcessorTimerId.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorState.h"
#include "shared/ModSourceId.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

// Hosts load and save states from threads of their own while the message
// thread runs the processor's timers, the parameter state's flush into its
// tree and the data handlers' timers, all on the same trees and undo manager.
using nqtest::chunkOf;
using nqtest::stateText;

namespace
{
    // A state that differs from the default in every part a load rewrites:
    // parameters, the rack order, the modulation rack's module list, a unit
    // and the control sequencer's patterns.
    juce::MemoryBlock busyState()
    {
        auto p = std::make_unique<NQVantorAudioProcessor>();
        for (int row = 0; row < p->parameterIds.size(); row += 3)
        {
            const auto range = p->parameterTable.getRange (row);
            p->setParameterValue (row, range.convertFrom0to1 (0.8f));
        }
        p->fxMainTree.setProperty ("F_Z0_b0", "FX:10 80", nullptr);
        p->modMainTree.setProperty ("M_Z0_b0", "MOD:10 20 410", nullptr);
        p->modMainTree.getOrCreateChildWithName ("M_A0_", nullptr).setProperty ("M_A0_a0", 1, nullptr);
        p->trigSeqTree.getOrCreateChildWithName ("gridptrn1", nullptr).setProperty ("G_1", "1 2 3", nullptr);
        return chunkOf (*p);
    }

    // A host's audio thread: blocks of noise (main pair and sidechain) until
    // `stop` is raised, with `eachBlock` called before every block.
    template <typename EachBlock>
    void processNoiseUntil (NQVantorAudioProcessor& p, const std::atomic<bool>& stop, int blockSize,
                            EachBlock&& eachBlock)
    {
        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        juce::Random random (5);

        while (! stop.load())
        {
            for (int ch = 0; ch < 3; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            eachBlock (random);
            p.processBlock (buffer, midi);
        }
    }

    // Runs the message loop until the flag is set, so a host thread waiting
    // for the message thread always gets it.
    void pumpUntil (const std::atomic<bool>& flag)
    {
        while (! flag.load())
            nqtest::runMessageLoopFor (5);
    }
} // namespace

TEST (StateThreading, LoadsAndSavesFromAHostThreadWhileTheMessageThreadAndAudioRun)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    p.setRateAndBufferSizeDetails (48000.0, 128);
    p.prepareToPlay (48000.0, 128);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 10000));

    const auto defaultChunk = chunkOf (p);
    const auto busyChunk = busyState();

    std::atomic<bool> stop { false }, audioDone { false }, hostDone { false };
    std::atomic<int> loads { 0 }, badSaves { 0 };

    // The audio thread processes and automates a knob, as a host does.
    std::thread audio ([&]
    {
        auto* pan = p.getParameters()[2];
        processNoiseUntil (p, stop, 128, [pan] (juce::Random& random) { pan->setValueNotifyingHost (random.nextFloat()); });
        audioDone = true;
    });

    // The host's own thread loads the two states in turn and saves between.
    std::thread host ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& chunk = i % 2 == 0 ? busyChunk : defaultChunk;
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            ++loads;

            juce::MemoryBlock saved;
            p.getStateInformation (saved);
            if (juce::AudioProcessor::getXmlFromBinary (saved.getData(), (int) saved.getSize()) == nullptr)
                ++badSaves;
        }
        hostDone = true;
    });

    // The message thread meanwhile runs every timer and changes parameters
    // and trees the way the editor does, each edit under the instance's
    // guard, for as many host loads as it takes (counted, not timed, so a
    // slow machine only makes it take longer).
    juce::Random random (9);
    while (loads.load() < 12)
    {
        {
            const InstanceGuard::Callback edit (p.getInstanceGuard());
            p.setParameterValue (random.nextInt (p.parameterIds.size()), 0.0f);
            p.modMainTree.setProperty ("M_Z0_b0", random.nextBool() ? "MOD:10" : "MOD:20 30", &p.undoManager);
            p.copySequencerPattern (0, random.nextInt (12));
        }
        nqtest::runMessageLoopFor (3);
    }

    stop = true;
    pumpUntil (hostDone);
    pumpUntil (audioDone);
    host.join();
    audio.join();

    EXPECT_EQ (badSaves.load(), 0);

    // A last load from the host thread leaves exactly the loaded state.
    p.stopTimer (HostDirtyWatch); // its change marker would differ
    nqtest::runMessageLoopFor (300);
    std::atomic<bool> loaded { false };
    std::thread last ([&]
    {
        p.setStateInformation (busyChunk.getData(), (int) busyChunk.getSize());
        loaded = true;
    });
    pumpUntil (loaded);
    last.join();

    auto reference = std::make_unique<NQVantorAudioProcessor>();
    reference->setStateInformation (busyChunk.getData(), (int) busyChunk.getSize());
    EXPECT_EQ (stateText (p), stateText (*reference));
}

// A validator's parameter fuzzing: a host thread sets every parameter to
// random values and reads their texts, while a second host thread loads
// states and the audio thread processes. Every thread gets through (none
// waits for another for good), and once all is quiet the host has heard the
// stored value of every stepped parameter last, so it reads back what a
// saved state restores.
TEST (StateThreading, HostThreadsFuzzParametersWhileStatesLoadAndAudioRuns)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    p.setRateAndBufferSizeDetails (48000.0, 64);
    p.prepareToPlay (48000.0, 64);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 10000));

    const auto& parameters = p.getParameters();
    const auto numParameters = (size_t) parameters.size();

    // What the host last heard of each parameter, from whichever thread.
    struct HostView : juce::AudioProcessorListener
    {
        explicit HostView (size_t size) : heard (size) {}
        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
        {
            if (juce::isPositiveAndBelow (index, (int) heard.size()))
                heard[(size_t) index].store (value);
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        std::vector<std::atomic<float>> heard;
    } host (numParameters);
    p.addListener (&host);

    const auto defaultChunk = chunkOf (p);
    const auto busyChunk = busyState();

    std::atomic<bool> stop { false }, audioDone { false }, loaderDone { false }, fuzzDone { false };

    std::thread audio ([&]
    {
        processNoiseUntil (p, stop, 64, [] (juce::Random&) {});
        audioDone = true;
    });

    // A state the host loads is one it knows: the plug-in does not announce
    // the values the load set, and the host reads them back itself.
    std::thread loader ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            const auto& chunk = i % 2 == 0 ? busyChunk : defaultChunk;
            p.setStateInformation (chunk.getData(), (int) chunk.getSize());
            for (size_t index = 0; index < numParameters; ++index)
                host.heard[index].store (parameters[(int) index]->getValue());
        }
        loaderDone = true;
    });

    // As the validator does: five random values per parameter, each set,
    // read back and turned into text, for a few rounds.
    std::thread fuzz ([&]
    {
        juce::Random random (13);
        for (int round = 0; round < 3; ++round)
            for (auto* parameter : parameters)
                for (int i = 0; i < 5; ++i)
                {
                    const auto value = random.nextFloat();
                    parameter->setValueNotifyingHost (value);
                    parameter->getText (parameter->getValue(), 1024);
                    parameter->getCurrentValueAsText();
                }
        fuzzDone = true;
    });

    pumpUntil (fuzzDone);
    fuzz.join();
    stop = true;
    pumpUntil (loaderDone);
    pumpUntil (audioDone);
    loader.join();
    audio.join();

    // The message thread's watch announces what is still pending.
    nqtest::runMessageLoopFor (400);
    for (auto index : p.parameterTable.discreteIndices)
    {
        SCOPED_TRACE (p.parameterIds[index]);
        auto* parameter = parameters[index];
        const auto steps = parameter->getNumSteps() - 1;
        const auto stored = parameter->getValue();
        EXPECT_NEAR (stored * (float) steps, std::round (stored * (float) steps), 1.0e-4f);
        EXPECT_FLOAT_EQ (host.heard[(size_t) index].load(), stored);
    }

    p.removeListener (&host);
}

// The rack engine builders sleep while nothing changes; a state a host loads
// on its own thread after a long idle must still have its engines built and
// the dropped ones freed by the message thread, never by the audio thread.
TEST (StateThreading, AStateLoadedAfterALongIdleHasItsRacksBuiltByTheMessageThread)
{
    constexpr int blockSize = 256;
    const auto state = busyState();

    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&p] { return p.isReadyToProcess(); }, 2000));

    auto& fx = p.getMainEngine().getFxEngineHandler();
    auto& mod = p.getMainEngine().getModEngineHandler();
    const auto typesOf = [] (const auto& handler)
    {
        std::vector<int> types;
        for (int i = 0; i < handler.getNumEngines(); ++i)
            types.push_back (handler.getEngine (i)->getTypeId());
        return types;
    };

    // About half the pace of a live stream: a block of 5.3 ms per 10 ms.
    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    const auto playUntil = [&] (auto&& done, int timeoutMs)
    {
        return nqtest::runMessageLoopUntil (
            [&]
            {
                buffer.clear();
                p.processBlock (buffer, midi);
                return done();
            },
            timeoutMs);
    };

    playUntil ([] { return false; }, 400);
    ASSERT_FALSE (fx.isBuilderRunning());
    ASSERT_FALSE (mod.isBuilderRunning());
    const auto fxBefore = typesOf (fx);
    const auto modBefore = typesOf (mod);

    std::thread host ([&] { p.setStateInformation (state.getData(), (int) state.getSize()); });
    host.join();

    std::vector<int> wantedMod;
    for (const auto type : { 0, 1, 40 })
        if (ModTypeId::namesEngine (type))
            wantedMod.push_back (type);
    const std::vector<int> wantedFx{ 0, 7 };
    ASSERT_NE (fxBefore, wantedFx);
    ASSERT_NE (modBefore, wantedMod);

    EXPECT_TRUE (playUntil ([&] { return typesOf (fx) == wantedFx && typesOf (mod) == wantedMod; }, 3000));
    EXPECT_EQ (fx.getAudioThreadBuildCount() + fx.getAudioThreadFreeCount(), 0);
    EXPECT_EQ (mod.getAudioThreadBuildCount() + mod.getAudioThreadFreeCount(), 0);
    EXPECT_TRUE (
        nqtest::runMessageLoopUntil ([&] { return ! fx.isBuilderRunning() && ! mod.isBuilderRunning(); }, 2000));
}
