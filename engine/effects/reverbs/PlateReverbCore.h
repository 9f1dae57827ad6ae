// The plate reverb shared by the reverb engines: tone filters, diffuser, tank and output gain.
#pragma once

#include "engine/effects/reverbs/DattoroDiffuser.h"
#include "engine/effects/reverbs/DattoroTank.h"
#include "engine/KnobMappingCache.h"
#include "engine/dsp/TailSilence.h"

#include <juce_dsp/juce_dsp.h>

// The wet path: a one-pole high-pass and low-pass, the input diffuser (which
// sums to mono), the stereo tank and an output gain gliding over its ramp.
// Because the input is summed to mono right after the two filters, they run
// once on the mono sum instead of once per channel (the same result for a
// linear filter).
//
// An owner that works between diffusion and tank (the modulated reverb's
// chorus) calls diffuse and processTail instead of process.
//
// Silence floor: once what enters the core and what leaves the tank have
// stayed under TailSilence's floor for longer than a sample can take through
// pre-delay, diffuser and a whole figure-of-eight of the tank, the filters,
// diffuser and tank are cleared, so a tail ends in exact zeros instead of
// circling toward float underflow for a minute.
class PlateReverbCore
{
public:
    static constexpr float defaultCutoffHz = 1000.0f;

    PlateReverbCore();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // Channels 0 and 1 of the block in place; a mono block gets the left output.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // High-pass, low-pass and diffuser: the diffused mono signal in every
    // channel of the block (two channels are summed x 0.707 first).
    void diffuse (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Tank and output gain on channels 0 and 1 of the block, in place.
    // True in the block where the tail ended and the core was cleared: the
    // owner clears what it runs between diffuse and processTail.
    bool processTail (const juce::dsp::AudioBlock<float>& block, bool bypassed = false) noexcept;

    // How long, in samples, a sample can stay inside before it shows at the
    // tank's output: the pre-delay, the diffuser's all-passes and both sides
    // of the tank.
    double longestPathSamples() const noexcept;

    void setHighPassCutoff (float hz) noexcept;
    void setLowPassCutoff (float hz) noexcept;
    // What juce::dsp::Gain::setGainDecibels sets, its pow worked out only when the value moved.
    void setOutputGainDecibels (float decibels) noexcept
    {
        outputGain.setGainLinear (
            gainOfDecibels ([] (float d) { return juce::Decibels::decibelsToGain (d); }, decibels));
    }
    void setGainRampSeconds (double seconds) noexcept;

    float getHighPassCutoff() const noexcept { return highPassCutoff; }
    float getLowPassCutoff() const noexcept { return lowPassCutoff; }
    float getOutputGainTarget() const noexcept { return outputGain.getGainLinear(); }

    DattoroDiffuser diffuser;
    DattoroTank tank;

private:
    void filterMono (const float* left, const float* right, float* mono, int n) noexcept;
    void clearRings() noexcept;

    // Counts the block toward the silence floor; clears the core and the
    // block when the tail ends. The block holds the tank's output.
    bool endTail (const juce::dsp::AudioBlock<float>& block, bool inputQuiet) noexcept;

    juce::dsp::Gain<float> outputGain;
    KnobMappingCache<1> gainOfDecibels;
    double sampleRate = 44100.0;
    double gainRampSeconds = 0.01;
    float highPassCutoff = defaultCutoffHz, lowPassCutoff = defaultCutoffHz;
    float highPassG = 0.0f, lowPassG = 0.0f;
    float highPassState = 0.0f, lowPassState = 0.0f;
    juce::AudioBuffer<float> work; // mono sum and a spare output, maximum block size each
    TailSilence tailSilence;
    bool diffusedInputQuiet = false; // what the last diffuse call received

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlateReverbCore)
};
