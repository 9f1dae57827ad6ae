// 2x oversampling with JUCE's half-band polyphase IIR, both channels in one loop.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// The one stage that juce::dsp::Oversampling<float> builds for factor 2,
// filterHalfBandPolyphaseIIR, normal quality, no integer latency: the same
// all-pass coefficients, the same steps in the same order, so the same output
// to the bit and the same latency. JUCE runs its cascades one channel after
// the other; here a stereo block's two channels go through one loop, so their
// independent chains overlap.
class HalfBandOversampler2x
{
public:
    // Message thread: coefficients, latency and a buffer for maxBlockSize
    // input samples per channel; then reset.
    void prepare (size_t numChannels, size_t maxBlockSize);

    void reset() noexcept;

    // Upsamples into the internal buffer and returns its first 2 x n samples
    // of the block's channels (n is limited to the prepared size).
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    // Filters and decimates the internal buffer back into the block.
    void processSamplesDown (const juce::dsp::AudioBlock<float>& output) noexcept;

    float getLatencyInSamples() const noexcept { return latency; }
    size_t getNumChannels() const noexcept { return numChannels; }
    bool isPrepared() const noexcept { return numChannels > 0; }

private:
    template <bool upward, typename Block>
    void runInPairs (const Block& block, size_t channels, size_t n) noexcept;
    template <size_t channels>
    void upChannels (const float* const* in, size_t firstChannel, size_t n) noexcept;
    template <size_t channels>
    void downChannels (float* const* out, size_t firstChannel, size_t n) noexcept;

    std::vector<float> coefficientsUp, coefficientsDown;
    std::vector<float> statesUp, statesDown; // channel-major: channel c at c x stages
    std::vector<float> delayDown;
    juce::AudioBuffer<float> buffer;
    size_t numChannels = 0, maxSamples = 0;
    float latency = 0.0f;
};
