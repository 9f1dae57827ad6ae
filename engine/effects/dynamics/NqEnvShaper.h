// Transient shaper: two pairs of envelope followers set a gain offset.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Followers A and B differ in attack speed (their difference marks
// transients), C and D in release speed (their difference marks tails); the
// sum of both differences, times a smoothed copy of the signal, is added to
// it. With both settings at 0.5 the pairs are equal and the offset is 0.
// All coefficients are per sample, so the times scale with the sample rate.
class NqEnvShaper : public juce::dsp::ProcessorBase
{
public:
    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Knob values 0..1; 0.5 is neutral.
    void setAttack (float knob) noexcept;
    void setSustain (float knob) noexcept;

    struct Followers
    {
        float a, b, c, d;
    };
    Followers getFollowers() const noexcept { return { followerA, followerB, followerC, followerD }; }
    float getMappedAttack() const noexcept { return mappedAttack; }
    float getMappedSustain() const noexcept { return mappedSustain; }

private:
    float followerA = 0.0f, followerB = 0.0f, followerC = 0.0f, followerD = 0.0f;
    float mappedAttack = 0.5f, mappedSustain = 0.5f;
    float kA = 0.0f, kB = 0.0f;
    static constexpr float releaseAB = 0.99960189f; // 1 - 10^-3.4
    static constexpr float attackCD = 0.03981072f;  // 10^-1.4
    float releaseC = 0.0f, releaseD = 0.0f;
    static constexpr float smoothInput = 0.982f, smoothPrevious = 0.018f;
    std::array<float, 2> smoothState{};
    static constexpr float neutralAttack = 0.03162278f;   // 10^-1.5
    static constexpr float neutralRelease = 0.99996838f;  // 1 - 10^-4.5
};
