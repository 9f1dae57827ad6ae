// Vowel formant filter: three resonant band-passes tuned to a vowel's formants.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// First three formant frequencies of five vowels (A, E, I, O, U) for three
// voice sizes (men, women, children), and the formant levels of each vowel.
class VowelFormantTable
{
public:
    static constexpr int numVowels = 5;
    static constexpr int numSizes = 3;
    static constexpr int numFormants = 3;

    struct Formants
    {
        std::array<float, numFormants> frequencies; // Hz
        std::array<float, numFormants> gains;       // linear
    };

    // A vowel outside 0..4 reads vowel 0 ("A"); a size outside 0..2 reads the
    // nearest size, so a damaged stored state cannot index past the table.
    static Formants select (int vowel, int size) noexcept;

    static int limitVowel (int vowel) noexcept { return juce::isPositiveAndBelow (vowel, numVowels) ? vowel : 0; }
    static int limitSize (int size) noexcept { return juce::jlimit (0, numSizes - 1, size); }
};

// One formant: a two-channel band-pass (topology-preserving state-variable
// filter) whose frequency glides towards its target at a settable half-life,
// with a Q ramp and a per-sample gain ramp. Coefficients are recomputed every
// 32 samples from a rational tangent, never per sample.
class FormantBandFilter
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int subBlockSize = 32;

    // The highest frequency a band plays, as a fraction of its sample rate:
    // keeps the tangent approximation far from its pole.
    static constexpr float maxFrequencyFraction = 0.45f;

    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // Ramps snap to their targets and the states clear; the glided frequency stays.
    void reset() noexcept;

    // The glided frequency, the gain and the Q land on their targets.
    void snapToTargets() noexcept;
    void resetTo (float value) noexcept;
    void snapToZero() noexcept;

    void setFrequencyAndGain (float frequencyHz, float gain) noexcept;
    void setQTarget (float q) noexcept { qRamp.setTargetValue (q); }
    void setGlideCoefficient (float coefficient) noexcept { glideCoefficient = coefficient; }

    // Adds this band's output, times its gain ramp and scale, to the first
    // numChannels channels of output (at most two), reading the same channels
    // of input. Both channels run in one loop.
    void processAdding (const float* const* input, float* const* output, int numChannels, int numSamples,
                        float scale) noexcept;

    float getTargetFrequency() const noexcept { return targetFrequency; }
    float getGlidedFrequency() const noexcept { return glidedFrequency; }
    float getTargetGain() const noexcept { return gainRamp.getTargetValue(); }
    float getCurrentGain() const noexcept { return gainRamp.getCurrentValue(); }
    float getQ() const noexcept { return qRamp.getCurrentValue(); }
    float getTargetQ() const noexcept { return qRamp.getTargetValue(); }
    float getGlideCoefficient() const noexcept { return glideCoefficient; }

    // x (radians, 0 .. about 1.4) to tan x by the [7/6] rational approximation.
    static float tangent (float x) noexcept;

private:
    void updateCoefficients() noexcept;

    template <size_t numChannels>
    void runSubBlock (const float* const* input, float* const* output, int start, int end, float scale) noexcept;

    float sampleRate = 44100.0f;
    float inverseSampleRate = 1.0f / 44100.0f;
    float targetFrequency = 500.0f;
    float g = 0.0f, h = 1.0f, r2 = 1.0f;
    std::array<float, maxChannels> s1{}, s2{};
    float glidedFrequency = 0.0f;
    float glideCoefficient = 0.0001f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gainRamp{ 1.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> qRamp{ 1.0f };
};

// Three formant bands in parallel on a stereo (or mono) block, in place; the
// sum is scaled by 0.4. A vowel is chosen directly or morphed across three
// chosen vowels; formant frequencies glide, formant levels ramp over 50 ms.
class NqVowelFilter2 : public juce::dsp::ProcessorBase
{
public:
    NqVowelFilter2();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Every band's frequency, level and Q land on their targets at once: an
    // owner's fresh start after its first settings, so the formants do not
    // glide in from what the filter held before (another sample rate's
    // values, or 0 Hz when new).
    void snapToTargets() noexcept;

    // Without morph the vowel's formants apply; with morph the three morph
    // vowels and the amount (limited to 0..1) decide. Indexes are limited as
    // VowelFormantTable::select does.
    void setVowel (int vowel, int size, bool morph, const std::array<int, 3>& morphVowels, float morphAmount) noexcept;

    // Amount 0: the first morph vowel; 0.5: the second; 1: the third; linear
    // blends of frequency and level in between.
    void applyMorph() noexcept;

    // 0..1 to a band Q of 1 .. 12.
    void setResonance (float x) noexcept;

    // 0..1 to the glide half-life of the formant frequencies (0.0009 .. 0.6 s, 0.03 s at 0.5).
    void setBandwidthRate (float x) noexcept;

    // Glide half-life in seconds of a bandwidth-rate knob value.
    static float glideHalfLife (float x) noexcept;

    const FormantBandFilter& getBand (int index) const noexcept { return bands[static_cast<size_t> (index)]; }
    const VowelFormantTable::Formants& getSelected() const noexcept { return selected; }
    float getMorphAmount() const noexcept { return morphAmount; }

private:
    float sampleRate = 44100.0f;
    bool morphOn = false;
    float morphAmount = 0.0f;
    int voiceSize = 0;
    VowelFormantTable::Formants selected{};
    std::array<FormantBandFilter, VowelFormantTable::numFormants> bands;
    std::array<int, 3> morphVowels{};
    juce::AudioBuffer<float> inputCopy; // the block before the bands overwrite it
    float lastBandwidthKnob = -1.0f;
    float lastResonanceKnob = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVowelFilter2)
};
