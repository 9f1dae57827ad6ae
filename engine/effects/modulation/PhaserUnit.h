// Phaser: 4 to 12 swept first-order all-pass stages per channel with saturated feedback.
#pragma once

#include "engine/dsp/FxLfo.h"
#include "engine/effects/common/InlineDryWet.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// A chain of first-order all-pass stages sharing one coefficient, in the
// topology-preserving form of juce::dsp::FirstOrderTPTFilter's all-pass
// (G = g / (1 + g), g = tan(pi fc / fs)).
struct AllpassChain
{
    static constexpr int maxStages = 12;

    float process (float x, float G, int numStages) noexcept
    {
        for (int s = 0; s < numStages; ++s)
        {
            auto& z = state[(size_t) s];
            const auto v = (x - z) * G;
            const auto lp = v + z;
            z = lp + v;
            x = 2.0f * lp - x;
        }
        return x;
    }

    void reset() noexcept { state.fill (0.0f); }

    void flush() noexcept
    {
        for (auto& z : state)
            if (std::abs (z) <= 1.0e-8f)
                z = 0.0f;
    }

    std::array<float, maxStages> state{};
};

// The stages' common cutoff moves on a logarithmic scale from 100 Hz to
// min(12 kHz, 0.49 fs) around a centre position, swept by the LFO. Cutoffs and
// the LFO run at a quarter of the sample rate: every fourth sample (counted
// across blocks, so the spacing does not depend on the block size) is a
// control point where each channel's coefficient is computed once and then
// shared by all its stages. The chain output goes back to its input through
// tanh; the mixer blends it with the dry signal, which makes the notches.
class PhaserUnit
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numWaveforms = 2;
    static constexpr int controlInterval = 4;
    static constexpr float lowestCutoff = 100.0f;
    static constexpr float highestCutoff = 12000.0f;

    PhaserUnit();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // One or two channels in place; further channels are left as they are.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    void setRate (float hz, bool synced) noexcept;
    void setCentre (float position) noexcept; // 0..1 on the logarithmic cutoff scale
    void setDepth (float amount) noexcept;    // the LFO adds up to half of it to the centre
    void setFeedback (float amount) noexcept; // 0..1 -> 0.4 .. 0.975
    void setMix (float proportion) noexcept;
    void setStereo (float amount) noexcept;   // 0..1 -> offset (amount / 2)^2 cycle
    void setStageCount (int stages) noexcept; // held to 4..12
    void setWaveform (int shape) noexcept;    // held to 0..1
    void setInvert (bool shouldInvert) noexcept;

    FxLfo& getLfo() noexcept { return lfo; }
    const FxLfo& getLfo() const noexcept { return lfo; }
    float getRate() const noexcept { return rate; }
    int getStageCount() const noexcept { return stageCount; }
    int getWaveform() const noexcept { return waveform; }
    float getWetProportion() const noexcept { return mixer.getWetProportion(); }
    float getFeedback() const noexcept { return feedback; }

    // The coefficient channel c's stages run with now, and the control points
    // worked since the last reset.
    float getCoefficient (int channel) const noexcept { return coefficient[(size_t) channel]; }
    juce::int64 getControlPoints() const noexcept { return controlPoints; }

    // The stages' cutoff at a sweep position 0..1, and their coefficient
    // there: exact, and as the control points read it from a table of the
    // prepared rate (within 1e-5 of the exact value, without a tan and an
    // exp per control point).
    float cutoffAt (float position) const noexcept;
    float exactCoefficientAt (float position) const noexcept;
    float coefficientAt (float position) const noexcept;

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;
    void retargetFeedback() noexcept;

    FxLfo lfo;
    std::array<juce::dsp::LookupTableTransform<float>, numWaveforms> curves;
    std::array<AllpassChain, maxChannels> chains;
    juce::dsp::LookupTableTransform<float> coefficientTable;
    bool tableReady = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthRamp{ 0.25f };
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, maxChannels> centreRamps;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> feedbackRamp{ 0.0f };
    InlineDryWet mixer;
    std::array<float, maxChannels> feedbackState{};
    std::array<float, maxChannels> coefficient{};
    juce::AudioBuffer<float> lfoBuffer; // per control point: the sweep, then the coefficient
    double sampleRate = 44100.0;
    float cutoffLimit = 22000.0f;
    float logSpan = 0.0f; // ln (top cutoff / lowest cutoff)
    int maxBlockSize = 0;
    int counter = 0;
    juce::int64 controlPoints = 0;
    float rate = 1.0f;
    float feedback = 0.0f;
    int stageCount = 6;
    int waveform = 0;
    bool invert = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PhaserUnit)
};
