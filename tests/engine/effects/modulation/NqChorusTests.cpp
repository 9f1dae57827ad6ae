/*
 * Checks a stereo chorus at two levels: the bare delay unit, driven with values set straight on
 * it, and the engine around it, driven through a parameter record as a host would. The tests feed
 * impulses, tones, noise or silence in blocks of 256 samples and judge the samples that come back.
 * In the unit tests the parameters must be set before settle, and settle must come before run. In
 * the engine tests a write to the record is followed by a block, since processing is what carries
 * it to the unit.
 */
#include "engine/effects/modulation/NqChorus.h"
#include "engine/effects/modulation/NqChorusEngine.h"
#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // A chorus unit with settled ramps: set the parameters, then reset snaps.
    struct UnitRig
    {
        explicit UnitRig (double rateToUse = rate) : sampleRate (rateToUse)
        {
            unit.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
            unit.setHighPassCutoff (0.0f); // 20 Hz
            unit.setLowPassCutoff (1.0f);  // 20 kHz
        }

        void settle()
        {
            // Parameters first, reset second: in the other order the ramps would snap to the old
            // targets and then glide during the measurement.
            unit.updateParameters();
            unit.reset();
        }

        // Runs numSamples through the unit and returns both output channels.
        std::array<std::vector<float>, 2> run (int numSamples, const std::function<float (int, int)>& input)
        {
            std::array<std::vector<float>, 2> out;
            juce::AudioBuffer<float> buffer (2, blockSize);
            for (int start = 0; start < numSamples; start += blockSize)
            {
                const auto n = std::min (blockSize, numSamples - start);
                // The input is asked for channel 0's whole block before channel 1's, so it must
                // depend on its two arguments alone and not on the order of calls.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        buffer.setSample (ch, i, input (ch, start + i));
                juce::dsp::AudioBlock<float> block (buffer);
                // The last block may be short: 8000 samples make 31 full blocks and one of 64. The
                // sub-block is a view of the same memory, so the unit works in place and the
                // result is read back from buffer.
                block = block.getSubBlock (0, (size_t) n);
                unit.process (juce::dsp::ProcessContextReplacing<float> (block));
                for (int ch = 0; ch < 2; ++ch)
                    out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch),
                                             buffer.getReadPointer (ch) + n);
            }
            return out;
        }

        double sampleRate;
        NqChorus unit;
    };

    // Index of the largest absolute value at or after from. The comparison is strict, so the
    // earliest of equal peaks wins; if from lies past the end, it is returned unchanged.
    int peakIndexFrom (const std::vector<float>& x, int from)
    {
        int best = from;
        for (int i = from; i < (int) x.size(); ++i)
            if (std::abs (x[(size_t) i]) > std::abs (x[(size_t) best]))
                best = i;
        return best;
    }

    // The chorus engine with its handlers.
    struct EngineRig
    {
        EngineRig()
        {
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        void runBlock (const std::function<float (int, int)>& input)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, input (ch, position + i));
            // Position counts samples across blocks, which keeps a tone continuous. After this
            // call it already points at the next block, so the block just heard starts at position
            // - blockSize.
            position += blockSize;
            juce::dsp::AudioBlock<float> block (buffer);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        // Members are built in this order and destroyed in reverse: the undo manager must come
        // before the handlers that take its address, and the handlers before the engine that is
        // given them.
        juce::UndoManager undoManager;
        FxDataHandler fx{ &undoManager };
        ModDataHandler mod{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        ChorusParams& record = fx.chorusParams;
        std::unique_ptr<NqChorusEngine> engine = std::make_unique<NqChorusEngine> (7, fx, mod, gate);
        juce::AudioBuffer<float> buffer{ 2, blockSize };
        int position = 0;
    };
} // namespace

TEST (NqChorus, EchoSitsAtTheBaseDelayNeverBelowOneMillisecond)
{
    struct Case
    {
        float delayKnob; // through the engine's mapping
        float directMs;  // or a base delay set directly (0: use the knob)
        float expectedMs;
    };

    for (const auto c : { Case { 0.0f, 0.0f, 2.0f }, Case { 0.5f, 0.0f, 18.0f * expCurve20 (0.5f) + 2.0f },
                          Case { 1.0f, 0.0f, 18.0f * expCurve20 (1.0f) + 2.0f }, Case { 0.0f, 0.5f, 1.0f },
                          Case { 0.0f, 250.0f, 100.0f } })
    {
        UnitRig rig;
        rig.unit.rate = 0.1f;
        rig.unit.depth = 0.01f; // sweep of at most 0.2 ms
        rig.unit.feedback = 0.0f;
        rig.unit.wetProportion = 0.5f;
        rig.unit.setDelay (c.directMs > 0.0f ? c.directMs : 18.0f * expCurve20 (c.delayKnob) + 2.0f);
        rig.settle();

        // A single impulse turns the delay into a position. 8000 samples are about 167 ms, enough
        // to hold the latest expected echo at 100 ms, or sample 4800.
        const auto out = rig.run (8000, [] (int, int n) { return n == 0 ? 1.0f : 0.0f; });

        // Starting at sample 5 keeps the dry impulse at sample 0 from being taken for the echo.
        const auto peak = peakIndexFrom (out[0], 5);
        // At 48 samples per ms, the tolerance is 9.6 samples for the sweep plus 1.5 for rounding
        // and interpolation, about 11 in total.
        EXPECT_NEAR ((float) peak, c.expectedMs * 48.0f, 0.2f * 48.0f + 1.5f) << "knob " << c.delayKnob << ", ms "
                                                                              << c.directMs;
    }
}

TEST (NqChorus, FeedbackPolarityFollowsTheInvertFlag)
{
    // With the flag off the loop feeds back -feedback x echo, so the second
    // echo has the opposite sign of the first; with it on, the same sign.
    struct Case
    {
        bool invert;
        float expectedRatio;
    };

    for (const auto c : { Case { false, -0.9f }, Case { true, 0.9f } })
    {
        UnitRig rig;
        rig.unit.rate = 0.1f;
        rig.unit.depth = 0.01f;
        rig.unit.setFeedback (1.0f); // 0.9
        rig.unit.invert = c.invert;
        rig.unit.setDelay (10.0f);
        rig.settle();

        const auto out = rig.run (4000, [] (int, int n) { return n == 0 ? 1.0f : 0.0f; });
        const auto first = peakIndexFrom (out[0], 5);
        // With a 10 ms delay the first echo lies near sample 480, so this search starts near 580,
        // clear of the first echo and well before the second at about 960.
        const auto second = peakIndexFrom (out[0], first + 100);
        EXPECT_NEAR ((float) second, 2.0f * (float) first, 25.0f);
        // The samples keep their signs, so the ratio checks polarity as well as level, and the wet
        // gain common to both echoes cancels out.
        EXPECT_NEAR (out[0][(size_t) second] / out[0][(size_t) first], c.expectedRatio, 0.12f)
            << "invert " << c.invert;
    }
}

TEST (NqChorus, StereoOffsetSeparatesTheChannelSweeps)
{
    struct Case
    {
        float stereo;
        bool channelsEqual;
    };

    for (const auto c : { Case { 0.0f, true }, Case { 1.0f, false }, Case { 0.3f, false } })
    {
        UnitRig rig;
        rig.unit.setRate (2.0f);
        rig.unit.setDepth (1.0f);
        rig.unit.setStereo (c.stereo);
        rig.settle();
        EXPECT_FLOAT_EQ (rig.unit.getStereoOffset(), 0.5f * c.stereo);

        // Both channels get the same sine, so a difference between the outputs can only come from
        // the unit.
        const auto out = rig.run (24000, [] (int, int n) { return (float) std::sin (0.03 * n); });
        // The sweeps may cross, so the largest gap over the run counts, not the gap at one moment.
        // With no offset the channels must match exactly, without a tolerance.
        float largest = 0.0f;
        for (size_t i = 0; i < out[0].size(); ++i)
            largest = std::max (largest, std::abs (out[0][i] - out[1][i]));
        if (c.channelsEqual)
            EXPECT_EQ (largest, 0.0f);
        else
            EXPECT_GT (largest, 0.05f) << "stereo " << c.stereo;
    }
}

TEST (NqChorusEngine, MapsTheKnobsOfTheRecord)
{
    struct Case
    {
        float rateKnob, expectedHz;
    };

    // The middle case proves the curve is bent: a straight line from 0.1 to 5 Hz would give about
    // 3.72 Hz at 0.738, not 1.70.
    for (const auto c : { Case { 0.0f, 0.1f }, Case { 0.738f, 1.70f }, Case { 1.0f, 5.0f } })
        EXPECT_NEAR (NqChorusEngine::rateCurve (c.rateKnob), c.expectedHz, 0.01f);

    auto rig = std::make_unique<EngineRig>();
    rig->record.highPass = 0.1033f;
    rig->record.lowPass = 0.96731f;
    rig->record.stereo.value = 1.0f;
    rig->record.mix.value = 1.0f;
    // One silent block is enough to bring the record's values into the unit, where the getters
    // below read them.
    rig->runBlock ([] (int, int) { return 0.0f; });

    const auto& unit = rig->engine->getUnit();
    EXPECT_NEAR (unit.getHighPassCutoff(), 30.0f, 0.5f);
    EXPECT_NEAR (unit.getLowPassCutoff(), 18000.0f, 150.0f);
    EXPECT_FLOAT_EQ (unit.getStereoOffset(), 0.5f);
    EXPECT_FLOAT_EQ (unit.wetProportion, 0.5f) << "full mix is half wet";
}

TEST (NqChorusEngine, PowerOffPassesTheInputAndPowerOnStartsFromAnEmptyDelay)
{
    auto rig = std::make_unique<EngineRig>();
    rig->record.mix.value = 1.0f;
    // The right channel is one radian ahead of the left, so swapped or merged channels would fail
    // the comparison with the input.
    const auto tone = [] (int ch, int n) { return 0.5f * (float) std::sin (0.01 * n + ch); };

    // Fills the delay line with the tone first; otherwise the check after power returns would pass
    // even if the line were never cleared.
    for (int b = 0; b < 40; ++b)
        rig->runBlock (tone);

    rig->record.power = false;
    // 40 blocks are about 213 ms, over four times the glide.
    for (int b = 0; b < 40; ++b) // the mixer glides to dry over 50 ms
        rig->runBlock (tone);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_NEAR (rig->buffer.getSample (ch, i), tone (ch, rig->position - blockSize + i), 1.0e-6f);

    // Back on: the first block's echo comes from an empty line, so silence in
    // gives silence out at once.
    rig->record.power = true;
    rig->runBlock ([] (int, int) { return 0.0f; });
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (rig->buffer.getSample (ch, i), 0.0f) << "channel " << ch << ", sample " << i;
}

TEST (NqChorusEngine, NoNonFiniteOutputAndSilenceEndsInZeros)
{
    const float loud = 15.85f; // +24 dBFS
    using Input = std::function<float (int, int)>;
    // Noise, constant level and a sign change on each sample, which is the Nyquist frequency. The
    // noise is seeded with the sample index, so it is the same on each run and in both channels.
    const Input inputs[] = {
        [loud] (int, int n) { return loud * (juce::Random (n).nextFloat() * 2.0f - 1.0f); },
        [loud] (int, int) { return loud; },
        [loud] (int, int n) { return (n & 1) != 0 ? -loud : loud; },
    };

    for (const auto invert : { false, true })
        for (size_t in = 0; in < std::size (inputs); ++in)
        {
            auto rig = std::make_unique<EngineRig>();
            rig->record.feedback.value = 1.0f;
            rig->record.invert = invert;
            rig->record.depth.value = 1.0f;
            rig->record.delay.value = 1.0f;
            rig->record.rate.value = 1.0f;
            rig->record.mix.value = 1.0f;

            // Once false this stays false, so a bad sample in an early block still fails the
            // single check after the loop.
            bool finite = true;
            for (int b = 0; b < 200; ++b)
            {
                rig->runBlock (inputs[in]);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        finite = finite && std::isfinite (rig->buffer.getSample (ch, i));
            }
            EXPECT_TRUE (finite) << "input " << in << ", invert " << invert;

            // The longest loop (40 ms at 0.9 per pass) needs some seconds to
            // fall from +24 dBFS to the denormal floor.
            for (int b = 0; b < (int) (12.0 * rate / blockSize); ++b)
                rig->runBlock ([] (int, int) { return 0.0f; });
            // Only the last block of the silent stretch is examined, and it must be exactly zero,
            // not just very quiet.
            bool zero = true;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    zero = zero && rig->buffer.getSample (ch, i) == 0.0f;
            EXPECT_TRUE (zero) << "input " << in << ", invert " << invert;
        }
}

TEST (NqChorusEngine, ProcessDoesNotAllocate)
{
#if defined(__SANITIZE_ADDRESS__)
    // GTEST_SKIP returns from the test, so the code below is still compiled but does not run in
    // such builds.
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    auto rig = std::make_unique<EngineRig>();
    // Runs one block before counting starts, so that building the rig and its first block stay out
    // of the count.
    rig->runBlock ([] (int, int n) { return (float) std::sin (0.02 * n); });

    nqtest::ScopedAllocationCounter counter;
    for (int b = 0; b < 50; ++b)
    {
        rig->record.rate.value = 0.01f * (float) b;
        // Power drops for one block in ten (5, 15, 25, 35 and 45), so switching off and back on is
        // counted too, while the rate knob climbs from 0 to 0.49.
        rig->record.power = (b % 10) != 5;
        rig->runBlock ([] (int, int n) { return (float) std::sin (0.02 * n); });
    }
    EXPECT_EQ (counter.getCount(), 0u);
}
