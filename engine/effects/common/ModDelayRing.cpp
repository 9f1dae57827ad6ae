/*
 * Allocates and clears the ring, with each channel's samples in one consecutive stretch.
 */
#include "engine/effects/common/ModDelayRing.h"

#include <juce_core/juce_core.h>

void ModDelayRing::prepare (int numChannels, int maximumDelaySamples)
{
    channels = std::max (numChannels, 1);
    maxDelay = static_cast<float> (std::max (maximumDelaySamples, 0));

    // The interpolated read touches one sample beyond the longest delay.
    size = juce::nextPowerOfTwo (std::max (maximumDelaySamples, 0) + 2);
    // A maximum of 100 needs 102 samples, rounded up to 128; the mask 127 then wraps position -1
    // to 127.
    mask = size - 1;
    data.assign (static_cast<size_t> (channels) * static_cast<size_t> (size), 0.0f);
    writePos = 0;
}

void ModDelayRing::reset() noexcept
{
    std::fill (data.begin(), data.end(), 0.0f);
    writePos = 0;
}
