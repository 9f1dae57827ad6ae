/*
 * Checks the stereo delay unit first on its own, then inside the real processor's rack. The
 * balance sets a target delay per channel at once, but the delay in use glides there only while
 * audio is processed. The unit tests therefore prepare, set the balance, run noise until the glide
 * has progressed, and only then read the delays or measure them with an impulse. The rack test has
 * to pump the message loop and render blocks until the engine appears before it can inspect it.
 */
#include "engine/FxEngineFactory.h"
#include "engine/MainEngine.h"
#include "engine/effects/utilities/NqHaas.h"
#include "engine/effects/utilities/NqHaasEngine.h"
#include "processor/NQVantorAudioProcessor.h"

#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace
{
    // Runs silence-free noise through the unit until its delays settle
    // (the 0.13 Hz glide takes seconds), in blocks of 512.
    void settle (NqHaas& haas, int channels, double seconds, double rate)
    {
        juce::AudioBuffer<float> buffer (channels, 512);
        juce::Random random (5);
        // Rounds up to whole blocks: one second at 48 kHz runs 94 blocks, or 48128 samples.
        for (int done = 0; done < (int) (seconds * rate); done += 512)
        {
            // Processing replaces the buffer's contents, so each pass needs fresh noise or the
            // unit would be fed its own output.
            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < 512; ++i)
                    buffer.setSample (ch, i, random.nextFloat() - 0.5f);
            juce::dsp::AudioBlock<float> block (buffer);
            haas.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
    }

    // Samples from an impulse in to its peak out, per channel.
    std::vector<int> impulseDelays (NqHaas& haas, int channels, int length)
    {
        // The length must exceed the longest delay expected, or the impulse never comes out, and
        // must not exceed the block size given to prepare.
        juce::AudioBuffer<float> buffer (channels, length);
        buffer.clear();
        // Full scale stands above the noise, at most 0.5, that settling may have left in the delay
        // lines.
        for (int ch = 0; ch < channels; ++ch)
            buffer.setSample (ch, 0, 1.0f);
        juce::dsp::AudioBlock<float> block (buffer);
        haas.process (juce::dsp::ProcessContextReplacing<float> (block));

        std::vector<int> delays;
        for (int ch = 0; ch < channels; ++ch)
        {
            int best = 0;
            // The strict comparison keeps the earliest of equal peaks, and a silent channel
            // reports 0.
            for (int i = 1; i < length; ++i)
                if (std::abs (buffer.getSample (ch, i)) > std::abs (buffer.getSample (ch, best)))
                    best = i;
            delays.push_back (best);
        }
        return delays;
    }
} // namespace

TEST (NqHaas, DelayReachesFortyMillisecondsAtEitherLimit)
{
    constexpr double rate = 44100.0;

    struct Case
    {
        float balance;
        int delay0, delay1; // samples once settled
    };
    // At 0.25 the first channel gets (0.04 - 0.02) * 44100 = 882 samples. Above 0.5 the delay
    // moves to the second channel, and at 0.5 neither has one.
    const Case cases[] = {
        { 0.00001f, 1764, 0 }, // (0.04 - 0.08 x) fs, just below 40 ms
        { 0.999999f, 0, 1764 },
        { 0.25f, 882, 0 },
        { 0.5f, 0, 0 },
    };

    for (const auto& c : cases)
    {
        NqHaas haas;
        // The block size is 4096 because the impulse is measured in a single block that long. The
        // 2205 samples expected below are 50 ms at this rate, leaving room above the 40 ms limit.
        haas.prepare ({ rate, 4096, 2 });
        EXPECT_EQ (haas.getMaximumDelay(), 2205);
        haas.setBalance (c.balance);
        EXPECT_NEAR (haas.getTargetDelay (0), (float) c.delay0, 0.1f) << c.balance;
        EXPECT_NEAR (haas.getTargetDelay (1), (float) c.delay1, 0.1f) << c.balance;

        // Within 0.1 samples the glide stops and the delay is the exact target.
        settle (haas, 2, 14.0, rate);
        // The time constant is about 1.22 s, so 14 s leave roughly 0.02 of 1764 samples to go,
        // inside the 0.1 at which the glide lands. That is why exact equality holds.
        EXPECT_EQ (haas.getSmoothedDelay (0), haas.getTargetDelay (0)) << c.balance;
        EXPECT_EQ (haas.getSmoothedDelay (1), haas.getTargetDelay (1)) << c.balance;

        const auto delays = impulseDelays (haas, 2, 4096);
        EXPECT_EQ (delays[0], c.delay0) << c.balance;
        EXPECT_EQ (delays[1], c.delay1) << c.balance;
    }
}

TEST (NqHaas, MiddleBalancePassesTheSignalUnchanged)
{
    NqHaas haas;
    haas.prepare ({ 48000.0, 256, 2 });
    haas.setBalance (0.5f);

    juce::AudioBuffer<float> buffer (2, 256), input (2, 256);
    juce::Random random (2);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            input.setSample (ch, i, random.nextFloat() - 0.5f);
    buffer.makeCopyOf (input);
    juce::dsp::AudioBlock<float> block (buffer);
    // No settling first: a new unit must already sit at zero delay, and the comparison is exact,
    // so any interpolation or gain error fails.
    haas.process (juce::dsp::ProcessContextReplacing<float> (block));

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 256; ++i)
            ASSERT_EQ (buffer.getSample (ch, i), input.getSample (ch, i));
}

TEST (NqHaas, GlidesSlowlyAndAMonoBlockUsesOnlyTheFirstLine)
{
    constexpr double rate = 48000.0;
    NqHaas haas;
    haas.prepare ({ rate, 512, 1 });
    haas.setBalance (0.0f);

    // After one second the 0.13 Hz one-pole has covered about 1 - e^-0.82 of the way.
    settle (haas, 1, 1.0, rate);
    const auto fraction = haas.getSmoothedDelay (0) / haas.getTargetDelay (0);
    EXPECT_GT (fraction, 0.45f);
    EXPECT_LT (fraction, 0.65f);
    EXPECT_EQ (haas.getSmoothedDelay (1), 0.0f);

    // A reset returns the delay in use to zero rather than to the target, so the next run glides
    // again from the start.
    haas.reset();
    EXPECT_EQ (haas.getSmoothedDelay (0), 0.0f);
}

TEST (NqHaasEngine, FactoryBuildsTypeThirtyFiveAndTheRackRunsItWithoutAllocating)
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    // The order is set before prepareToPlay, and the engine is then waited for below.
    p.fxMainTree.setProperty (p.fxData.orderPropertyId, "FX:10 360", nullptr);
    p.setRateAndBufferSizeDetails (rate, blockSize);
    p.prepareToPlay (rate, blockSize);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 2000));

    p.fxData.haasParams.delay.value = 1.0f; // right channel late
    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    auto& rack = p.getMainEngine().getFxEngineHandler();

    // Looks the engine up afresh on each call and gives null until the rack holds one. An empty
    // slot is passed over, as a dynamic_cast of null yields null.
    const auto haasEngine = [&]() -> NqHaasEngine*
    {
        for (int i = 0; i < rack.getNumEngines(); ++i)
            if (auto* e = dynamic_cast<NqHaasEngine*> (rack.getEngine (i)))
                return e;
        return nullptr;
    };

    // Each poll also renders a silent block, so message handling and audio processing advance in
    // turn. A timeout ends the test here, before the pointer is dereferenced.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            return haasEngine() != nullptr;
        },
        3000));
    EXPECT_EQ (haasEngine()->getTypeId(), 35);
    EXPECT_EQ (haasEngine()->getLatencyInSamples(), 0);

    std::size_t allocations = 0;
    bool finite = true;
    for (int b = 0; b < 100; ++b)
    {
        // The sine's phase runs on across blocks, so the input has no jumps at their edges.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.01 * (b * blockSize + i)));
        // Created after the buffer is filled and read straight after the call, so that only
        // processBlock is counted.
        nqtest::ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        allocations += counter.getCount();
        finite = finite && std::isfinite (buffer.getMagnitude (0, blockSize));
    }
    EXPECT_TRUE (finite);
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif
    // 100 blocks are about 0.53 s, enough for the glide to cover about a third of the way. Passing
    // 10 samples shows that the knob reached the unit, without waiting for it to settle.
    EXPECT_GT (haasEngine()->getUnit().getSmoothedDelay (1), 10.0f);
    EXPECT_EQ (haasEngine()->getUnit().getSmoothedDelay (0), 0.0f);
}
