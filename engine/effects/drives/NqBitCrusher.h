// Bit-depth reducer with three quantiser modes.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Bit depth b = floor(15.5 x + 1), 1 .. 16 bits, from the bits knob x.
// Mode 0: first-order error feedback with a dither of +-1.526e-5; mode 1:
// second-order noise shaping without dither; mode 2: plain rounding with
// dither and no memory. The quality knob drives the quantiser softer (an input
// gain D below 1 with 1/D after it). Faint input enters the quantiser as 0
// and the loop states leak away; a sample of digital silence comes out as 0
// and clears the loops, so silence in is silence out.
class NqBitCrusher : public juce::dsp::ProcessorBase
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float ditherScale = 1.526e-5f;

    NqBitCrusher();
    ~NqBitCrusher() override;

    // Allocates the dither block; gains get 10 ms ramps; then reset.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // One or two channels in place; a bypassed context copies input to output.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Bit ramp (one step per block, 0.1 ms worth of blocks) snapped; gains 1,
    // snapped; loop states 0.
    void reset() noexcept override;

    void setMode (int newMode) noexcept { mode = juce::jlimit (0, 2, newMode); }
    int getMode() const noexcept { return mode; }

    // Bits knob 0..1, the ramp's target.
    void setBits (float knob) noexcept { bitsRamp.setTargetValue (knob); }
    void snapBits() noexcept { bitsRamp.setCurrentAndTargetValue (bitsRamp.getTargetValue()); }

    // Quality knob 0..1 (limited to 1e-5 .. 1): D = v^1.5 (1 - E) + E with
    // E = 0.85 in mode 2, else 0.33; input gain D, output gain 1 / D.
    void setQuality (float knob) noexcept;

    // 2^(b - 1) and 0.5^b, read from their 128-point tables.
    float halfLevels (float knob) const noexcept { return halfLevelsTable (knob); }
    float stepSize (float knob) const noexcept { return stepTable (knob); }

    float getInputGainTarget() const noexcept { return inputGain.getTargetValue(); }

private:
    template <int quantiserMode>
    void quantise (const juce::dsp::AudioBlock<float>& block, float scale) noexcept;
    void keepStatesSmall() noexcept;

    float sampleRate = 44100.0f;
    int mode = 0;
    std::array<float, maxChannels> errors{}, integrators{}, lastOutputs{};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> bitsRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain{ 1.0f };
    juce::Random random;
    juce::HeapBlock<float> dither;
    size_t ditherLength = 0;
    juce::dsp::LookupTableTransform<float> halfLevelsTable;
    juce::dsp::LookupTableTransform<float> stepTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBitCrusher)
};
