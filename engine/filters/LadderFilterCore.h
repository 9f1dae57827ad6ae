// Transistor-ladder filter: four saturating one-pole stages with resonance feedback.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// The algorithm of juce::dsp::LadderFilter (table tanh, drive and resonance
// compensation, output as a weighted sum of the five states), with more
// modes (18 dB/oct low- and high-pass), a second channel whose cutoff sits a
// spread in octaves away from the first, cutoff changes that apply at once
// (only the resonance glides) and cutoffs held within lower and upper limits.
//
// Owners either run whole blocks through process, or drive their own loops:
// advanceSmoothers once per sample, then processSample per channel.
//
// The cutoff transform comes from the rate given to prepare; owners that run
// the core inside an oversampler prepare it with the host rate, so the
// realised corner lies at the set cutoff times the oversampling factor.
class LadderFilterCore
{
public:
    enum LadderMode
    {
        lowPass12 = 0,
        highPass12 = 1,
        bandPass12 = 2,
        lowPass18 = 3,
        highPass18 = 4,
        lowPass24 = 6,
        highPass24 = 7,
        bandPass24 = 8
    };

    static constexpr int maxChannels = 2;
    static constexpr float lowerCutoffLimit = 20.0f;

    LadderFilterCore();

    // Sample rate, upper cutoff limit min(fs / 2, 22000), clears the states.
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // States to 0; the smoothers land on their targets.
    void reset() noexcept;

    // One of LadderMode; a number that is no mode is ignored. A new mode
    // clears the states, the current one leaves them alone.
    void setMode (int newMode) noexcept;
    int getMode() const noexcept { return mode; }

    // Input drive, at least 1; sets the feedback drive and both gain
    // compensations with it.
    void setDrive (float newDrive) noexcept;

    // 0..1; the scaled resonance 0.1 + 0.9 r glides there over 50 ms.
    void setResonance (float newResonance) noexcept;

    // Store cutoff (Hz) and spread (octaves of channel 1 against channel 0),
    // then call updateCutoff.
    void setCutoff (float hz) noexcept { cutoff = hz; }
    void setSpread (float octaves) noexcept { spread = octaves; }

    // Both channels' cutoffs from cutoff and spread, within the limits; they
    // take effect at once.
    void updateCutoff() noexcept;

    // In place on channels 0 and 1 (further channels are left as they are);
    // a bypassed context copies input to output. States that fell to 1e-8 or
    // below are cleared afterwards, so a silent tail ends in exact zeros.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // One step of the resonance glide; call once per sample before the
    // processSample calls of that sample.
    void advanceSmoothers() noexcept { scaledResonanceValue = resonanceSmoother.getNextValue(); }

    // One sample of channel 0 or 1.
    float processSample (float x, int channel) noexcept
    {
        const auto c = static_cast<size_t> (channel);
        return tick (x, state[c], cutoffTransform[c], scaledResonanceValue);
    }

    float getCutoff() const noexcept { return cutoff; }
    float getSpread() const noexcept { return spread; }
    float getResonance() const noexcept { return resonance; }
    float getDrive() const noexcept { return drive; }
    float getUpperCutoffLimit() const noexcept { return upperCutoffLimit; }
    float getScaledResonance() const noexcept { return scaledResonanceValue; }
    float getResonanceTarget() const noexcept { return resonanceSmoother.getTargetValue(); }

    // The cutoff (Hz) that a channel currently runs at, from its transform.
    float getChannelCutoff (int channel) const noexcept;

    // The five states of a channel (tests and diagnostics).
    const std::array<float, 5>& getState (int channel) const noexcept { return state[static_cast<size_t> (channel)]; }

private:
    using State = std::array<float, 5>;

    float tick (float x, State& s, float a1, float r) const noexcept
    {
        const auto g = 1.0f - a1;
        const auto b0 = g * 0.76923076923f;
        const auto b1 = g * 0.23076923076f;

        const auto dx = gain * saturation (drive * x);
        const auto a = dx - 4.0f * r * (gain2 * saturation (drive2 * s[4]) - comp * dx);

        const auto b = b1 * s[0] + a1 * s[1] + b0 * a;
        const auto c = b1 * s[1] + a1 * s[2] + b0 * b;
        const auto d = b1 * s[2] + a1 * s[3] + b0 * c;
        const auto e = b1 * s[3] + a1 * s[4] + b0 * d;

        s = { a, b, c, d, e };
        return a * A[0] + b * A[1] + c * A[2] + d * A[3] + e * A[4];
    }

    void setSampleRate (float newRate) noexcept;
    float limitCutoff (float hz) const noexcept;
    void flushSmallStates() noexcept;

    float drive = 1.2f, drive2 = 1.008f, gain = 1.0f, gain2 = 1.0f;
    float comp = 0.5f;
    float upperCutoffLimit = 500.0f;
    std::array<State, maxChannels> state{};
    std::array<float, 5> A{};
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> resonanceSmoother{ 0.1f };
    float scaledResonanceValue = 0.1f;
    std::array<float, maxChannels> cutoffTransform{};
    juce::dsp::LookupTableTransform<float> saturation;
    float cutoff = 200.0f;
    float spread = 0.0f;
    float resonance = 0.0f;
    float sampleRate = 1000.0f;
    float cutoffScaler = -juce::MathConstants<float>::twoPi / 1000.0f;
    int mode = lowPass24;
};
