/*
 * Drives three effects in a row through the whole processor and checks the rack's order, the
 * reported latency and the sound that comes out. The parameters are set after the processor is
 * prepared and before its first block. Blocks then alternate with the message loop until the rack
 * shows the expected types, and only after that are 200 blocks measured. One running position
 * feeds both phases, so the input sines continue without a jump.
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
    constexpr double rackRate = 48000.0;
    constexpr int rackBlock = 256;
} // namespace

// The grain delay, the pitch shifter and the ladder in the rack of the real
// processor: built from the order string, the ladder's latency reported to
// the host, every knob at the top, no allocation on the audio thread.
TEST (ShifterLadderRack, GrainDelayPitchShifterAndLadderRunThroughTheProcessor)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:30 260 170", rackRate, rackBlock));

    auto& grain = p.fxData.grnDlParams;
    grain.feedback.value = 1.0f;
    grain.input.value = 1.0f;
    grain.mix.value = 1.0f;
    grain.pitch.value = 12.0f;
    grain.grainLength.value = 1.0f;
    grain.pitchRandom.value = 1.0f;
    grain.shifterPosition = 1;
    grain.syncedTime.value = 0.0f;
    auto& shifter = p.fxData.pchShifterParams;
    shifter.tune.value = -12.0f;
    shifter.grainSize.value = 0.0f;
    auto& ladder = p.fxData.ladderParams;
    ladder.resonance.value = 1.0f;
    ladder.drive.value = 1.0f;
    ladder.mode = 1;

    juce::AudioBuffer<float> buffer (3, rackBlock);
    juce::MidiBuffer midi;
    long position = 0;
    const auto processBlock = [&]
    {
        // Each channel gets its own multiple of one base frequency: 0.021, 0.042 and 0.063 radians
        // per sample. The output check below reads the first two channels.
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < rackBlock; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.021 * (double) (position + i) * (ch + 1)));
        position += rackBlock;
        p.processBlock (buffer, midi);
    };

    // Each order entry without its last digit is one above the type number here: 30 gives 2, 260
    // gives 25 and 170 gives 16.
    const std::vector<int> expected{ 2, 25, 16 };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            processBlock();
            return nqtest::rackTypes (p) == expected;
        },
        3000));
    processBlock();
    EXPECT_EQ (p.getLatencySamples(), 2) << "the ladder's oversampler";

    bool finite = true;
    double energy = 0.0;
    std::size_t allocations = 0;
    for (int b = 0; b < 200; ++b)
    {
        nqtest::ScopedAllocationCounter counter;
        processBlock();
        allocations += counter.getCount();
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rackBlock; ++i)
            {
                const auto y = buffer.getSample (ch, i);
                // The flag stays false after one bad sample. It is needed beside the energy check,
                // since an infinite sum would still exceed 1.
                finite = finite && std::isfinite (y);
                energy += (double) y * y;
            }
    }
    EXPECT_TRUE (finite);
    // Rules out a silent rack: over 200 * 256 * 2 = 102400 samples, a sum of 1 is an RMS of only
    // about 0.003.
    EXPECT_GT (energy, 1.0);
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif
}
