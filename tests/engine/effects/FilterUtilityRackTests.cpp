/*
 * Plays sines through the whole processor with seven filter and utility units in its rack and
 * their level knobs turned up, then checks that the output is finite, bounded and made without
 * allocating. The rack order takes effect while the message loop runs, so blocks are processed
 * inside that wait and measuring starts only once the rack reports the expected types. One running
 * sample position keeps the sines continuous across all blocks.
 */
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorRackRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
} // namespace

TEST (FilterUtilityRack, EveryFilterAndUtilityEngineRunsThroughTheProcessor)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:160 180 200 350 370 380 310", rate, blockSize));

    // Every knob at its top: bounded output is the limiter's job at the end.
    p.fxData.biquadParams.filterShape = 5;
    p.fxData.biquadParams.gain.value = 1.0f;
    p.fxData.threeBandEqParams.lowGain.value = 1.0f;
    p.fxData.threeBandEqParams.midGain.value = 1.0f;
    p.fxData.tiltEqParams.tilt.value = 1.0f;
    p.fxData.utilParams.gain.value = 1.0f;
    p.fxData.utilParams.width.value = 1.0f;
    p.fxData.bassMonoParams.bassGain.value = 1.0f;
    p.fxData.limiterParams.inGain.value = 1.0f;

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    long position = 0;
    const auto processBlock = [&]
    {
        // Channel n carries n + 1 times 0.013 rad per sample, about 99, 199 and 298 Hz at 48 kHz.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.013 * (double) (position + i) * (ch + 1)));
        position += blockSize;
        p.processBlock (buffer, midi);
    };

    // Each type is the entry of the order string divided by ten, less one: 160 gives 15 and 310
    // gives 30.
    const std::vector<int> expected{ 15, 17, 19, 34, 36, 37, 30 };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlock();
            return nqtest::rackTypes (p) == expected;
        },
        3000));
    processBlock();
    // 0.002 s x 48000 = 96 samples.
    EXPECT_EQ (p.getLatencySamples(), 96) << "the limiter's 2 ms look-ahead";

    bool finite = true;
    float peak = 0.0f;
    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        nqtest::ScopedAllocationCounter counter;
        processBlock();
        allocations += counter.getCount();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                finite = finite && std::isfinite (y);
                peak = juce::jmax (peak, std::abs (y));
            }
    }
    EXPECT_TRUE (finite);
    // A silent rack would pass the finite check and the upper bound, so the peak needs a lower one
    // too.
    EXPECT_GT (peak, 0.1f);
    EXPECT_LT (peak, 4.0f) << "the limiter's ceiling, then the master section";
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif
}
