/*
 * Builds and clears the 2x oversampler; until prepare has made one, reset does nothing and the
 * latency reads 0.
 */
#include "engine/effects/drives/DriveOversampler.h"

DriveOversampler::DriveOversampler() = default;
DriveOversampler::~DriveOversampler() = default;

void DriveOversampler::prepare (int numChannels, int maximumBlockSize)
{
    // Both limits are at least 1, so process moves through a block in steps that are not zero.
    channelCount = std::max (numChannels, 1);
    maxBlock = (size_t) std::max (maximumBlockSize, 1);
    oversampling = std::make_unique<juce::dsp::Oversampling<float>> (
        (size_t) channelCount, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false);
    oversampling->initProcessing (maxBlock);
}

void DriveOversampler::reset() noexcept
{
    if (oversampling != nullptr)
        oversampling->reset();
}

int DriveOversampler::getLatency() const noexcept
{
    return oversampling != nullptr ? (int) oversampling->getLatencyInSamples() : 0;
}
