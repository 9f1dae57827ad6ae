// Three-voice chorus: centre, left and right voices from one LFO a third of a cycle apart.
#pragma once

#include "engine/dsp/Phasor.h"
#include "engine/effects/common/InlineDryWet.h"
#include "engine/effects/common/ModDelayRing.h"
#include "engine/dsp/StereoOnePole.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The band-limited input feeds three delays: the centre voice takes the mono
// sum 0.7 (L + R) and is added to both outputs, the left and right voices
// their own channel. Each voice sweeps between 6.5 ms and 10 ms along a
// triangle read at phase 0, 1/3 and 2/3, scaled by its own depth; the left
// and right voices sit a fixed 23 samples earlier and 37 samples later.
// There is no feedback. The wet proportion tops out at 0.5 like the chorus's.
class NqTriChorus
{
public:
    static constexpr int numVoices = 3; // centre, left, right
    static constexpr int maxDelaySamples = 5000;
    static constexpr float baseDelayMs = 6.5f;
    static constexpr float sweepWidthMs = 3.5f;
    static constexpr std::array<float, numVoices> voiceOffsetSamples{ 0.0f, -23.0f, 37.0f };

    NqTriChorus();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // A stereo block in place (a mono block gets the left and centre voices).
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    void setRate (float hz) noexcept;
    void setDepths (float left, float right, float centre) noexcept; // each 0..1
    void setMix (float amount) noexcept;                             // 0..1 -> wet proportion 0 .. 0.5
    void setStereo (float amount) noexcept { stereo = amount; }
    void setHighPassCutoff (float knob) noexcept;
    void setLowPassCutoff (float knob) noexcept;

    float getRate() const noexcept { return rate; }
    float getWetProportion() const noexcept { return mixer.getWetProportion(); }
    float getHighPassCutoff() const noexcept { return highPass.getCutoff(); }
    float getLowPassCutoff() const noexcept { return lowPass.getCutoff(); }

    // The "Stereo" knob's value. The voices' placement is fixed, so it
    // changes nothing audible; it is kept for the unit's state.
    float getStereo() const noexcept { return stereo; }

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;

    std::array<juce::dsp::LookupTableTransform<float>, numVoices> curves;
    ModDelayRing delay;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numVoices> depthRamps;
    InlineDryWet mixer;
    StereoOnePole highPass, lowPass;
    Phasor lfo;
    juce::AudioBuffer<float> lfoBuffer;
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    int maxBlockSize = 0;
    float rate = 1.0f;
    float stereo = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTriChorus)
};
