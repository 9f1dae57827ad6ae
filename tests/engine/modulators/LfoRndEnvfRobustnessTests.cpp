/*
 * Feeds the LFO, RND and ENVF engines extreme and out-of-range settings, then checks them inside a
 * running processor. The first two tests build a bare engine in a rig, write its data directly and
 * collect one channel block by block. The other two need a full processor, where the module list
 * set on the state tree becomes engines only while the message loop and audio blocks take turns.
 * Knob values, channels and allocations are looked at after that wait.
 */
#include "engine/MainEngine.h"
#include "engine/ModulationSlotEvaluation.h"
#include "shared/ModSourceId.h"
#include "engine/CurveTables.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using nqtest::ModulatorEngineRig;

namespace
{
    constexpr float inf = std::numeric_limits<float>::infinity();

    // Every rate and rate-like field of the three kinds set from one case.
    struct Extremes
    {
        float tempo;
        double position;
        bool sync, playing;
        float rateKnob, division;
    };

    // Writes the LFO and RND units alike, whichever engine the rig holds, so one call serves all
    // three kinds. The rig's engine already exists at this point and picks the values up from the
    // shared data when it processes.
    void applyExtremes (ModulatorEngineRig& rig, const Extremes& e)
    {
        rig.gate->tempo = e.tempo;
        rig.gate->hostPosition = e.position;
        rig.gate->hostPlaying = e.playing;

        auto& lfo = rig.mod->lfoUnits[0];
        auto& rnd = rig.mod->rndUnits[0];
        lfo.tempoSync = rnd.tempoSync = e.sync;
        lfo.freeRate.value = rnd.freeRate.value = e.rateKnob;
        lfo.syncDivision.value = rnd.syncDivision.value = e.division;
        lfo.smooth.value = rnd.smooth.value = 0.5f;
        rnd.glide = true;
        rig.mod->envfUnits[0].inputGain.value = 1.0f;
    }

    // Copies the channel after each block, because the next one overwrites the buffer from index
    // 0. The last block is shortened to fit: 48000 samples in blocks of 512 make 93 full blocks
    // and one of 384. The block size must not exceed the size the rig was built with.
    std::vector<float> renderChannel (ModulatorEngineRig& rig, int channel, int numSamples, int blockSize)
    {
        std::vector<float> out;
        for (int done = 0; done < numSamples; done += blockSize)
        {
            const auto n = std::min (blockSize, numSamples - done);
            rig.process (n);
            for (int i = 0; i < n; ++i)
                out.push_back (rig.sample (channel, i));
        }
        return out;
    }
} // namespace

TEST (LfoRndEnvfEngines, ExtremeRatesTemposAndSampleRatesGiveFiniteChannels)
{
    // Ten cases at four sample rates for three kinds make 120 rigs. The last case passes NaN,
    // which a plain min/max clamp may let through, so it tests more than the infinite and huge
    // values do.
    const Extremes extremes[] = {
        { 120.0f, 0.0, false, true, 0.0f, 8.0f },           { 120.0f, 0.0, true, true, 1.0f, 14.0f },
        { 0.0f, -1.0, true, false, 0.0f, 0.0f },            { 1.0e6f, 12.5, true, true, 1.0f, 14.0f },
        { std::numeric_limits<float>::max(), 3.0, true, true, 0.5f, 13.0f },
        { inf, 1.0e30, true, true, 0.5f, 9.0f },            { 120.0f, 1.0e12, false, true, 1.0f, 8.0f },
        { 120.0f, 1.0e300, true, true, 1.0f, 1.0e9f },      { 60.0f, 2.0, true, true, 0.3f, -1.0e9f },
        { 120.0f, 2.0, true, true, std::nanf (""), std::nanf ("") },
    };

    for (const auto sampleRate : { 22050.0, 44100.0, 96000.0, 192000.0 })
        for (const auto typeId : { ModSourceId::lfoFirst, ModSourceId::rndFirst, ModSourceId::envfFirst })
            for (const auto& e : extremes)
            {
                ModulatorEngineRig rig (typeId, sampleRate, 512);
                applyExtremes (rig, e);
                juce::Random noise (3);
                // The noise spans -4 to 4, well past full scale, on the first channel; the second
                // stays cleared. It is written once, and the 16 blocks all run over this same
                // buffer.
                for (int i = 0; i < rig.audio.getNumSamples(); ++i)
                    rig.audio.setSample (0, i, noise.nextFloat() * 8.0f - 4.0f);

                const auto out = renderChannel (rig, typeId, 8192, 512);
                // Searching for the first bad sample gives one report per case, with its index,
                // and lets the remaining cases run.
                const auto bad = std::find_if (out.begin(), out.end(), [] (float v) { return ! std::isfinite (v); });
                EXPECT_EQ (bad, out.end()) << "type " << typeId << " at " << sampleRate << " Hz, tempo " << e.tempo
                                           << ", division " << e.division << ", sample " << (bad - out.begin());
            }
}

// Indexes from a damaged state play as the nearest entry of their table.
TEST (LfoRndEnvfEngines, StoredIndexesOutsideTheirTablesActAsTheNearestEntry)
{
    struct Case
    {
        // The same... fields hold the in-range setting that the damaged one must behave like:
        // waveform 99 is compared with 7, and division 1e9 with 13.
        int typeId;
        int waveform, kind;
        float division;
        int sameWaveform, sameKind;
        float sameDivision;
    };

    const Case cases[] = {
        { ModSourceId::lfoFirst, 99, 0, 8.0f, 7, 0, 8.0f },
        { ModSourceId::lfoFirst, -4, 0, 8.0f, 0, 0, 8.0f },
        { ModSourceId::lfoFirst, 2, -7, 9.0f, 2, 0, 9.0f },
        { ModSourceId::lfoFirst, 2, 0, 1.0e9f, 2, 0, 13.0f },
        { ModSourceId::rndFirst, 0, -3, 40.0f, 0, 0, 13.0f },
        { ModSourceId::rndFirst, 0, 9, 12.0f, 0, 0, 12.0f },
    };

    const auto runWith = [] (int typeId, int waveform, int kind, float division, int track)
    {
        ModulatorEngineRig rig (typeId, 48000.0, 512);
        auto& lfo = rig.mod->lfoUnits[0];
        auto& rnd = rig.mod->rndUnits[0];
        lfo.waveform = waveform;
        lfo.tempoSync = rnd.tempoSync = true;
        lfo.syncKind = rnd.syncKind = kind;
        lfo.syncDivision.value = rnd.syncDivision.value = division;
        lfo.ctrlSeqTrack = rnd.ctrlSeqTrack = track;
        rig.gate->seqOn = true;
        rig.gate->tempo = 30.0f; // 1/64 notes run at 8 Hz
        // One second of output, long enough for several cycles at the rates used here, so that the
        // spacing of changes can be measured.
        return renderChannel (rig, typeId, 48000, 512);
    };

    // Where a value drops or changes: the rate shows there, whatever the
    // first block's phase or the random values.
    const auto changes = [] (const std::vector<float>& out, bool drops)
    {
        // Each index is the first sample after the change. A fall of more than 0.5 between
        // neighbours is a ramp wrapping, as its ordinary steps are far smaller; the random output
        // is expected to hold its value between steps, so there a plain inequality is enough.
        std::vector<size_t> at;
        for (size_t i = 1; i < out.size(); ++i)
            if (drops ? out[i] < out[i - 1] - 0.5f : out[i] != out[i - 1])
                at.push_back (i);
        return at;
    };

    for (const auto& c : cases)
    {
        // The track index is damaged as well, 99 against 0, in every case.
        const auto damaged = runWith (c.typeId, c.waveform, c.kind, c.division, 99);
        const auto sound = runWith (c.typeId, c.sameWaveform, c.sameKind, c.sameDivision, 0);
        const auto what = "waveform " + std::to_string (c.waveform) + ", kind " + std::to_string (c.kind)
                          + ", division " + std::to_string (c.division);

        // With the division unchanged, both LFO runs start alike and must match sample for sample.
        // The remaining cases compare only their rate.
        if (c.division == c.sameDivision && c.typeId == ModSourceId::lfoFirst)
        {
            EXPECT_EQ (damaged, sound) << what;
            continue;
        }

        // The rate: spacing of the LFO's ramp wraps or of the random steps.
        const auto a = changes (damaged, c.typeId == ModSourceId::lfoFirst);
        const auto b = changes (sound, c.typeId == ModSourceId::lfoFirst);
        // Three changes are the least that leave a full period between a[1] and the last one.
        ASSERT_GE (a.size(), 3u) << what;
        ASSERT_EQ (a.size(), b.size()) << what;
        // The first change depends on the starting phase, so measuring begins at the second. Eight
        // changes 6000 samples apart would span six periods, 36000 samples, and the tolerance of 2
        // applies to that whole span.
        EXPECT_NEAR ((double) (a.back() - a[1]), (double) (b.back() - b[1]), 2.0) << what;
    }
}

//==============================================================================
namespace
{
    // Owns a prepared processor with its buffers. Construction can time out, so check ready before
    // using it.
    struct RunningProcessor
    {
        RunningProcessor (double rate, int blockSize) : blockSize (blockSize)
        {
            p.setRateAndBufferSizeDetails (rate, blockSize);
            p.prepareToPlay (rate, blockSize);
            ready = nqtest::runMessageLoopUntil ([this] { return p.isReadyToProcess(); }, 2000);
        }

        // Sets the module list and waits until the rack has built its engines.
        bool useModules (const juce::String& list, int expectedEngines)
        {
            p.modMainTree.setProperty ("M_Z0_b0", list, nullptr);
            auto& handler = p.getMainEngine().getModEngineHandler();
            // Tries at most 200 rounds, each letting the message loop run before a block is
            // processed. Only the number of engines is compared: if it already matches, no block
            // is processed.
            for (int i = 0; i < 200 && handler.getNumEngines() != expectedEngines; ++i)
            {
                nqtest::runMessageLoopFor (5);
                processOne();
            }
            return handler.getNumEngines() == expectedEngines;
        }

        void processOne()
        {
            for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, noise.nextFloat() - 0.5f);
            p.processBlock (buffer, midi);
        }

        juce::ValueTree unit (const juce::ValueTree& parent, const juce::String& prefix)
        {
            // The copy refers to the same underlying node as the parent, so a child created
            // through it appears in the processor's own tree.
            auto tree = parent;
            return tree.getOrCreateChildWithName (prefix, nullptr);
        }

        // Members are initialised in declaration order: p needs owner, and buffer needs blockSize,
        // so keep them in this sequence.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *owner;
        int blockSize;
        bool ready = false;
        juce::AudioBuffer<float> buffer { 3, blockSize };
        juce::MidiBuffer midi;
        juce::Random noise { 5 };
    };
} // namespace

// An LFO row on an effect knob moves the value the effect reads, only while
// the LFO is in the module list.
TEST (LfoRndEnvfEngines, ModuleListLfoMovesAKnobThatReadsIt)
{
    struct Case
    {
        const char* moduleList;
        int engines;
        bool moves;
    };

    for (const auto& c : { Case { "MOD:10", 1, true }, Case { "MOD:", 0, false } })
    {
        RunningProcessor r (48000.0, 256);
        ASSERT_TRUE (r.ready);

        auto lfo = r.unit (r.p.modMainTree, "M_A0_");
        lfo.setProperty ("M_A0_k0", 1.0, nullptr); // 20 Hz
        auto chorus = r.unit (r.p.fxMainTree, "F_C0_");
        chorus.setProperty ("F_C0_c0", 0.5, nullptr);
        chorus.setProperty ("F_C0_c1", 1, nullptr); // row 1: LFO 1
        chorus.setProperty ("F_C0_c2", 1.0, nullptr);
        ASSERT_TRUE (r.useModules (c.moduleList, c.engines)) << c.moduleList;

        juce::SharedResourcePointer<SharedFxCurveTables> tables;
        const auto& slot = r.p.fxData.chorusParams.rate;
        // The limits start reversed so that the first block sets both.
        float lo = 1.0f, hi = 0.0f;
        for (int block = 0; block < 40; ++block) // 0.2 s: four LFO cycles
        {
            r.processOne();
            // The knob is worked out once per block. A 20 Hz cycle lasts 2400 samples at 48 kHz,
            // so blocks of 256 give about nine readings per cycle. Base 0.5 plus full modulation
            // would pass 1, hence the clamp.
            const auto knob = juce::jlimit (0.0f, 1.0f,
                                            slot.value + evaluateModulationSlot (*tables, r.p.getModulationBlock(), slot,
                                                                                 r.blockSize, 128, 1, 0));
            lo = std::min (lo, knob);
            hi = std::max (hi, knob);
        }

        if (c.moves)
        {
            EXPECT_LT (lo, 0.55f) << c.moduleList;
            EXPECT_GT (hi, 1.0f - 1e-3f) << c.moduleList;
        }
        else
        {
            // The row is still set, but without an LFO engine it must add exactly zero, so no
            // tolerance is allowed.
            EXPECT_EQ (lo, 0.5f);
            EXPECT_EQ (hi, 0.5f);
        }
    }
}

TEST (LfoRndEnvfEngines, ProcessorWithAllThreeKindsDoesNotAllocate)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    for (const auto& setup : { std::pair<double, int> { 48000.0, 512 }, { 44100.0, 64 }, { 96000.0, 1 } })
    {
        RunningProcessor r (setup.first, setup.second);
        ASSERT_TRUE (r.ready);

        auto& mod = r.p.modData;
        mod.lfoUnits[1].tempoSync = true;
        mod.lfoUnits[1].smooth.value = 0.4f;
        mod.lfoUnits[0].saturate = true;
        mod.rndUnits[0].glide = true;
        mod.rndUnits[1].tempoSync = true;
        mod.rndUnits[1].freeRate.value = 1.0f;
        mod.envfUnits[1].followSidechain = true;
        mod.envfUnits[0].delay.value = 0.3f;
        // These links make one kind read another's channel, so modulated rates and levels are
        // covered by the count too.
        nqtest::modulateBy (mod.rndUnits[0].freeRate, ModSourceId::lfoFirst, 0.5f);
        nqtest::modulateBy (mod.lfoUnits[1].level, ModSourceId::envfFirst, 0.5f);
        ASSERT_TRUE (r.useModules ("MOD:10 20 90 100 130 140", 6));

        // Starts after useModules() has seen all six engines, which keeps building them out of the
        // count.
        std::size_t allocations = 0;
        for (int block = 0; block < 300; ++block)
        {
            nqtest::ScopedAllocationCounter counter;
            r.processOne();
            allocations += counter.getCount();
        }
        EXPECT_EQ (allocations, 0u) << "at " << setup.first << " Hz, block " << setup.second;

        const auto modulation = r.p.getModulationBlock();
        // These are the channels of the six listed modules: entry 10 writes channel 0, and 140
        // writes channel 13.
        for (const auto ch : { 0, 1, 8, 9, 12, 13 })
            for (int i = 0; i < setup.second; ++i)
                ASSERT_TRUE (std::isfinite (modulation.getSample (ch, i))) << "channel " << ch;
    }
}
