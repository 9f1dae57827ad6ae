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

TEST (DriveRack, LofiClipperOverdriveAndFolderRunThroughTheProcessorWithTheirLatency)
{
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:210 220 230 240", rate, blockSize));

    p.fxData.lofiParams.bitDepth.value = 0.4f;
    p.fxData.clipperParams.drive.value = 1.0f;
    p.fxData.odDistParams.drive.value = 0.5f;
    p.fxData.odDistParams.mode = 1;
    p.fxData.wavefolderParams.drive.value = 0.3f;
    p.fxData.wavefolderParams.mix.value = 0.5f;

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    long position = 0;
    const auto processBlock = [&]
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.013 * (double) (position + i)));
        position += blockSize;
        p.processBlock (buffer, midi);
    };

    const std::vector<int> expected{ 20, 21, 22, 23 };
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&] {
            processBlock();
            return nqtest::rackTypes (p) == expected;
        },
        3000));
    processBlock();
    EXPECT_EQ (p.getLatencySamples(), 6) << "three 2x oversamplers of 2 samples each";

    bool finite = true;
    double energy = 0.0;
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
                energy += (double) y * y;
            }
    }

    EXPECT_TRUE (finite);
    EXPECT_GT (energy, 1.0);
#if ! defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ (allocations, 0u);
#endif
}
