// Stereo chorus unit: band-limited input through an LFO-swept, fed-back delay per channel.
#pragma once

#include "engine/dsp/FxLfo.h"
#include "engine/effects/common/WholeSampleDryWetMixer.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The wet path is high-passed, low-passed and run through one modulated delay
// per channel; channel 1's sweep runs a stereo offset behind channel 0's. The
// wet proportion tops out at 0.5, so even full mix is an equal-power blend of
// dry and chorus, never the chorus alone.
//
// Owners call the setters (or write the parameter members and call
// updateParameters) once per block; the unit glides to them inside.
class NqChorus : public juce::dsp::ProcessorBase
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int maxDelaySamples = 5000;
    static constexpr float sweepWidthMs = 20.0f;

    NqChorus();
    ~NqChorus() override;

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // One or two channels in place; further channels are left as they are.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    void reset() noexcept override;

    void setRate (float hz) noexcept;
    void setDepth (float amount) noexcept;    // 0..1 -> 0.01 .. 0.99
    void setFeedback (float amount) noexcept; // 0..1 -> 0 .. 0.9, squared
    void setMix (float amount) noexcept;      // 0..1 -> wet proportion 0 .. 0.5
    void setStereo (float amount) noexcept;   // 0..1 -> 0 .. half a cycle
    void setDelay (float ms) noexcept;        // base delay, 1 .. 100 ms, taken at the next updateParameters
    void setHighPassCutoff (float knob) noexcept; // 20 .. 1000 Hz
    void setLowPassCutoff (float knob) noexcept;  // 800 .. 20000 Hz
    void setWaveform (int shape) noexcept { waveform = shape; }

    // Pushes the stored parameters into the ramps and the mixer.
    void updateParameters() noexcept;

    // Parameters, written by the setters or directly by owners.
    float rate = 1.0f;        // Hz
    float depth = 0.25f;      // 0.01 .. 0.99
    float feedback = 0.0f;    // 0 .. 0.9
    float wetProportion = 0.5f;
    float baseDelayMs = 7.0f;
    float sweepMs = sweepWidthMs;
    int waveform = 0;         // 0 triangle sweep, 1 sine sweep
    bool invert = false;      // feedback polarity

    float getHighPassCutoff() const noexcept { return highPass.cutoff; }
    float getLowPassCutoff() const noexcept { return lowPass.cutoff; }
    float getStereoOffset() const noexcept { return lfo.stereoSetting; }
    const FxLfo& getLfo() const noexcept { return lfo; }

private:
    // Cutoff, coefficient and states of a one-pole filter stepped inline in
    // the chorus loop (OnePoleTpt). The coefficient is rounded as
    // juce::dsp::FirstOrderTPTFilter rounds it (tan in double, the rest in
    // float) and states snap at 1e-8 as there, so the unit sounds as it did
    // with JUCE's filter to the bit.
    struct OnePole
    {
        void setCutoff (float hz, double rate) noexcept;
        void snapToZero() noexcept;

        float cutoff = 1000.0f;
        float G = 0.0f;
        std::array<float, maxChannels> state{};
    };

    void processChunk (juce::dsp::AudioBlock<float> block) noexcept;

    // Filters and modulated delay for n samples of the first `channels`
    // channels (a constant, so the per-channel states stay in registers);
    // gliding steps the base-delay and feedback ramps per sample, else their
    // targets hold for the block.
    template <size_t channels, bool gliding>
    void runDelayKernel (float* const* data, float* const* lines, const float* const* sweeps, float* hpStates,
                         float* lpStates, float* fbStates, size_t n, float sweepWidth, float hpG, float lpG,
                         float maxDelay, int& writeIndex) noexcept;
    void flushSmallStates() noexcept;

    juce::dsp::LookupTableTransform<float> sineCurve;
    juce::dsp::LookupTableTransform<float> triangleCurve;
    // Ring of the modulated delay, one line per channel, read like
    // juce::dsp::DelayLine<float, Linear> with a maximum of maxDelaySamples:
    // the newest sample at writePosition, older ones above it.
    static constexpr int delayLineLength = maxDelaySamples + 1;
    juce::HeapBlock<float> delayMemory;
    int writePosition = 0;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, maxChannels> baseDelayRamps;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthRamp;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, maxChannels> feedbackRamps;
    WholeSampleDryWetMixer mixer{ 0 };
    std::array<float, maxChannels> feedbackState{};
    juce::AudioBuffer<float> lfoBuffer;
    OnePole lowPass;
    OnePole highPass;
    FxLfo lfo;
    float highPassKnob = -1.0f, lowPassKnob = -1.0f; // the knobs the cutoffs were set from; -1: none
    double sampleRate = 44100.0;
    float samplesPerMs = 44.1f;
    int maxBlockSize = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqChorus)
};
