// The 2x oversampler that the drive units run their curves in.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <memory>
#include <utility>

// A unit's answer to a bypassed context: the input reaches the output
// unchanged. Returns whether the context was bypassed.
inline bool passWhenBypassed (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (! context.isBypassed)
        return false;

    if (context.usesSeparateInputAndOutputBlocks())
        context.getOutputBlock().copyFrom (context.getInputBlock());
    return true;
}

// Applies curve (sample, parameter) in place to the first two channels of
// an upsampled block, with the parameter taken from a ramp stepped once per
// sample while it moves (both channels share it) and fixed at its target
// after that, where the loop is a plain map the compiler can vectorise.
template <typename Curve>
void applyRampedCurve (const juce::dsp::AudioBlock<float>& block,
                       juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>& ramp, Curve curve) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = std::min<size_t> (block.getNumChannels(), 2);
    size_t i = 0;

    for (; i < n && ramp.isSmoothing(); ++i)
    {
        const auto value = ramp.getNextValue();
        for (size_t c = 0; c < channels; ++c)
            block.getChannelPointer (c)[i] = curve (block.getChannelPointer (c)[i], value);
    }

    const auto value = ramp.getTargetValue();
    for (size_t c = 0; c < channels; ++c)
    {
        auto* samples = block.getChannelPointer (c);
        for (size_t j = i; j < n; ++j)
            samples[j] = curve (samples[j], value);
    }
}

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

    // The same for a unit's context: a bypassed context passes its input.
    template <typename Shape>
    void process (const juce::dsp::ProcessContextReplacing<float>& context, Shape&& shape) noexcept
    {
        if (! passWhenBypassed (context))
            process (context.getOutputBlock(), std::forward<Shape> (shape));
    }

private:
    std::unique_ptr<juce::dsp::Oversampling<float>> oversampling;
    size_t maxBlock = 0;
    int channelCount = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DriveOversampler)
};
