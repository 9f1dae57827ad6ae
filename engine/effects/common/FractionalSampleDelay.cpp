/*
 * Delays up to two channels in place by a whole number of samples, then blends each delayed sample
 * with the one before it to add the remaining fraction. Setting a delay splits it into these two
 * parts and clears the history; the last unblended sample of each channel carries over to the next
 * block.
 */
#include "engine/effects/common/FractionalSampleDelay.h"

#include <algorithm>
#include <cmath>

void FractionalSampleDelay::setDelay (float samples) noexcept
{
    const auto limited =
        std::isfinite (samples) ? std::clamp (samples, 0.0f, (float) WholeSampleDelay::maxDelay) : 0.0f;
    const auto k = static_cast<int> (std::floor (limited));
    whole.setDelay (k);
    fraction = k < WholeSampleDelay::maxDelay ? limited - static_cast<float> (k) : 0.0f;
    clear();
}

void FractionalSampleDelay::clear() noexcept
{
    whole.clear();
    previous.fill (0.0f);
}

void FractionalSampleDelay::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    whole.process (block);
    if (fraction == 0.0f)
        return;

    const auto n = block.getNumSamples();
    const auto channels = std::min (block.getNumChannels(), (size_t) maxChannels);
    const auto a = 1.0f - fraction;
    const auto b = fraction;

    for (size_t c = 0; c < channels; ++c)
    {
        auto* x = block.getChannelPointer (c);
        auto last = previous[c];
        for (size_t i = 0; i < n; ++i)
        {
            // Kept before x[i] is overwritten, since the next blend needs the unblended neighbour.
            // A delay of 2.25 gives 0.75 x[n - 2] + 0.25 x[n - 3].
            const auto current = x[i];
            x[i] = a * current + b * last;
            last = current;
        }
        previous[c] = last;
    }
}
