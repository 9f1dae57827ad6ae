// Checks that every modulation-effect engine passes, looped over the engines.
#include "../ModEffectsTestRig.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace modfxtest;

namespace
{
    // An engine type with the modulatable knobs and the stored choices of its record.
    struct EngineCase
    {
        // The number handed to makeRig, which the built engine must report back as its type id.
        int type;
        const char* name;
        // The accessors take the data handler as an argument because each test builds new rigs, so
        // one table can serve them all without holding pointers into a rig that is gone.
        std::function<FxRecordHeader&(FxDataHandler&)> record;
        std::function<std::vector<FxModSlot*> (FxDataHandler&)> knobs;
        // One index is written to each choice the unit has. The tri-chorus and vibrato entries do
        // nothing, so for them the choice test runs the same setup each time.
        std::function<void (FxDataHandler&, int)> setChoices; // waveform, stage, shape indexes
    };

    const std::vector<EngineCase>& engineCases()
    {
        // Built on the first call and kept for the whole run, so the returned reference stays
        // valid.
        static const std::vector<EngineCase> cases = {
            { 8, "tri-chorus", [] (FxDataHandler& fx) -> FxRecordHeader& { return fx.triChorusParams; },
              [] (FxDataHandler& fx)
              {
                  auto& r = fx.triChorusParams;
                  return std::vector<FxModSlot*>{ &r.leftDepth, &r.centreDepth, &r.rightDepth,
                                                  &r.rate,      &r.stereo,      &r.mix };
              },
              [] (FxDataHandler&, int) {} },
            { 9, "vibrato", [] (FxDataHandler& fx) -> FxRecordHeader& { return fx.vibratoParams; },
              [] (FxDataHandler& fx)
              {
                  auto& r = fx.vibratoParams;
                  return std::vector<FxModSlot*>{ &r.rate, &r.depth, &r.stereo, &r.gain };
              },
              [] (FxDataHandler&, int) {} },
            { 10, "flanger", [] (FxDataHandler& fx) -> FxRecordHeader& { return fx.flangerParams; },
              [] (FxDataHandler& fx)
              {
                  auto& r = fx.flangerParams;
                  return std::vector<FxModSlot*>{ &r.rate, &r.delay, &r.depth, &r.feedback, &r.stereo, &r.mix };
              },
              [] (FxDataHandler& fx, int v) { fx.flangerParams.mode = v; } },
            { 11, "bbp flanger", [] (FxDataHandler& fx) -> FxRecordHeader& { return fx.bbpFlangerParams; },
              [] (FxDataHandler& fx)
              {
                  auto& r = fx.bbpFlangerParams;
                  return std::vector<FxModSlot*>{ &r.rate, &r.depth, &r.feedback, &r.stereo, &r.gain, &r.mix };
              },
              [] (FxDataHandler& fx, int v) { fx.bbpFlangerParams.mode = v; } },
            { 12, "phaser", [] (FxDataHandler& fx) -> FxRecordHeader& { return fx.phaserParams; },
              [] (FxDataHandler& fx)
              {
                  auto& r = fx.phaserParams;
                  return std::vector<FxModSlot*>{ &r.rate, &r.centre, &r.depth, &r.feedback, &r.stereo, &r.mix };
              },
              [] (FxDataHandler& fx, int v)
              {
                  // The phaser stores two choices, and both get the same index, so both table
                  // lookups are tried in one run.
                  fx.phaserParams.mode = v;
                  fx.phaserParams.stageChoice = v;
              } },
            { 14, "tremolo/pan", [] (FxDataHandler& fx) -> FxRecordHeader& { return fx.trePanParams; },
              [] (FxDataHandler& fx)
              {
                  auto& r = fx.trePanParams;
                  return std::vector<FxModSlot*>{ &r.rate, &r.depth, &r.startPhase, &r.shape, &r.lrOffset, &r.gain };
              },
              [] (FxDataHandler& fx, int v) { fx.trePanParams.waveform = v; } },
        };
        return cases;
    }

    // Every knob at its top with both modulation rows at full positive amount.
    void turnEverythingUp (EngineRig& rig, const EngineCase& c)
    {
        rig.setModulationLevel (1.0f);
        for (auto* slot : c.knobs (rig.fx))
        {
            // The knob already sits at its top, so the two positive amounts push past the range
            // and the unit has to cope with the excess.
            slot->value = 1.0f;
            slot->rowA = 1;
            slot->amountA = 1.0f;
            slot->rowB = 2;
            slot->amountB = 1.0f;
            // Called last, when both rows and amounts are already set.
            slot->updateEnabled();
        }
    }

    bool blockIsZero (const juce::AudioBuffer<float>& buffer)
    {
        // The comparison is exact: a tiny leftover counts as sound, and so does a NaN, since it is
        // unequal to zero.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                if (buffer.getSample (ch, i) != 0.0f)
                    return false;
        return true;
    }

    float tone (int ch, int n)
    {
        // A pure function of channel and sample index, so a test can work out the input again for
        // any position. The 0.7 rad offset makes the channels differ, which would expose a swap or
        // a mix of the two.
        return 0.5f * (float) std::sin (0.011 * n + 0.7 * ch);
    }
} // namespace

TEST (ModEffectEngines, AreBuiltByTheFactoryWithoutLatency)
{
    for (const auto& c : engineCases())
    {
        auto rig = makeRig (c.type);
        // This must be an ASSERT, as the lines below dereference the engine.
        ASSERT_NE (rig->engine, nullptr) << c.name;
        EXPECT_EQ (rig->engine->getTypeId(), c.type);
        EXPECT_TRUE (rig->engine->isPrepared()) << c.name;
        EXPECT_EQ (rig->engine->getLatencyInSamples(), 0) << c.name;
    }
}

TEST (ModEffectEngines, LoudInputAtEveryKnobsTopStaysBoundedAndSilenceEndsInZeros)
{
    const float loud = 15.85f; // +24 dBFS
    using Input = std::function<float (int, int)>;
    // Three different stresses: full-range noise, a constant that can pile up in a feedback loop,
    // and a sign change on every sample, the highest frequency there is. The noise is seeded by
    // the sample index, so it is the same in every run and in both channels.
    const Input inputs[] = {
        [loud] (int, int n) { return loud * (juce::Random (n).nextFloat() * 2.0f - 1.0f); },
        [loud] (int, int) { return loud; },
        [loud] (int, int n) { return (n & 1) != 0 ? -loud : loud; },
    };

    for (const auto& c : engineCases())
        for (size_t in = 0; in < std::size (inputs); ++in)
            for (const auto invert : { false, true })
            {
                auto rig = makeRig (c.type);
                turnEverythingUp (*rig, c);
                // The switch is written to all three records that have one, whichever engine is
                // under test. For the units without it, the second pass repeats the first.
                rig->fx.flangerParams.invert = invert;
                rig->fx.bbpFlangerParams.invert = invert;
                rig->fx.phaserParams.invert = invert;

                float peak = 0.0f;
                bool finite = true;
                for (int b = 0; b < 100; ++b)
                {
                    rig->runBlock (inputs[in]);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < blockSize; ++i)
                        {
                            const auto v = rig->buffer.getSample (ch, i);
                            // Tracked apart from the peak, because std::max (peak, NaN) returns
                            // the old peak and would hide a NaN.
                            finite = finite && std::isfinite (v);
                            peak = std::max (peak, std::abs (v));
                        }
                }
                EXPECT_TRUE (finite) << c.name << ", input " << in;
                // The widest gain: +12 dB on a high-passed, then low-passed
                // path whose filters may each overshoot a noise peak.
                EXPECT_LT (peak, 16.0f * loud) << c.name << ", input " << in;

                // Feedback loops at their longest need some seconds to fall
                // from +24 dBFS to the floor below which they are cut.
                bool zero = false;
                // The loop stops at the first block of exact zeros. The 60 seconds are only the
                // limit for a tail that never gets there, and the knobs stay at their tops
                // throughout.
                for (int b = 0; b < (int) (60.0 * rate / blockSize) && ! zero; ++b)
                {
                    rig->runBlock ([] (int, int) { return 0.0f; });
                    zero = blockIsZero (rig->buffer);
                }
                EXPECT_TRUE (zero) << c.name << ", input " << in << ", invert " << invert;
            }
}

TEST (ModEffectEngines, PowerOffGlidesToTheInputAndPowerOnStartsFromEmptyDelays)
{
    for (const auto& c : engineCases())
    {
        auto rig = makeRig (c.type);
        auto& record = c.record (rig->fx);
        // Fills the delays with the tone, so there is something to leak out later if they are not
        // cleared.
        for (int b = 0; b < 20; ++b)
            rig->runBlock (tone);

        record.power = false;
        for (int b = 0; b < 20; ++b) // every unit's mixer glides to dry over 50 ms
            rig->runBlock (tone);
        // The position has already moved past the block just run, so position - blockSize + i is
        // the index its sample i was made from. The match also requires the dry path to have no
        // delay.
        float largest = 0.0f;
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                largest = std::max (
                    largest, std::abs (rig->buffer.getSample (ch, i) - tone (ch, rig->position - blockSize + i)));
        EXPECT_LT (largest, 1.0e-6f) << c.name;

        // Back on, the unit starts from a reset state: silence in gives silence out.
        record.power = true;
        // The very first block must be silent. Any of the earlier tone still held in a delay or
        // filter would show up here.
        rig->runBlock ([] (int, int) { return 0.0f; });
        EXPECT_TRUE (blockIsZero (rig->buffer)) << c.name;
    }
}

TEST (ModEffectEngines, StoredChoicesOutsideTheirRangeAreHeldToTheirTables)
{
    for (const auto& c : engineCases())
        for (const auto choice : { -7, 2, 5, 1000 })
        {
            auto rig = makeRig (c.type);
            // Set before the first block, so the engine meets the odd index from its start. A
            // lookup outside a table could read anything, which the finite check may catch as a
            // broken output.
            c.setChoices (rig->fx, choice);
            bool finite = true;
            for (int b = 0; b < 10; ++b)
            {
                rig->runBlock (tone);
                for (int i = 0; i < blockSize; ++i)
                    finite = finite && std::isfinite (rig->buffer.getSample (0, i));
            }
            EXPECT_TRUE (finite) << c.name << ", choice " << choice;
        }
}

TEST (ModEffectEngines, ProcessDoesNotAllocateWhileKnobsAndSwitchesMove)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    for (const auto& c : engineCases())
    {
        auto rig = makeRig (c.type);
        rig->gate.hostPlaying = true;
        // One block runs before counting starts, so only work done after the first block is
        // judged.
        rig->runBlock (tone);
        // Building this vector allocates, so it is fetched before the counter exists.
        const auto knobs = c.knobs (rig->fx);

        nqtest::ScopedAllocationCounter counter;
        for (int b = 0; b < 60; ++b)
        {
            for (auto* slot : knobs)
                slot->value = 0.017f * (float) b;
            // Off for one block in ten, at b = 5, 15 and so on up to 55, which runs both the
            // fade-out and the restart under the counter.
            c.record (rig->fx).power = (b % 10) != 5;
            rig->fx.flangerParams.tempoSync = b > 30;
            rig->fx.bbpFlangerParams.tempoSync = b > 30;
            rig->fx.phaserParams.tempoSync = b > 30;
            // Runs opposite to the other three, starting synced and going free at b = 30, so both
            // directions of the switch are covered.
            rig->fx.trePanParams.tempoSync = b < 30;
            rig->gate.hostPosition = 0.1 * b;
            // The length varies from block to block but stays between 1 and blockSize: b = 0 gives
            // a single sample.
            rig->runBlock (tone, 1 + (b * 37) % blockSize);
        }
        EXPECT_EQ (counter.getCount(), 0u) << c.name;
    }
}
