// Delay-line pitch shifter: two windowed grains reading the recent input at a swept delay.
#pragma once

#include "engine/dsp/CarrierPhasor.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Each grain reads a short ring of the input at a delay that sweeps from its
// length to 0 (ratio above 1) or from 0 to its length (below 1) once per
// phasor cycle; the phasor runs at (ratio - 1) / grain length, so the read
// moves at ratio times the write speed. The two grains are half a cycle
// apart and weighted by |sin(pi x)|^0.6, so one is always near the middle of
// its window while the other jumps back at its window's zero. Reads use
// first-order all-pass interpolation.
//
// A grain picks its length (the length knob plus up to "randomness" of
// random extra) once per block, at the first sample where its window is
// nearly closed; both channels share it.
//
// The ring (a quarter second) and the phase block are sized in prepare;
// reset only clears them and starts the random lengths over.
class NqGrainShifter2 : public juce::dsp::ProcessorBase
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float shortestGrainSeconds = 0.005f;
    static constexpr float grainRangeSeconds = 0.145f; // up to 150 ms
    static constexpr double bufferSeconds = 0.25;

    NqGrainShifter2();
    ~NqGrainShifter2() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    // Shifts a block of one or two channels in place, sample by sample with
    // both channels together; at most the prepared block size after one
    // beginBlock.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    void reset() noexcept override;

    // Semitones; the ratio glides there over 0.1 ms of blocks.
    void setPitch (float semitones) noexcept;

    // Length position 0..1 (5 .. 150 ms).
    void setGrainLength (float position) noexcept;

    // Position 0..1; a grain's length may grow by up to x^2 x 0.1 of the range.
    void setPitchRandom (float position) noexcept;

    // Once per block of numSamples (at most the prepared size) before
    // process or the processSample calls of that block.
    void beginBlock (int numSamples) noexcept;

    // One sample of one channel at a position in the current block.
    float processSample (float x, int sampleIndex, int channel) noexcept;

    // After the processSample calls of a block (process does it itself):
    // interpolator states that fell to 1e-8 or below are cleared, so a silent
    // tail ends in exact zeros.
    void endBlock() noexcept;

    // |sin(pi x)|^0.6, the grain window.
    static float windowShape (float x) noexcept;

    float getCurrentLength() const noexcept { return currentLength; }
    float getGrainLength (int grain) const noexcept { return grains[(size_t) grain].length; }
    float getPitchRandomness() const noexcept { return pitchRandomness; }
    float getRatioMinusOne() const noexcept { return pitchRamp.getCurrentValue(); }
    int getBufferLength() const noexcept { return bufferLength; }

private:
    struct ChannelRead
    {
        int delay = 1;
        float fraction = 0.0f;
        float allpass = 0.0f;
        float lastDelaySeconds = -1.0f;
    };

    struct Grain
    {
        float offset = 0.0f;
        float length = 0.0f;
        bool armed = false;
        std::array<ChannelRead, maxChannels> reads;
    };

    float grainRead (Grain& grain, float phase, int channel, int writePosition) noexcept;
    float lengthFor (float position) const noexcept;
    void clearGrains() noexcept;

    juce::dsp::ProcessSpec spec{ 44100.0, 0, 0 };
    float currentLength = shortestGrainSeconds;
    float pitchRandomness = 0.0f;
    std::array<Grain, 2> grains;
    juce::AudioBuffer<float> phaseBlock;
    juce::dsp::LookupTableTransform<float> window;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lengthRamp{ 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> pitchRamp{ 0.0f };
    int bufferLength = 0;
    juce::AudioBuffer<float> buffer;
    std::array<int, maxChannels> writePositions{};
    CarrierPhasor phasor;
    juce::Random random;
    float sampleRate = 44100.0f;
    int blockLength = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqGrainShifter2)
};
