// The 2x oversampler that the drive units run their curves in.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>

// One 2x stage of juce::dsp::Oversampling: half-band polyphase IIR, normal
// quality, no integer-latency compensation, at every host rate. Its latency
// (a fraction of a sample above 2 at low frequencies) is reported truncated to
// whole samples, which is what the units' dry paths are delayed by.
class DriveOversampler
{
public:
    static constexpr int factor = 2;

    DriveOversampler();
    ~DriveOversampler();

    // Replaces the oversampler with a new one for the channel count and
    // maximum block size (allocates).
    void prepare (int numChannels, int maximumBlockSize);
    void reset() noexcept;

    bool isPrepared() const noexcept { return oversampling != nullptr; }

    // Whole samples of latency; 0 before prepare.
    int getLatency() const noexcept;

    // Upsamples the block, lets shape work in place on the upsampled block
    // (twice the samples) and downsamples back into the block. Blocks longer
    // than prepared are taken in parts; channels beyond the prepared count are
    // left untouched. Unprepared, the block passes unchanged.
    template <typename Shape>
    void process (const juce::dsp::AudioBlock<float>& block, Shape&& shape) noexcept
    {
        if (oversampling == nullptr || maxBlock == 0)
            return;

        const auto channels = std::min (block.getNumChannels(), (size_t) channelCount);
        const auto n = block.getNumSamples();

        for (size_t start = 0; start < n; start += maxBlock)
        {
            auto part = block.getSubsetChannelBlock (0, channels).getSubBlock (start, std::min (maxBlock, n - start));
            auto up = oversampling->processSamplesUp (part);
            shape (up);
            oversampling->processSamplesDown (part);
        }
    }

private:
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    size_t maxBlock = 0;
    int channelCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveOversampler)
};
