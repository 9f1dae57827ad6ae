#include "engine/CurveTables.h"
#include "shared/ModSourceId.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using nqtest::ModulatorEngineRig;

namespace
{
    constexpr int channel = ModSourceId::rndFirst;

    std::vector<float> render (ModulatorEngineRig& rig, int numSamples, int blockSize)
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

    std::vector<size_t> changes (const std::vector<float>& out)
    {
        std::vector<size_t> at;
        for (size_t i = 1; i < out.size(); ++i)
            if (out[i] != out[i - 1])
                at.push_back (i);
        return at;
    }
} // namespace

// A held value changes exactly where a cycle ends, so the steps are evenly
// spaced whatever the block size.
TEST (NqRndEngine, HeldValuesChangeOncePerCycleWhereThePhaseWraps)
{
    struct Case
    {
        double sampleRate;
        float rateKnob;
        int blockSize;
    };

    const Case cases[] = { { 48000.0, 0.8f, 512 }, { 48000.0, 0.8f, 333 }, { 44100.0, 0.9f, 64 },
                           { 96000.0, 1.0f, 1024 }, { 22050.0, 0.6f, 480 } };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (channel, c.sampleRate, 1024);
        auto& unit = rig.mod->rndUnits[0];
        unit.freeRate.value = c.rateKnob;
        rig.engine->prepare ({ c.sampleRate, 1024, 2 });
        render (rig, 2048, c.blockSize);
        rig.engine->reset(); // level faded in, rate ramp done

        const auto period = c.sampleRate / CurveTableSet::generator (0, c.rateKnob);
        const auto at = changes (render (rig, (int) (period * 8.5), c.blockSize));
        ASSERT_GE (at.size(), 7u) << c.sampleRate << " Hz, block " << c.blockSize;

        for (size_t k = 1; k < at.size(); ++k)
            EXPECT_NEAR ((double) (at[k] - at[k - 1]), period, period * 0.01 + 1.0)
                << c.sampleRate << " Hz, block " << c.blockSize << ", step " << k;
    }
}

TEST (NqRndEngine, GlideMovesInAStraightLineWithoutJumps)
{
    for (const auto blockSize : { 512, 100 })
    {
        ModulatorEngineRig rig (channel, 48000.0, 512);
        auto& unit = rig.mod->rndUnits[0];
        unit.glide = true;
        unit.freeRate.value = 0.8f;
        render (rig, 1024, blockSize);
        rig.engine->reset();

        const auto period = 48000.0 / CurveTableSet::generator (0, 0.8f);
        const auto out = render (rig, (int) (period * 6), blockSize);
        const auto steepest = 1.0 / period; // a full-range move over one cycle

        for (size_t i = (size_t) period + 1; i + 1 < out.size(); ++i)
        {
            // The single-precision phase may end a cycle a few samples before
            // the ramp arrives: a few ramp steps, never a jump to a new value.
            ASSERT_LE (std::abs (out[i] - out[i - 1]), steepest * 4.0) << "jump at " << i;
            // Straight within a cycle; the slope changes only where a cycle ends.
            const auto bend = std::abs ((out[i + 1] - out[i]) - (out[i] - out[i - 1]));
            if (bend > 1e-5f)
                EXPECT_LE (bend, 5.0 * steepest) << "at " << i;
        }
    }
}

TEST (NqRndEngine, OutputRangeAndDisplayValue)
{
    struct Case
    {
        bool bipolar;
        float lo, hi;
    };

    for (const auto& c : { Case { false, 0.0f, 1.0f }, Case { true, -0.5f, 0.5f } })
    {
        ModulatorEngineRig rig (channel, 48000.0, 512);
        auto& unit = rig.mod->rndUnits[0];
        unit.bipolar = c.bipolar;
        unit.freeRate.value = 1.0f; // 20 Hz
        render (rig, 1024, 512);
        rig.engine->reset();

        const auto out = render (rig, 48000 * 5, 512); // about 100 values
        const auto [lo, hi] = std::minmax_element (out.begin(), out.end());
        EXPECT_GE (*lo, c.lo);
        EXPECT_LT (*hi, c.hi);
        EXPECT_LT (*lo, c.lo + 0.2f) << "values spread over the range";
        EXPECT_GT (*hi, c.hi - 0.2f);

        // A held value keeps the display on it: the per-block nudge that makes
        // the display repaint is below 1.5e-7 (at some values it rounds away
        // entirely, so a change is not guaranteed).
        unit.freeRate.value = 0.0f;
        render (rig, 4096, 512);
        std::vector<float> shown;
        for (int block = 0; block < 6; ++block)
        {
            rig.process (512);
            rig.engine->publishDisplayState();
            shown.push_back (unit.displayValue.get());
        }
        const auto [first, last] = std::minmax_element (shown.begin(), shown.end());
        EXPECT_NEAR (*first, *last, 1.5e-7f);
        const auto second = shown.back();
        EXPECT_NEAR (second, rig.sample (channel, 511) + (c.bipolar ? 0.5f : 0.0f), 1.5e-7f);
    }
}
