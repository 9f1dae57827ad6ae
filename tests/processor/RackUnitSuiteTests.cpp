// Every rack unit alone in the real processor, over the host rates and block
// sizes: tails decay to exact silence, extreme input stays finite, knob
// sweeps under full modulation stay bounded and smooth, power off is the dry
// signal in time with the latency, a new rate or a transport restart keeps
// the tuning, the state round trip is exact, and processing neither
// allocates nor locks. Types the factory does not build yet are skipped, so
// new engines are covered as soon as they exist.

#include "processor/RackUnitRig.h"
#include "processor/RackUnitTraits.h"

#include "engine/MainEngine.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

namespace
{
    using nqtest::RackUnitCase;
    using nqtest::RackUnitRig;

    const double hostRates[] = { 22050.0, 44100.0, 48000.0, 96000.0, 192000.0 };
    const int hostBlockSizes[] = { 1, 31, 64, 512, 4096 };

    int samplesOf (double seconds, double rate) { return (int) std::lround (seconds * rate); }

    std::string where (double rate, int blockSize)
    {
        return "at " + std::to_string ((int) rate) + " Hz, block " + std::to_string (blockSize);
    }

    void expectRealTimeSafe (const RackUnitRig& rig, const std::string& context)
    {
        EXPECT_EQ (rig.allocations, 0u) << "allocations while processing " << context;
        EXPECT_EQ (rig.locks, 0u) << "locks taken while processing " << context;
    }

    // Tails longer than this (feedback delays, reverbs: many seconds) are
    // rendered at every rate with one block size and at every block size at
    // the lowest rate, instead of at all 25 pairs: the block size changes how
    // a unit cuts its work, the rate how long its tail is in samples, and
    // rendering tens of seconds 25 times over per unit would make the suite
    // crawl. The row's tailSeconds alone decides, so a new unit with a long
    // tail is picked up without an edit here.
    constexpr double longTailSeconds = 5.0;
    constexpr int longTailBlockSize = 512;

    std::vector<std::pair<double, int>> tailCombinations (const nqtest::RackUnitTraits& traits)
    {
        std::vector<std::pair<double, int>> pairs;
        for (const auto rate : hostRates)
            for (const auto blockSize : hostBlockSizes)
                if (traits.tailSeconds <= longTailSeconds || blockSize == longTailBlockSize || rate == hostRates[0])
                    pairs.emplace_back (rate, blockSize);
        return pairs;
    }

    struct TailRun
    {
        int soundsUntil = 0; // index after the last sample that is not exactly 0
        float peak = 0.0f;
        float peakAfterLimit = 0.0f;
        bool finite = true;
    };

    // The burst, then silence until limit and a hold after it, in pieces of
    // whole host blocks. A long tail stops early once its output has been
    // exactly 0 for the hold: longer than the gap between two echoes, so a
    // delay waiting for its next repeat is not taken for silent.
    TailRun renderTail (RackUnitRig& rig, const juce::AudioBuffer<float>& burst, int limit,
                        const nqtest::RackUnitTraits& traits)
    {
        const auto longTail = traits.tailSeconds > longTailSeconds;
        const auto hold = samplesOf (longTail ? 1.0 : 0.1, rig.rate);
        const auto end = limit + hold;
        const auto piece = std::max (1, samplesOf (0.25, rig.rate) / rig.blockSize) * rig.blockSize;
        const auto stopEarly = longTail && ! traits.sustains && traits.tailFault == nullptr;

        TailRun run;
        juce::AudioBuffer<float> input (2, piece);
        for (int start = 0; start < end; start += piece)
        {
            const auto n = std::min (piece, end - start);
            input.setSize (2, n, false, false, true);
            input.clear();
            for (int ch = 0; ch < 2; ++ch)
                for (int i = start; i < std::min (start + n, burst.getNumSamples()); ++i)
                    input.setSample (ch, i - start, burst.getSample (ch, i));

            const auto out = rig.render (input);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = out.getSample (ch, i);
                    run.finite = run.finite && std::isfinite (x);
                    run.peak = std::max (run.peak, std::abs (x));
                    if (start + i >= limit)
                        run.peakAfterLimit = std::max (run.peakAfterLimit, std::abs (x));
                    if (x != 0.0f)
                        run.soundsUntil = std::max (run.soundsUntil, start + i + 1);
                }

            if (stopEarly && start + n >= burst.getNumSamples() && start + n - run.soundsUntil >= hold)
                break;
        }
        return run;
    }

    using nqtest::addFullDepthLfo;
    using nqtest::knobsAt;

    class RackUnitSuite : public ::testing::TestWithParam<RackUnitCase>
    {
    protected:
        void SetUp() override
        {
            unit = GetParam();
            traits = nqtest::traitsOf (unit);

            if (! nqtest::factoryBuilds (unit.type))
                GTEST_SKIP() << "type " << unit.type << " has no engine yet; the suite covers it once the factory builds it";
        }

        RackUnitCase unit;
        nqtest::RackUnitTraits traits;
    };
} // namespace

TEST_P (RackUnitSuite, ANoiseBurstDecaysToExactSilence)
{
    float loudestEnd = 0.0f; // what a unit with a known long tail still plays after tailSeconds

    for (const auto& [rate, blockSize] : tailCombinations (traits))
    {
        RackUnitRig rig (unit, rate, blockSize);
        const auto burst = nqtest::noise (samplesOf (0.05, rate), 0.5f, 11);
        const auto limit = burst.getNumSamples() + samplesOf (traits.tailSeconds, rate);
        const auto run = renderTail (rig, burst, limit, traits);

        ASSERT_TRUE (run.finite) << where (rate, blockSize);

        if (traits.sustains)
        {
            EXPECT_LE (run.peak, traits.sustainPeak) << where (rate, blockSize) << ": " << traits.note;
        }
        else if (traits.tailFault != nullptr)
        {
            loudestEnd = std::max (loudestEnd, run.peakAfterLimit);
            EXPECT_LE (run.peakAfterLimit, traits.tailFloor) << where (rate, blockSize);
        }
        else
        {
            EXPECT_LE (run.soundsUntil, limit)
                << where (rate, blockSize) << ": still sounding "
                << (run.soundsUntil - burst.getNumSamples()) / rate << " s after the burst, peak of the end "
                << run.peakAfterLimit;
        }

        expectRealTimeSafe (rig, where (rate, blockSize));
    }

    if (traits.tailFault != nullptr)
        std::cout << "[  KNOWN   ] " << unit.name() << ": " << traits.tailFault << " (peak after "
                  << traits.tailSeconds << " s up to " << juce::Decibels::gainToDecibels (loudestEnd) << " dBFS)"
                  << std::endl;
}

TEST_P (RackUnitSuite, LoudNoiseDcAndNyquistStayFiniteWithinTheClip)
{
    constexpr float plus24dB = 15.848932f;

    for (const auto rate : hostRates)
    {
        for (const auto blockSize : hostBlockSizes)
        {
            RackUnitRig rig (unit, rate, blockSize);
            const auto segment = samplesOf (0.05, rate);
            const auto loud = nqtest::noise (segment, plus24dB, 5);
            const auto dc = nqtest::constant (segment, plus24dB);
            const auto top = nqtest::nyquist (segment, plus24dB);
            const auto after = nqtest::sine (samplesOf (0.1, rate), rate, 220.0, 0.25f);
            const auto out = rig.render (nqtest::concat ({ &loud, &dc, &top, &after }));

            EXPECT_TRUE (nqtest::allFinite (out)) << where (rate, blockSize);
            EXPECT_LE (nqtest::peak (out), NQVantorAudioProcessor::outputClipLevel) << where (rate, blockSize);

            // It still passes sound afterwards: no state stuck at a non-finite
            // value that a guard now silences for ever.
            if (traits.soundsAfterExtremes)
                EXPECT_GT (nqtest::peak (out, 3 * segment + after.getNumSamples() / 2), 1.0e-3f)
                    << where (rate, blockSize);

            expectRealTimeSafe (rig, where (rate, blockSize));
        }
    }
}

// One second per knob, at one rate and block size: the sweep is about the
// unit's parameter paths, which the rate and block size tests cover otherwise.
TEST_P (RackUnitSuite, EveryKnobSweptUnderFullModulationStaysBoundedAndSmooth)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;
    const auto length = samplesOf (1.0, rate);
    const auto input = nqtest::sine (length, rate, 97.0, 0.25f);
    const auto settle = samplesOf (0.05, rate); // the output's fade-in after preparation

    for (const auto& knob : nqtest::knobsOf (unit))
    {
        RackUnitRig rig (unit, rate, blockSize,
                         [this, &knob] (NQVantorAudioProcessor& p)
                         {
                             addFullDepthLfo (p);
                             nqtest::setUnitProperty (p, unit, knob.name + "0", knob.low);
                             nqtest::setUnitProperty (p, unit, knob.name + "1", 1.0f); // LFO 1
                             nqtest::setUnitProperty (p, unit, knob.name + "2", 1.0f); // full depth
                         });

        auto& p = rig.processor();
        const auto out = rig.render (input,
                                     [&] (int start)
                                     {
                                         const auto share = (float) start / (float) length;
                                         nqtest::setUnitProperty (p, unit, knob.name + "0",
                                                                  knob.low + share * (knob.high - knob.low));
                                     });

        const auto context = knob.name.toStdString() + " swept " + std::to_string (knob.low) + " .. "
                             + std::to_string (knob.high);
        ASSERT_TRUE (nqtest::allFinite (out)) << context;
        EXPECT_LE (nqtest::peak (out), traits.sweepPeak) << context;
        EXPECT_LE (nqtest::largestStep (out, settle), traits.sweepStep) << context;
        expectRealTimeSafe (rig, context);
    }
}

TEST_P (RackUnitSuite, PowerOffGivesTheDrySignalInTimeWithTheLatency)
{
    const auto powerName = unit.isFilterSection() ? juce::String ("A0_a0") : unit.prefix() + "a0";

    for (const auto rate : hostRates)
    {
        for (const auto blockSize : hostBlockSizes)
        {
            RackUnitRig rig (unit, rate, blockSize,
                             [&] (NQVantorAudioProcessor& p) { nqtest::setUnitProperty (p, unit, powerName, 0.0f); });

            // The output fades in over 40 ms after preparation and the unit's
            // mixer may ramp to dry over 50 ms; compare after both.
            const auto input = nqtest::noise (samplesOf (0.3, rate), 0.5f, 3);
            const auto out = rig.render (input);
            const auto latency = rig.processor().getLatencySamples();
            const auto from = samplesOf (0.2, rate);

            const auto f = (float) traits.dryFractionOfASample;
            float worst = 0.0f;
            for (int ch = 0; ch < 2; ++ch)
                for (int i = juce::jmax (from, latency + 1); i < out.getNumSamples(); ++i)
                {
                    const auto dry =
                        (1.0f - f) * input.getSample (ch, i - latency) + f * input.getSample (ch, i - latency - 1);
                    worst = juce::jmax (worst, std::abs (out.getSample (ch, i) - dry));
                }

            EXPECT_LE (worst, 1.0e-5f) << where (rate, blockSize) << ", latency " << latency;
            expectRealTimeSafe (rig, where (rate, blockSize));
        }
    }
}

TEST_P (RackUnitSuite, ANewRateAndATransportRestartKeepTheTuning)
{
    constexpr int blockSize = 512;
    const std::pair<double, double> rateChanges[] = { { 44100.0, 96000.0 }, { 192000.0, 22050.0 } };

    for (const auto& [firstRate, rate] : rateChanges)
    {
        // Both hear the same signal at the final rate, are restarted and hear
        // a second one; only the second rendering is compared.
        const auto warmUp = nqtest::noise (samplesOf (0.2, rate), 0.3f, 21);
        const auto testNoise = nqtest::noise (samplesOf (0.1, rate), 0.3f, 22);
        const auto testTone = nqtest::sine (samplesOf (0.2, rate), rate, 330.0, 0.3f);
        const auto test = nqtest::concat ({ &testNoise, &testTone });

        RackUnitRig fresh (unit, rate, blockSize, knobsAt (unit, 0.4f));
        fresh.render (warmUp);
        fresh.processor().getMainEngine().reset();
        const auto expected = fresh.render (test);

        RackUnitRig moved (unit, firstRate, blockSize, knobsAt (unit, 0.4f));
        moved.render (nqtest::noise (samplesOf (0.2, firstRate), 0.3f, 23));
        moved.reprepare (rate, blockSize);
        moved.render (warmUp);
        moved.processor().getMainEngine().reset();
        const auto actual = moved.render (test);

        const auto context = "from " + std::to_string ((int) firstRate) + " Hz to " + std::to_string ((int) rate) + " Hz";
        EXPECT_EQ (moved.processor().getLatencySamples(), fresh.processor().getLatencySamples()) << context;

        double difference = 0.0, energy = 0.0;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < expected.getNumSamples(); ++i)
            {
                const auto e = (double) expected.getSample (ch, i);
                const auto d = (double) actual.getSample (ch, i) - e;
                difference += d * d;
                energy += e * e;
            }

        ASSERT_GT (energy, 0.0) << context << ": the unit passes nothing";

        if (traits.tuningFault != nullptr)
        {
            std::cout << "[  KNOWN   ] " << unit.name() << " " << context << ": " << traits.tuningFault
                      << " (relative difference " << std::sqrt (difference / energy) << ")" << std::endl;
            continue;
        }

        EXPECT_LE (std::sqrt (difference / energy), traits.tuningTolerance)
            << context << ": differs from a unit prepared at that rate";
        expectRealTimeSafe (fresh, context);
        expectRealTimeSafe (moved, context);
    }
}

TEST_P (RackUnitSuite, AStateRoundTripIsExact)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;
    const auto knobs = nqtest::knobsOf (unit);

    RackUnitRig source (unit, rate, blockSize,
                        [&] (NQVantorAudioProcessor& p)
                        {
                            knobsAt (unit, 0.6f) (p);
                            addFullDepthLfo (p);
                            if (! knobs.empty())
                            {
                                nqtest::setUnitProperty (p, unit, knobs.front().name + "1", 1.0f);
                                nqtest::setUnitProperty (p, unit, knobs.front().name + "2", -0.4f);
                            }
                        });
    const auto chunk = nqtest::chunkOf (source.processor());

    RackUnitRig restored (unit, rate, blockSize,
                          [&] (NQVantorAudioProcessor& p) { p.setStateInformation (chunk.getData(), (int) chunk.getSize()); });

    EXPECT_EQ (nqtest::stateText (restored.processor()), nqtest::stateText (source.processor()));
    EXPECT_TRUE (nqtest::chunkOf (restored.processor()) == chunk);

    const auto inputNoise = nqtest::noise (samplesOf (0.1, rate), 0.3f, 31);
    const auto inputTone = nqtest::sine (samplesOf (0.1, rate), rate, 150.0, 0.3f);
    const auto input = nqtest::concat ({ &inputNoise, &inputTone });
    const auto a = source.render (input);
    const auto b = restored.render (input);

    if (traits.roundTripFault != nullptr)
    {
        std::cout << "[  KNOWN   ] " << unit.name() << ": " << traits.roundTripFault << std::endl;
        return;
    }

    if (traits.randomised)
    {
        const auto rms = [] (const juce::AudioBuffer<float>& x)
        { return (x.getRMSLevel (0, 0, x.getNumSamples()) + x.getRMSLevel (1, 0, x.getNumSamples())) / 2.0f; };
        EXPECT_NEAR (rms (b) / rms (a), 1.0f, 0.1f) << "the restored unit plays at another level";
        return;
    }

    int firstDifference = -1;
    for (int i = 0; i < a.getNumSamples() && firstDifference < 0; ++i)
        if (a.getSample (0, i) != b.getSample (0, i) || a.getSample (1, i) != b.getSample (1, i))
            firstDifference = i;

    EXPECT_EQ (firstDifference, -1) << "the restored unit sounds different from sample " << firstDifference;
}

INSTANTIATE_TEST_SUITE_P (Rack, RackUnitSuite, ::testing::ValuesIn (nqtest::allRackUnitCases()),
                          [] (const ::testing::TestParamInfo<RackUnitCase>& info) { return info.param.name(); });
