// Pitch vibrato: the chorus's band-limited, LFO-swept delay heard alone.
#pragma once

#include "engine/dsp/FxLfo.h"
#include "engine/effects/common/InlineDryWet.h"
#include "engine/effects/common/ModDelayRing.h"
#include "engine/dsp/StereoOnePole.h"

#include <juce_dsp/juce_dsp.h>

// The delay sweeps between 1 ms and 7 ms x depth along a sine that lingers at
// its top, ((sin 2 pi x + 1) / 2)^0.7; the wet path is fully wet while the
// unit plays. Powered off, the owner sets the wet proportion to 0 and the
// output glides to the untouched input like every other unit's. The output
// gain (-12 .. +12 dB, 10 ms glide) applies to the blend.
class NqVibrato
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int maxDelaySamples = 5000;
    static constexpr float sweepWidthMs = 7.0f;
    static constexpr float minimumDelayMs = 1.0f;

    NqVibrato();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // One or two channels in place; further channels are left as they are.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    void setRate (float hz) noexcept;
    void setDepth (float amount) noexcept;  // 0..1 -> 0.01 .. 0.99
    void setStereo (float amount) noexcept; // 0..1 -> 0 .. half a cycle
    void setHighPassCutoff (float knob) noexcept;
    void setLowPassCutoff (float knob) noexcept;
    void setWetProportion (float proportion) noexcept { mixer.setWetProportion (proportion); }
    void setGainDecibels (float dB) noexcept;

    float getRate() const noexcept { return rate; }
    float getDepth() const noexcept { return depth; }
    float getWetProportion() const noexcept { return mixer.getWetProportion(); }
    float getGainTarget() const noexcept { return gain.getTargetValue(); }
    float getStereoOffset() const noexcept { return lfo.stereoSetting; }

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;

    juce::dsp::LookupTableTransform<float> sineCurve;
    ModDelayRing delay;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain{ 1.0f };
    InlineDryWet mixer;
    StereoOnePole highPass, lowPass;
    FxLfo lfo;
    juce::AudioBuffer<float> lfoBuffer;
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    int maxBlockSize = 0;
    float rate = 1.0f;
    float depth = 0.25f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVibrato)
};
