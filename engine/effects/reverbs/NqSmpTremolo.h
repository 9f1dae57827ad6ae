// Amplitude tremolo of the tremolo reverb: a cosine LFO through a square-root dry/wet blend.
#pragma once

#include "engine/dsp/Phasor.h"

#include <juce_dsp/juce_dsp.h>

// Every channel is multiplied by sqrt(1 - w) + sqrt(w) s(phase), with
// s = 0.5 + 0.5 cos(2 pi phase) (1 at phase 0, 0 at half a cycle) and w the
// depth: depth 1 swings the level fully between 0 and 1, depth 0 leaves it.
// The rate glides once per block (floor(fs x 0.0005) blocks), the depth one
// step per setDepth call (floor(fs x 0.005) steps), and the blend's gains
// per sample over 0.05 s.
class NqSmpTremolo : public juce::dsp::ProcessorBase
{
public:
    static constexpr double blendRampSeconds = 0.05;

    NqSmpTremolo();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void reset() noexcept override;

    // Every channel of the block in place; a bypassed context is left alone.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    void setRate (float hz, bool sync) noexcept;
    void setDepth (float depth) noexcept;

    // Rate, depth and blend jump to their targets (a unit's first block).
    void snapSettings() noexcept;

    // The owner syncs tempo and phase to the host through it.
    Phasor& getPhasor() noexcept { return phasor; }
    const Phasor& getPhasor() const noexcept { return phasor; }

    float getRateTarget() const noexcept { return rateRamp.getTargetValue(); }
    float getWetProportion() const noexcept { return wetProportion; }

private:
    void updateBlend() noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> rateRamp{ 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthRamp{ 0.1f };
    juce::dsp::LookupTableTransform<float> shapeTable;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetGain{ 1.0f };
    float wetProportion = 1.0f;
    Phasor phasor;
    double sampleRate = 44100.0;
    juce::AudioBuffer<float> lfoBuffer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqSmpTremolo)
};
