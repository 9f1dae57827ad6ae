// What each modulation effect does: delays, stage counts, control points, tempo sync.
#include "../ModEffectsTestRig.h"

#include "engine/effects/modulation/NqBbpFlangerEngine.h"
#include "engine/effects/modulation/NqFlangerEngine.h"
#include "engine/effects/modulation/NqPhaserEngine.h"
#include "engine/effects/modulation/NqTrePan.h"
#include "engine/effects/modulation/NqTrePanEngine.h"
#include "engine/effects/modulation/NqTriChorusEngine.h"
#include "engine/effects/modulation/NqVibratoEngine.h"
#include "engine/effects/common/FastTanh.h"
#include "engine/effects/common/ModDelayRing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

using namespace modfxtest;

namespace
{
    // One channel's output of a whole run, block after block.
    std::vector<float> record (EngineRig& rig, int numBlocks, const std::function<float (int, int)>& input,
                               int channel = 0)
    {
        std::vector<float> out;
        for (int b = 0; b < numBlocks; ++b)
        {
            rig.runBlock (input);
            out.insert (out.end(), rig.buffer.getReadPointer (channel),
                        rig.buffer.getReadPointer (channel) + blockSize);
        }
        return out;
    }

    int peakIndex (const std::vector<float>& x, int from, int to)
    {
        int best = from;
        for (int i = from; i < to; ++i)
            if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
                best = i;
        return best;
    }

    // Reads the record once, then resets, so every glide starts at its target.
    void settle (EngineRig& rig)
    {
        rig.runBlock ([] (int, int) { return 0.0f; });
        rig.engine->reset();
        rig.position = 0;
    }

    float fractional (double x)
    {
        return (float) (x - std::floor (x));
    }
} // namespace

TEST (FastTanh, StaysWithinItsBoundOfTheLibraryTanh)
{
    float largest = 0.0f;
    float previous = -2.0f;
    for (int i = -200000; i <= 200000; ++i)
    {
        const auto x = (float) i * 1.0e-4f;
        const auto y = fastTanh (x);
        largest = std::max (largest, std::abs (y - std::tanh (x)));
        ASSERT_GE (y, previous - 1.0e-6f) << "monotonic within float rounding, at " << x;
        ASSERT_LE (std::abs (y), 1.0f);
        previous = y;
    }
    EXPECT_LT (largest, 1.0e-4f);
    EXPECT_EQ (fastTanh (0.0f), 0.0f);
    EXPECT_NEAR (fastTanh (1.0e6f), 1.0f, 1.0e-6f);
    EXPECT_NEAR (fastTanh (-1.0e6f), -1.0f, 1.0e-6f);
}

TEST (ModDelayRing, ReadsLikeJucesLinearDelayLine)
{
    constexpr int maxDelay = 300;
    ModDelayRing ring;
    ring.prepare (2, maxDelay);
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference (maxDelay);
    reference.prepare ({ rate, 64, 2 });

    juce::Random random (7);
    for (int i = 0; i < 5000; ++i)
    {
        // Delays sweep past both ends, where both hold them to 0 .. maximum.
        const auto delay = -20.0f + 360.0f * random.nextFloat();
        for (int ch = 0; ch < 2; ++ch)
        {
            const auto x = random.nextFloat() * 2.0f - 1.0f;
            ring.write (ch, x);
            reference.pushSample (ch, x);
            reference.setDelay (delay);
            ASSERT_NEAR (ring.read (ch, delay), reference.popSample (ch), 1.0e-6f)
                << "sample " << i << ", delay " << delay;
        }
        ring.advance();
    }
}

TEST (NqVibrato, MinimumDepthIsASteadyOneMillisecondDelay)
{
    auto rig = makeRig (9);
    auto& r = rig->fx.vibratoParams;
    r.depth.value = 0.0f; // 0.0100098: a sweep of at most 0.07 ms, below the 1 ms floor
    r.rate.value = 1.0f;  // fastest sweep
    r.highPass = 0.0f;
    r.lowPass = 1.0f;
    r.gain.value = 0.5f; // 0 dB
    settle (*rig);

    // Clicks every 1000 samples, each answered 48 samples (1 ms) later, always.
    const auto out = record (*rig, 100, [] (int, int n) { return n % 1000 == 0 ? 1.0f : 0.0f; });
    for (int click = 1000; click + 1000 < (int) out.size(); click += 1000)
        ASSERT_EQ (peakIndex (out, click, click + 1000), click + 48) << "click at " << click;
}

TEST (NqFlanger, ShortestDelayIsOneMillisecondPlusThirtyOneSamples)
{
    auto rig = makeRig (10);
    auto& r = rig->fx.flangerParams;
    r.delay.value = 0.0f; // base 0.1 ms, held to 1 ms
    r.depth.value = 0.0f;
    r.rate.value = 0.0f;
    r.mode = 0; // the sine starts at its lowest point
    r.mix.value = 1.0f;
    settle (*rig);

    const auto out = record (*rig, 4, [] (int, int n) { return n == 0 ? 1.0f : 0.0f; });
    EXPECT_EQ (peakIndex (out, 5, 500), 48 + 31);
    EXPECT_FLOAT_EQ (rig->as<NqFlangerEngine>().getUnit().getBaseDelayMs(), 1.0f);
}

TEST (NqTriChorus, EachVoiceSitsAtTheBaseDelayPlusItsOffset)
{
    auto rig = makeRig (8);
    auto& r = rig->fx.triChorusParams;
    for (auto* depth : { &r.leftDepth, &r.centreDepth, &r.rightDepth })
        depth->value = 0.0f;
    r.mix.value = 1.0f;
    r.highPass = 0.0f;
    r.lowPass = 1.0f;
    settle (*rig);

    // The same click on both channels: the centre voice at 6.5 ms (312
    // samples), the left voice 23 samples before it, the right 37 after.
    const auto click = [] (int, int n) { return n == 0 ? 1.0f : 0.0f; };
    const auto left = record (*rig, 2, click, 0);
    rig->engine->reset();
    rig->position = 0;
    const auto right = record (*rig, 2, click, 1);

    EXPECT_EQ (peakIndex (left, 5, 300), 312 - 23);
    EXPECT_EQ (peakIndex (left, 300, 500), 312);
    EXPECT_EQ (peakIndex (right, 5, 330), 312);
    EXPECT_EQ (peakIndex (right, 330, 500), 312 + 37);
}

// A reset lands the band-pass flanger's glides on the settings it held; the
// settings read after it glide from there (50 ms for depth, 40 ms for the
// gain) rather than jumping, and the LFO keeps its phase.
TEST (NqBbpFlanger, SettingsReadAfterAResetGlideFromTheHeldOnes)
{
    EngineRig rig (11);
    auto& r = rig.fx.bbpFlangerParams;
    r.depth.value = 0.0f; // 0.05
    r.gain.value = 0.5f;  // 0 dB
    rig.runBlock ([] (int, int) { return 0.0f; });
    for (int b = 0; b < 20; ++b)
        rig.runBlock ([] (int, int) { return 0.0f; });

    const auto& unit = rig.as<NqBbpFlangerEngine>().getUnit();
    const auto phase = unit.getLfo().phase;
    rig.engine->reset();
    EXPECT_EQ (unit.getLfo().phase, phase);

    r.depth.value = 1.0f; // 1.0
    r.gain.value = 1.0f;  // +12 dB
    rig.runBlock ([] (int, int) { return 0.0f; });
    EXPECT_NEAR (unit.getDepthNow(), 0.05f + 0.95f * (float) blockSize / 2400.0f, 1.0e-4f);
    const auto plus12 = juce::Decibels::decibelsToGain (12.0f);
    EXPECT_NEAR (unit.getGainNow(), 1.0f + (plus12 - 1.0f) * (float) blockSize / 1920.0f, 1.0e-4f);

    for (int b = 0; b < 10; ++b)
        rig.runBlock ([] (int, int) { return 0.0f; });
    EXPECT_FLOAT_EQ (unit.getDepthNow(), 1.0f);
    EXPECT_FLOAT_EQ (unit.getGainNow(), plus12);
}

// The LFO's own glides belong to the LFO, which a reset leaves alone: a
// stereo offset halfway through its 10 ms glide carries on from where it was.
TEST (NqBbpFlanger, AResetLeavesTheLfosStereoGlideRunning)
{
    EngineRig rig (11);
    auto& r = rig.fx.bbpFlangerParams;
    r.stereo.value = 0.0f;
    for (int b = 0; b < 10; ++b)
        rig.runBlock ([] (int, int) { return 0.0f; });

    r.stereo.value = 1.0f; // one cycle, glided over 480 samples
    rig.runBlock ([] (int, int) { return 0.0f; });

    const auto& lfo = rig.as<NqBbpFlangerEngine>().getUnit().getLfo();
    const auto midway = lfo.stereoRamp.getCurrentValue();
    ASSERT_NEAR (midway, (float) blockSize / 480.0f, 0.01f);

    rig.engine->reset();
    EXPECT_EQ (lfo.stereoRamp.getCurrentValue(), midway);
    EXPECT_TRUE (lfo.stereoRamp.isSmoothing());

    rig.runBlock ([] (int, int) { return 0.0f; });
    EXPECT_FLOAT_EQ (lfo.stereoRamp.getCurrentValue(), 1.0f);
}

TEST (PhaserUnit, EngineMapsTheStageChoiceToFourToTwelveStages)
{
    struct Case
    {
        int stored, stages;
    };

    for (const auto c :
         { Case{ 0, 4 }, Case{ 1, 6 }, Case{ 2, 8 }, Case{ 3, 10 }, Case{ 4, 12 }, Case{ 9, 12 }, Case{ -3, 4 } })
    {
        auto rig = makeRig (12);
        rig->fx.phaserParams.stageChoice = c.stored;
        rig->runBlock ([] (int, int) { return 0.0f; });
        EXPECT_EQ (rig->as<NqPhaserEngine>().getUnit().getStageCount(), c.stages) << "stored " << c.stored;
    }
}

TEST (PhaserUnit, AChainOfNStagesShiftsTheToneByNTimesOneStage)
{
    // One first-order all-pass stage shifts a tone at f by -2 atan(tan(pi f/fs) / tan(pi fc/fs)).
    const double fc = 1000.0, f = 400.0;
    const auto G = (float) (std::tan (juce::MathConstants<double>::pi * fc / rate) /
                            (1.0 + std::tan (juce::MathConstants<double>::pi * fc / rate)));
    const auto stagePhase = -2.0 * std::atan (std::tan (juce::MathConstants<double>::pi * f / rate) /
                                              std::tan (juce::MathConstants<double>::pi * fc / rate));

    for (int stages = 4; stages <= 12; stages += 2)
    {
        AllpassChain chain;
        double re = 0.0, im = 0.0;
        const auto w = juce::MathConstants<double>::twoPi * f / rate;
        for (int n = 0; n < 96000; ++n)
        {
            const auto y = chain.process ((float) std::sin (w * n), G, stages);
            if (n >= 48000) // steady state: correlate with the tone
            {
                re += y * std::sin (w * n);
                im += y * std::cos (w * n);
            }
        }
        const auto measured = std::atan2 (im, re);
        const auto expected = std::remainder (stages * stagePhase, juce::MathConstants<double>::twoPi);
        EXPECT_NEAR (std::remainder (measured - expected, juce::MathConstants<double>::twoPi), 0.0, 0.01)
            << stages << " stages";
        EXPECT_NEAR (std::hypot (re, im) / 24000.0, 1.0, 0.01) << "all-pass gain, " << stages << " stages";
    }
}

TEST (PhaserUnit, TabledCoefficientsFollowTheExactOnesFromOneHundredHertzToTheTop)
{
    for (const auto sampleRate : { 22050.0, 48000.0, 192000.0 })
    {
        PhaserUnit unit;
        unit.prepare ({ sampleRate, 64, 2 });
        EXPECT_NEAR (unit.cutoffAt (0.0f), 100.0f, 1.0e-3f);
        EXPECT_NEAR (unit.cutoffAt (1.0f), std::min (12000.0f, (float) (0.49 * sampleRate)), 0.05f) << sampleRate;

        float largest = 0.0f;
        for (int i = -10; i <= 10010; ++i)
        {
            const auto u = (float) i / 10000.0f;
            largest = std::max (largest, std::abs (unit.coefficientAt (u) - unit.exactCoefficientAt (u)));
        }
        EXPECT_LT (largest, 1.0e-5f) << sampleRate;
    }
}

TEST (PhaserUnit, CutoffsMoveAtEveryFourthSampleWhateverTheBlockSize)
{
    auto rig = makeRig (12);
    rig->fx.phaserParams.rate.value = 1.0f; // 40 Hz: the coefficient moves at every control point
    rig->fx.phaserParams.depth.value = 1.0f;
    rig->runBlock ([] (int, int) { return 0.0f; }, 3);
    rig->engine->reset();
    const auto& unit = rig->as<NqPhaserEngine>().getUnit();

    // Blocks of one sample: the coefficient changes at samples 0, 4, 8 ...
    int total = 0;
    for (int n = 0; n < 64; ++n)
    {
        const auto before = unit.getCoefficient (0);
        const auto pointsBefore = unit.getControlPoints();
        rig->runBlock ([] (int, int) { return 0.0f; }, 1);
        ++total;
        const auto isPoint = n % 4 == 0;
        EXPECT_EQ (unit.getControlPoints() - pointsBefore, isPoint ? 1 : 0) << "sample " << n;
        if (! isPoint)
            EXPECT_EQ (unit.getCoefficient (0), before) << "sample " << n;
        else if (n > 0)
            EXPECT_NE (unit.getCoefficient (0), before) << "sample " << n;
    }

    // Mixed block sizes keep the four-sample spacing across block borders.
    for (const auto n : { 3, 7, 1, 64, 5, 256, 2, 13 })
    {
        rig->runBlock ([] (int, int) { return 0.0f; }, n);
        total += n;
        EXPECT_EQ (unit.getControlPoints(), (total + 3) / 4) << "after " << total << " samples";
    }
}

TEST (NqTrePan, SyncedQuarterNoteAtOneHundredTwentyBpmIsTwoHertz)
{
    struct Case
    {
        float noteLength;
        float expectedHz;
    };

    // 4 is "1/4", 0 is "4/1" (one cycle per four bars), 8 is "1/64".
    for (const auto c : { Case{ 4.0f, 2.0f }, Case{ 0.0f, 0.125f }, Case{ 8.0f, 20.0f }, Case{ 12.0f, 20.0f } })
    {
        auto rig = makeRig (14);
        rig->gate.tempo = 120.0f;
        auto& r = rig->fx.trePanParams;
        EXPECT_TRUE (r.tempoSync.get()) << "a new unit is synced";
        r.syncedRate.value = c.noteLength;
        rig->runBlock ([] (int, int) { return 1.0f; });
        EXPECT_NEAR (rig->as<NqTrePanEngine>().getUnit().getRateTarget(), c.expectedHz, 1.0e-4f) << c.noteLength;
    }

    // The gain curve on a steady input: a sine whose rising zero crossings
    // are half a second apart once the rate's glide (48 blocks) has landed.
    auto rig = makeRig (14);
    rig->gate.tempo = 120.0f;
    rig->fx.trePanParams.syncedRate.value = 4.0f;
    const auto out = record (*rig, 400, [] (int, int) { return 1.0f; });
    std::vector<int> crossings;
    for (size_t i = 48 * blockSize; i + 1 < out.size(); ++i)
        if (out[i] < 0.5f && out[i + 1] >= 0.5f)
            crossings.push_back ((int) i);
    ASSERT_GE (crossings.size(), 3u);
    for (size_t k = 1; k < crossings.size(); ++k)
        EXPECT_NEAR (crossings[k] - crossings[k - 1], 24000, 2);
}

TEST (SweepSync, SyncedLfoFollowsTheHostPositionAfterAJump)
{
    // The flanger, phaser and tremolo/pan share the rule; the phaser's LFO
    // runs at the control rate, which the rule must use too.
    struct Case
    {
        int type;
        bool playing;
        bool modulated;
        bool locked;
    };

    for (const auto c :
         { Case{ 10, true, false, true }, Case{ 12, true, false, true }, Case{ 14, true, false, true },
           Case{ 10, false, false, false }, Case{ 10, true, true, false }, Case{ 14, true, true, false } })
    {
        auto rig = makeRig (c.type);
        rig->gate.tempo = 100.0f;
        rig->gate.hostPlaying = c.playing;
        rig->fx.flangerParams.tempoSync = true;
        rig->fx.phaserParams.tempoSync = true;
        for (auto* slot : { &rig->fx.flangerParams.rate, &rig->fx.phaserParams.rate, &rig->fx.trePanParams.rate })
        {
            slot->rowA = c.modulated ? 1 : 0;
            slot->amountA = c.modulated ? 0.001f : 0.0f; // enabled, but a negligible shift
            slot->updateEnabled();
        }

        auto lfoOf = [&]() -> const FxLfo&
        {
            switch (c.type)
            {
            case 10:
                return rig->as<NqFlangerEngine>().getUnit().getLfo();
            case 12:
                return rig->as<NqPhaserEngine>().getUnit().getLfo();
            default:
                return rig->as<NqTrePanEngine>().getUnit().getLfo();
            }
        };

        // Let the rate land, then jump the song position.
        for (int b = 0; b < 200; ++b)
        {
            rig->gate.hostPosition = 8.0 + b * blockSize / rate * 100.0 / 60.0;
            rig->runBlock ([] (int, int) { return 0.0f; });
        }

        const auto& lfo = lfoOf();
        for (const auto jumpTo : { 123.37, 4.5, 1000.01 })
        {
            const auto before = lfo.phase;
            rig->gate.hostPosition = jumpTo;
            rig->runBlock ([] (int, int) { return 0.0f; });

            const auto inc = (double) lfo.rateRamp.getCurrentValue();
            const auto steps = c.type == 12 ? blockSize / 4 : blockSize;
            const auto lockedPhase = fractional (fractional (jumpTo * lfo.samplesPerBeat * inc) + steps * inc);
            const auto freePhase = fractional (before + steps * inc);
            const auto expected = c.locked ? lockedPhase : freePhase;
            EXPECT_NEAR (std::remainder (lfo.phase - expected, 1.0f), 0.0f, 2.0e-3f)
                << "type " << c.type << ", playing " << c.playing << ", modulated " << c.modulated << ", at " << jumpTo;
        }
    }
}

TEST (NqTrePan, WaveTablesReadAsJuceLookupTablesToTheBit)
{
    // The unit reads its waveforms through its own tables; they must give
    // exactly what a juce::dsp::LookupTableTransform of 256 points over one
    // cycle gives, which is what the unit's sound was made with.
    NqTrePan unit;
    for (int w = 0; w < NqTrePan::numWaveforms; ++w)
    {
        const juce::dsp::LookupTableTransform<float> reference (
            [w] (float x) { return NqTrePan::waveformValue (w, x); }, 0.0f, 1.0f, 256);
        const auto& table = unit.getWaveformTable (w);
        juce::Random random (w + 1);
        for (int i = 0; i <= 1 << 17; ++i)
        {
            // A dense grid with both ends, then random phases.
            const auto phase = i < 1 << 16 ? (float) i / (float) (1 << 16) : (i == 1 << 17 ? 1.0f : random.nextFloat());
            const auto expected = reference[phase];
            const auto actual = table[phase];
            ASSERT_EQ (std::memcmp (&expected, &actual, sizeof (float)), 0)
                << "waveform " << w << " at " << phase << ": " << actual << " vs " << expected;
        }
    }
}

TEST (NqTrePan, HalfACycleApartTheChannelsPanAcrossTheStereoImage)
{
    // Sine at shape 0, fully wet: the right channel's curve is half a cycle
    // behind, so the two gains sum to one; without an offset the channels
    // take the same curve, and a mono block the left's.
    struct Case
    {
        float offset;
        int channels;
    };

    for (const auto c : { Case{ 0.5f, 2 }, Case{ 0.0f, 2 }, Case{ 0.0f, 1 } })
    {
        NqTrePan unit;
        unit.prepare ({ rate, (juce::uint32) blockSize, 2 });
        unit.setRate (3.0f, false);
        unit.setMix (1.0f);
        unit.setChannelOffset (c.offset);
        unit.reset();

        NqTrePan mono;
        mono.prepare ({ rate, (juce::uint32) blockSize, 1 });
        mono.setRate (3.0f, false);
        mono.setMix (1.0f);
        mono.reset();

        juce::AudioBuffer<float> buffer (2, blockSize), single (1, blockSize);
        for (int b = 0; b < 80; ++b)
        {
            buffer.clear();
            single.clear();
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, blockSize);
            juce::FloatVectorOperations::fill (single.getWritePointer (0), 1.0f, blockSize);

            juce::dsp::AudioBlock<float> block (buffer);
            unit.process (block.getSubsetChannelBlock (0, (size_t) c.channels));
            mono.process (juce::dsp::AudioBlock<float> (single));

            for (int i = 0; i < blockSize; ++i)
            {
                const auto left = buffer.getSample (0, i), right = buffer.getSample (1, i);
                ASSERT_EQ (left, single.getSample (0, i)) << "block " << b << ", sample " << i;
                if (c.channels == 1)
                    ASSERT_EQ (right, 1.0f) << "a mono block leaves channel 1 alone";
                else if (c.offset == 0.0f)
                    ASSERT_EQ (right, left) << "block " << b << ", sample " << i;
                else if (b > 2) // past the offset's glide
                    ASSERT_NEAR (left + right, 1.0f, 1.0e-3f) << "block " << b << ", sample " << i;
            }
        }
    }
}
