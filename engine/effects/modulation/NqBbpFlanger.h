// Endless-sweep flanger: three windowed delay voices a third of a cycle apart.
#pragma once

#include "engine/dsp/FxLfo.h"
#include "engine/effects/common/InlineDryWet.h"
#include "engine/effects/common/ModDelayRing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Every voice reads the same input through its own delay, 0 .. 6 ms x depth
// along a sawtooth of the LFO phase (voices at phase p, p + 2/3, p + 1/3), and
// is faded by a triangular window of that phase, so it is silent at the
// instant its delay jumps back. Falling delays ("Up", direction 0) make the
// sum seem to rise without end, rising delays fall. Each voice feeds itself
// back through tanh. The output gain (-12 .. +12 dB) acts on the wet path.
class NqBbpFlanger
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numVoices = 3;
    static constexpr float sweepWidthMs = 6.0f;

    NqBbpFlanger();

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Clears the voices and lands depth, feedback, gain and mix on the
    // targets they had; the settings read after a reset glide from there.
    // The LFO keeps its phase and its glides of rate and stereo offset.
    void reset() noexcept;

    // One or two channels in place; further channels are left as they are.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    void setRate (float hz, bool synced) noexcept;
    void setDepth (float amount) noexcept;    // 0..1 -> 0.05 .. 1
    void setFeedback (float amount) noexcept; // 0..1 -> 0.2 .. 0.95
    void setMix (float proportion) noexcept;
    void setStereo (float amount) noexcept; // 0..1 -> offset amount^2 cycle
    void setGain (float amount) noexcept;   // 0..1 -> -12 .. +12 dB
    void setDirection (int newDirection) noexcept { direction = newDirection; }
    void setInvert (bool shouldInvert) noexcept;

    // The "HP" knob's cutoff (20 .. 1000 Hz). No filter of the voices' sum
    // uses it; it is kept for the unit's state.
    void setHighPassCutoff (float knob) noexcept;
    float getHighPassCutoff() const noexcept { return highPassHz; }

    FxLfo& getLfo() noexcept { return lfo; }
    const FxLfo& getLfo() const noexcept { return lfo; }
    float getRate() const noexcept { return rate; }
    float getDepth() const noexcept { return depth; }
    float getFeedback() const noexcept { return feedback; }
    float getGainTarget() const noexcept { return gain.getTargetValue(); }
    float getGainNow() const noexcept { return gain.getCurrentValue(); }
    float getDepthNow() const noexcept { return depthRamp.getCurrentValue(); }
    float getWetProportion() const noexcept { return mixer.getWetProportion(); }

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;
    void retargetFeedback() noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> feedbackRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthRamp{ 0.25f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain{ 1.0f };
    InlineDryWet mixer;
    FxLfo lfo;
    ModDelayRing delay; // channel 2 x voice + audio channel
    std::array<std::array<float, maxChannels>, numVoices> feedbackState{};
    juce::AudioBuffer<float> lfoBuffer;
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    int maxBlockSize = 0;
    float rate = 1.0f;
    float depth = 0.25f;
    float feedback = 0.2f;
    float highPassHz = 20.0f;
    int direction = 0;
    bool invert = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBbpFlanger)
};
