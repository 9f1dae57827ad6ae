#include "engine/dsp/FastPow.h"
#include "engine/effects/dynamics/NqCompEngine.h"
#include "engine/effects/dynamics/NqEnvShaperEngine.h"
#include "engine/effects/dynamics/NqGateEngine.h"

#include "../DynamicsEngineRig.h"
#include "support/AllocationCounter.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

using nqtest::DynamicsRig;
using nqtest::toDb;

namespace
{
    constexpr int compType = 27, gateType = 28, shaperType = 29;

    // Threshold knob for a threshold in dB (dB = 66 x^0.7 - 60).
    float compThresholdKnob (float db) { return std::pow ((db + 60.0f) / 66.0f, 1.0f / 0.7f); }

    // Ratio knob for a ratio (R = 1 + 9 (20^x - 1) / 19, through the same curve table).
    float compRatioKnob (float ratio)
    {
        return std::log (1.0f + 19.0f * (ratio - 1.0f) / 9.0f) / std::log (20.0f);
    }

    void switchOffModulation (FxModSlot& slot, float value)
    {
        slot.value = value;
    }

    // FNV-1a over the bits of every value handed in.
    struct OutputHash
    {
        void add (float value) noexcept
        {
            const auto bits = nqtest::bitsOf (value);
            for (int byte = 0; byte < 4; ++byte)
            {
                hash ^= (bits >> (8 * byte)) & 0xffu;
                hash *= 1099511628211ull;
            }
        }

        std::uint64_t hash = 1469598103934665603ull;
    };

    // A dynamics processor (NqCompressor or NqGate) through a programme of
    // noise that drops from loud to quiet and back while setSettings moves
    // its settings, at several block sizes and channel counts: the hash of
    // every output sample and of what observe gives after each block.
    template <typename Processor>
    std::uint64_t hashProgramme (const std::function<void (Processor&, double seconds, bool first)>& setSettings,
                                 const std::function<void (const Processor&, OutputHash&)>& observe)
    {
        OutputHash out;
        for (const auto& [blockSize, channels] :
             { std::pair{ 32, 2 }, std::pair{ 100, 2 }, std::pair{ 512, 2 }, std::pair{ 64, 1 }, std::pair{ 48, 3 } })
        {
            Processor processor;
            processor.prepare ({ 48000.0, (juce::uint32) blockSize, (juce::uint32) channels });
            juce::AudioBuffer<float> buffer (channels, blockSize);
            juce::Random random (11);
            long position = 0;

            for (int b = 0; b < 96000 / blockSize; ++b)
            {
                setSettings (processor, (double) b * blockSize / 48000.0, b == 0);
                for (int i = 0; i < blockSize; ++i, ++position)
                {
                    const auto loud = (position / 3000) % 3 != 2;
                    for (int ch = 0; ch < channels; ++ch)
                        buffer.setSample (ch, i, (loud ? 0.8f : 0.01f) * (2.0f * random.nextFloat() - 1.0f));
                }

                juce::dsp::AudioBlock<float> block (buffer);
                processor.process (juce::dsp::ProcessContextReplacing<float> (block));
                for (int ch = 0; ch < channels; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        out.add (buffer.getSample (ch, i));
                observe (processor, out);
            }
        }
        return out.hash;
    }
} // namespace

TEST (FastPow, MatchesTheLibraryOverTheGainRange)
{
    double worstLog = 0.0, worstExp = 0.0, worstPow = 0.0;
    for (int i = 0; i <= 20000; ++i)
    {
        const auto x = std::pow (10.0f, -8.0f + 10.0f * (float) i / 20000.0f); // 1e-8 .. 100
        worstLog = std::max (worstLog, (double) std::abs (fastpow::log2 (x) - std::log2 (x)));

        const auto e = -40.0f + 50.0f * (float) i / 20000.0f;
        worstExp = std::max (worstExp, std::abs ((double) fastpow::exp2 (e) / std::exp2 ((double) e) - 1.0));

        const auto p = -0.9f * (float) i / 20000.0f;
        worstPow = std::max (worstPow, std::abs ((double) fastpow::pow (x, p) / std::pow ((double) x, (double) p) - 1.0));
    }
    EXPECT_LT (worstLog, 1.0e-4);
    EXPECT_LT (worstExp, 1.0e-5);
    EXPECT_LT (worstPow, 2.0e-3); // 2^(p log2 x) with |p log2 x| up to about 24
}

TEST (NqCompressor, RatioAndAutoMakeupValues)
{
    NqCompressor comp;
    struct Case
    {
        float knob, ratio;
    };
    for (const auto& c : { Case{ 0.0f, 1.0f }, Case{ 1.0f, 1.0f + 9.0f * 0.99896f }, Case{ 0.552f, 3.0f } })
        EXPECT_NEAR (comp.ratioFromKnob (c.knob), c.ratio, 0.06f) << c.knob;

    struct MakeupCase
    {
        float ratio, threshold, k;
    };
    for (const auto& c : { MakeupCase{ 4.0f, 0.1f, 3.75f }, MakeupCase{ 1.0f, 1.0f, 1.0f },
                           MakeupCase{ 10.0f, 0.001f, 100.0f }, MakeupCase{ 2.0f, 0.05f, 5.0f } })
        EXPECT_NEAR (NqCompEngine::autoMakeup (c.ratio, c.threshold), c.k, 1.0e-4f) << c.ratio << " " << c.threshold;

    // The record's defaults: about 0 dB, 3:1, 16 ms attack, 173 ms release.
    EXPECT_NEAR (NqCompressor::thresholdDb (0.8728f), 0.0f, 0.1f);
    EXPECT_NEAR (comp.attackMsFromKnob (0.15f), 16.0f, 0.5f);
    EXPECT_NEAR (comp.releaseMsFromKnob (0.43f), 173.0f, 1.5f);
}

// A -10 dBFS sine against a -20 dB threshold at 4:1 settles 7.5 dB down
// (10 dB over the threshold leaves 2.5 dB); with auto makeup the gain stage
// adds 0.5 (1 - 1/4) / 0.1 = 3.75.
TEST (NqCompEngine, StaticCurveOnMinusTenDbSine)
{
    struct Case
    {
        float thresholdDb, ratio;
        bool autoMakeup;
        double expectedDb;
    };
    for (const auto& c : { Case{ -20.0f, 4.0f, false, -7.5 }, Case{ -20.0f, 4.0f, true, -7.5 + toDb (3.75) },
                           Case{ -30.0f, 2.0f, false, -10.0 }, Case{ -5.0f, 8.0f, false, 0.0 },
                           Case{ -20.0f, 1.0f, false, 0.0 } })
    {
        DynamicsRig rig (compType);
        auto& record = rig.fx.compParams;
        switchOffModulation (record.threshold, compThresholdKnob (c.thresholdDb));
        switchOffModulation (record.ratio, compRatioKnob (c.ratio));
        record.autoMakeup = c.autoMakeup;
        rig.engine->reset();

        const auto amplitude = (float) juce::Decibels::decibelsToGain (-10.0);
        const auto out = rig.run (1.5, [&] (int, long n) { return nqtest::sine (1000.0, rig.rate, n, amplitude); });
        const auto from = (size_t) (1.0 * rig.rate);
        const auto gainDb = toDb (nqtest::rms (out[0], from, out[0].size()) / (amplitude / std::sqrt (2.0)));
        EXPECT_NEAR (gainDb, c.expectedDb, 0.3) << c.thresholdDb << " dB, " << c.ratio << ":1";
        EXPECT_NEAR (nqtest::rms (out[1], from, out[1].size()), nqtest::rms (out[0], from, out[0].size()), 1.0e-6);

        // The panel's meter: one level per block, and the reduction.
        float levels[DynamicsMeter::capacity];
        const auto count = record.meter.readLevels (levels, DynamicsMeter::capacity);
        EXPECT_EQ (count, (int) std::ceil (1.5 * rig.rate / rig.blockSize));
        EXPECT_NEAR (levels[count - 1], 0.65f * amplitude, 0.01f);
        EXPECT_NEAR (toDb (1.0 - record.meter.getReduction()), c.expectedDb - (c.autoMakeup ? toDb (3.75) : 0.0), 0.5);
    }
}

// A negative peak on one channel is as loud as a positive one.
TEST (NqCompressor, DetectsTheLouderMagnitudeOfEitherChannel)
{
    NqCompressor comp;
    comp.prepare ({ 48000.0, 256, 2 });
    comp.setParameters (compThresholdKnob (-20.0f), compRatioKnob (10.0f), 0.0f, 0.5f);
    comp.reset();

    juce::AudioBuffer<float> buffer (2, 256);
    for (int b = 0; b < 40; ++b)
    {
        for (int i = 0; i < 256; ++i)
        {
            buffer.setSample (0, i, -0.9f); // loud, negative
            buffer.setSample (1, i, 0.01f);
        }
        juce::dsp::AudioBlock<float> block (buffer);
        comp.process (juce::dsp::ProcessContextReplacing<float> (block));
    }

    EXPECT_NEAR (comp.getBlockPeak(), 0.9f, 1.0e-6f);
    // 0.9 is 19.1 dB over the threshold; at 10:1 the gain is about -17.2 dB.
    EXPECT_NEAR (toDb (comp.getGainState()), -17.2, 0.3);
}

TEST (NqCompEngine, PowerOffGoesDryWithoutResettingTheCompressor)
{
    DynamicsRig rig (compType);
    auto& record = rig.fx.compParams;
    record.threshold.value = compThresholdKnob (-30.0f);
    rig.engine->reset();
    const auto tone = [&] (int, long n) { return nqtest::sine (500.0, rig.rate, n, 0.5f); };
    rig.run (0.5, tone);
    auto* engine = dynamic_cast<NqCompEngine*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);
    const auto gainBefore = engine->getUnit().getGainState();
    EXPECT_LT (gainBefore, 0.5f);

    record.power = false;
    const auto off = rig.run (0.5, tone);
    EXPECT_NEAR (nqtest::rms (off[0], 12000, off[0].size()), 0.5 / std::sqrt (2.0), 1.0e-3); // dry

    record.power = true;
    rig.run (256.0 / rig.rate, tone);
    EXPECT_LT (engine->getUnit().getGainState(), 0.5f); // carried on, no reset to gain 1
}

TEST (NqGate, DepthZeroNeverAttenuates)
{
    for (const float level : { 0.0f, 1.0e-4f, 0.01f, 0.5f })
    {
        DynamicsRig rig (gateType);
        rig.fx.gateParams.ratio.value = 0.0f;
        rig.engine->reset();
        const auto out = rig.run (0.3, [&] (int, long n) { return nqtest::sine (300.0, rig.rate, n, level); });
        for (size_t i = 0; i < out[0].size(); ++i)
            ASSERT_FLOAT_EQ (out[0][i], nqtest::sine (300.0, rig.rate, (long) i, level)) << level << " at " << i;
    }
}

// A steady -40 dBFS signal under the -30 dB threshold closes the gate to
// its depth at the attack time (JUCE's ballistics: 1 - e^(-2 pi) of the way
// at the set time, 1 - 1/e at a 2 pi-th of it); a loud signal reopens it
// with the release time.
TEST (NqGate, TimingOnMinusFortyDbSignal)
{
    constexpr double fs = 48000.0;
    NqGate gate;
    gate.prepare ({ fs, 64, 2 });
    const float attackKnob = 0.5f, releaseKnob = 0.3f;
    gate.setParameters (0.5f, 0.5f, attackKnob, releaseKnob);
    const auto depth = gate.getDepthDb();
    EXPECT_NEAR (depth, -14.8f, 0.1f);
    const auto attackMs = NqGate::timeMs (attackKnob, 1000.0f);
    const auto releaseMs = NqGate::timeMs (releaseKnob, 3000.0f);

    std::vector<float> gains;
    const auto runLevel = [&] (float level, double seconds)
    {
        juce::AudioBuffer<float> buffer (2, 64);
        for (int b = 0; b < (int) (seconds * fs / 64); ++b)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), level, 64);
            juce::dsp::AudioBlock<float> block (buffer);
            gate.process (juce::dsp::ProcessContextReplacing<float> (block));
            for (int i = 0; i < 64; ++i)
                gains.push_back (buffer.getSample (0, i) / level);
        }
    };

    runLevel (0.01f, 1.0); // -40 dBFS DC: the RMS detector reads 0.01 < 0.0316
    const auto at = [&] (double ms) { return toDb (gains[(size_t) (ms * fs / 1000.0)]); };
    EXPECT_NEAR (at (attackMs / juce::MathConstants<double>::twoPi), depth * (1.0 - std::exp (-1.0)), 0.15);
    EXPECT_NEAR (at (attackMs), depth * (1.0 - std::exp (-juce::MathConstants<double>::twoPi)), 0.05);
    EXPECT_NEAR (at (900.0), depth, 1.0e-3);

    gains.clear();
    runLevel (0.5f, 3.0); // opens: the detector crosses the threshold within a fraction of a ms
    EXPECT_NEAR (at (releaseMs / juce::MathConstants<double>::twoPi), depth / std::exp (1.0), 0.3);
    EXPECT_GT (at (releaseMs), -0.05);
}

TEST (NqGate, DepthKnobOneClosesFully)
{
    NqGate gate;
    gate.prepare ({ 48000.0, 256, 2 });
    gate.setParameters (0.5f, 1.0f, 0.0f, 0.5f);
    EXPECT_EQ (gate.getDepthDb(), -100.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int b = 0; b < 40; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.001f, 256);
        juce::dsp::AudioBlock<float> block (buffer);
        gate.process (juce::dsp::ProcessContextReplacing<float> (block));
    }
    EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f);
}

TEST (NqGateEngine, MetersAndPowerCrossfadeWithoutAllocating)
{
    DynamicsRig rig (gateType);
    auto& record = rig.fx.gateParams;
    const auto quiet = [&] (int, long n) { return nqtest::sine (200.0, rig.rate, n, 0.01f); };
    rig.run (0.5, quiet);

    float levels[DynamicsMeter::capacity];
    const auto count = record.meter.readLevels (levels, DynamicsMeter::capacity);
    ASSERT_GT (count, 0);
    EXPECT_NEAR (levels[count - 1], 0.01f / std::sqrt (2.0f), 0.002f); // RMS of the louder channel
    EXPECT_NEAR (toDb (1.0 - record.meter.getReduction()), -14.8, 0.2);
    EXPECT_EQ (record.meter.readLevels (levels, DynamicsMeter::capacity), 0); // drained

    // Power off: 8 ms to the dry signal, no allocation on the way.
    record.power = false;
    juce::AudioBuffer<float> buffer (2, rig.blockSize);
    std::size_t allocations = 0;
    for (int b = 0; b < 20; ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rig.blockSize; ++i)
                buffer.setSample (ch, i, quiet (ch, b * rig.blockSize + i));
        juce::dsp::AudioBlock<float> block (buffer);
        {
            nqtest::ScopedAllocationCounter counter;
            rig.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            allocations += counter.getCount();
        }
        if (b >= 2)
            for (int i = 0; i < rig.blockSize; ++i)
                ASSERT_NEAR (buffer.getSample (0, i), quiet (0, b * rig.blockSize + i), 1.0e-6f) << b;
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (NqEnvShaper, NeutralKnobsGiveTheInputTimesOnePointOne)
{
    DynamicsRig rig (shaperType);
    rig.fx.envShaperParams.mix.value = 1.0f;
    const auto drum = [&] (int ch, long n)
    {
        const auto t = (double) (n % 12000) / rig.rate;
        return (float) (std::exp (-t * 30.0) * std::sin (2.0 * juce::MathConstants<double>::pi * (ch == 0 ? 90 : 130) * t));
    };
    const auto out = rig.run (1.0, drum);
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < out[(size_t) ch].size(); ++i)
            ASSERT_NEAR (out[(size_t) ch][i], 1.1f * drum (ch, (long) i), 2.0e-6f) << ch << " at " << i;

    auto* engine = dynamic_cast<NqEnvShaperEngine*> (rig.engine.get());
    ASSERT_NE (engine, nullptr);
    const auto f = engine->getUnit().getFollowers();
    EXPECT_EQ (f.a, f.b);
    EXPECT_EQ (f.c, f.d);
}

// On repeated drum hits the attack knob raises (1) or lowers (0) the onset
// against the neutral setting, and the sustain knob the tail.
TEST (NqEnvShaper, KnobsShapeOnsetAndTail)
{
    const auto render = [] (float attack, float sustain)
    {
        DynamicsRig rig (shaperType);
        rig.fx.envShaperParams.attack.value = attack;
        rig.fx.envShaperParams.sustain.value = sustain;
        rig.engine->reset();
        return rig.run (1.0, [&] (int, long n)
                        {
                            const auto t = (double) (n % 24000) / rig.rate;
                            return (float) (0.5 * std::exp (-t * 8.0) * std::sin (2.0 * juce::MathConstants<double>::pi * 110.0 * t));
                        });
    };

    const auto onset = [] (const nqtest::Channels& c) { return nqtest::rms (c[0], 24000, 24000 + 480); };
    const auto tail = [] (const nqtest::Channels& c) { return nqtest::rms (c[0], 24000 + 9600, 48000); };
    const auto neutral = render (0.5f, 0.5f);
    EXPECT_GT (onset (render (1.0f, 0.5f)), 1.05 * onset (neutral));
    EXPECT_LT (onset (render (0.0f, 0.5f)), 0.95 * onset (neutral));
    EXPECT_GT (tail (render (0.5f, 1.0f)), 1.05 * tail (neutral));
    EXPECT_LT (tail (render (0.5f, 0.0f)), 0.95 * tail (neutral));
}

TEST (DynamicsEngines, SilenceStaysSilentAndLoudInputStaysBounded)
{
    for (const int type : { compType, gateType, shaperType })
    {
        DynamicsRig rig (type);
        const auto silent = rig.run (0.5, [] (int, long) { return 0.0f; });
        EXPECT_EQ (nqtest::peak (silent[0]), 0.0) << type;

        juce::Random random (7);
        const auto loud = rig.run (0.5, [&] (int, long) { return 16.0f * (2.0f * random.nextFloat() - 1.0f); });
        EXPECT_TRUE (nqtest::allFinite (loud)) << type;
        EXPECT_LT (nqtest::peak (loud[0]), 16.0 * 4.0) << type;
    }
}

// The compressor's and the gate's outputs and meter values for a programme
// that moves their settings hash to what they gave before their settings
// were cached and the gate's curve moved to a pass of its own: speed work
// that changed nothing of the sound. A change of the sound on purpose
// re-baselines the value printed on failure.
TEST (NqCompressor, OutputStaysBitExactForAProgrammeThatMovesEverySetting)
{
    const auto hash = hashProgramme<NqCompressor> (
        [] (NqCompressor& comp, double t, bool first)
        {
            const auto stage = (int) (t / 0.25);
            comp.setParameters (stage % 2 == 0 ? 0.3f : 0.6f, stage % 3 == 0 ? 0.8f : 0.2f, t < 1.0 ? 0.1f : 0.5f,
                                stage % 4 < 2 ? 0.3f : 0.7f);
            if (first)
                comp.snapParameters();
        },
        [] (const NqCompressor& comp, OutputHash& out)
        {
            out.add (comp.getBlockPeak());
            out.add (comp.getMinimumReduction());
            out.add (comp.getGainState());
        });
    EXPECT_EQ (hash, 4033676797032359153ull) << "hash " << hash;
}

TEST (NqGate, OutputStaysBitExactForAProgrammeThatMovesEverySetting)
{
    const auto hash = hashProgramme<NqGate> (
        [] (NqGate& gate, double t, bool)
        {
            const auto stage = (int) (t / 0.25);
            // Thresholds between the quiet and the loud part, depths from
            // none through partial to fully closed, attack and release moving.
            const float depths[] = { 0.0f, 0.3f, 1.0f, 0.7f };
            gate.setParameters (stage % 2 == 0 ? 0.5f : 0.7f, depths[stage % 4], t < 1.0 ? 0.05f : 0.4f,
                                stage % 3 == 0 ? 0.2f : 0.6f);
        },
        [] (const NqGate& gate, OutputHash& out)
        {
            out.add (gate.getDetectorMaximum());
            out.add (gate.getMeterGain());
            out.add (gate.getThresholdGain());
            out.add (gate.getDepthDb());
        });
    EXPECT_EQ (hash, 1516505942820511086ull) << "hash " << hash;
}
