// Flanger: a short LFO-swept delay with filtered, saturated feedback.
#pragma once

#include "engine/dsp/FxLfo.h"
#include "engine/effects/common/InlineDryWet.h"
#include "engine/effects/common/ModDelayRing.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The delay sits 31 samples beyond max(base + 5.5 ms x sweep, 1 ms); what it
// reads passes a high-pass and a 14 kHz low-pass inside the loop and goes
// back, through tanh, into the line. The sweep is a sine starting at its
// lowest point or a squared triangle; channel 1's LFO runs a stereo offset of
// 0 .. 1 cycle behind. The owner drives the LFO's rate and tempo sync.
class NqFlanger
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numWaveforms = 2;
    static constexpr float sweepWidthMs = 5.5f;
    static constexpr float offsetSamples = 31.0f;

    NqFlanger();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // One or two channels in place; further channels are left as they are.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    void setRate (float hz, bool synced) noexcept;
    void setDepth (float amount) noexcept;    // 0..1 -> 0.01 .. 0.99
    void setFeedback (float amount) noexcept; // 0..1 -> 0.15 .. 0.93
    void setMix (float proportion) noexcept;
    void setDelay (float ms) noexcept;      // base delay, 1 .. 100 ms
    void setStereo (float amount) noexcept; // 0..1 -> offset amount^2 cycle
    void setHighPassCutoff (float knob) noexcept;
    void setWaveform (int shape) noexcept; // held to 0..1
    void setInvert (bool shouldInvert) noexcept;

    FxLfo& getLfo() noexcept { return lfo; }
    const FxLfo& getLfo() const noexcept { return lfo; }
    float getRate() const noexcept { return rate; }
    float getFeedback() const noexcept { return feedback; }
    float getDepth() const noexcept { return depth; }
    float getBaseDelayMs() const noexcept { return baseDelayMs; }
    int getWaveform() const noexcept { return waveform; }
    float getHighPassCutoff() const noexcept { return highPass.cutoff; }
    float getWetProportion() const noexcept { return mixer.getWetProportion(); }

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;
    template <size_t numChannels, bool gliding>
    void runKernel (const juce::dsp::AudioBlock<float>& block, int n) noexcept;
    void retargetFeedback() noexcept;

    std::array<juce::dsp::LookupTableTransform<float>, numWaveforms> curves;
    ModDelayRing delay;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> baseDelayRamp{ 7.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthRamp{ 0.25f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> feedbackRamp{ 0.0f };
    InlineDryWet mixer;
    std::array<float, maxChannels> feedbackState{};
    // A one-pole inside the loop; the kernel keeps its states in registers.
    struct LoopFilter
    {
        void setCutoff (float hz, double rate) noexcept;

        float cutoff = 0.0f;
        float G = 0.0f;
        std::array<float, maxChannels> state{};
    };

    LoopFilter highPass, lowPass;
    FxLfo lfo;
    juce::AudioBuffer<float> lfoBuffer;
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    int maxBlockSize = 0;
    float rate = 1.0f;
    float depth = 0.25f;
    float feedback = 0.15f;
    float baseDelayMs = 7.0f;
    int waveform = 0;
    bool invert = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFlanger)
};
