/*
 * Rebuilds left and right from scaled sum and difference signals, with gains that follow a ramp
 * stepped once per chunk of up to 64 samples.
 */
#include "engine/effects/utilities/NqStereoWidth.h"

namespace
{
    constexpr double widthRate = 44100.0;
    constexpr double glideSeconds = 0.001; // in steps of 64 samples: 44 steps
} // namespace

NqStereoWidth::NqStereoWidth()
{
    reset();
}

void NqStereoWidth::reset() noexcept
{
    ramp.setLength ((int) (widthRate * glideSeconds));
    ramp.snap();
    updateGains (ramp.current);
}

void NqStereoWidth::updateGains (float width) noexcept
{
    // Widths up to 1 keep mid at 0.5. Width 1 returns each input unchanged; width 2 gives 1/3 and
    // 2/3, so left becomes l - r/3.
    mid = 1.0f / juce::jmax (width + 1.0f, 2.0f);
    side = mid * width;
}

void NqStereoWidth::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (block.getNumChannels() != 2)
        return;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto n = block.getNumSamples();

    // A short last chunk still uses a whole step: 100 samples take two.
    for (size_t start = 0; start < n; start += stepSamples)
    {
        const auto [f, g] = nextStep();
        const auto end = juce::jmin (n, start + stepSamples);
        for (size_t i = start; i < end; ++i)
        {
            const auto m = (left[i] + right[i]) * f;
            const auto s = (right[i] - left[i]) * g;
            left[i] = m - s;
            right[i] = m + s;
        }
    }
}
