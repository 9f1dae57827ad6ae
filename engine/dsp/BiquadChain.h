// A fixed series of biquads for up to two channels, each stage switchable.
#pragma once

#include "engine/dsp/StereoBiquad.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// The EQ engines' filter chain: stages in processing order, a stage that is
// off passes its input on. Coefficients are set without allocation, so they
// can be recomputed on the audio thread per chunk.
class BiquadChain
{
public:
    static constexpr int maxStages = 5;

    explicit BiquadChain (int numStagesToUse) noexcept;

    int getNumStages() const noexcept { return numStages; }

    void setCoefficients (int stage, const std::array<float, 6>& raw) noexcept;
    // A first-order design (b0, b1, a0, a1) as a biquad with b2 = a2 = 0.
    void setFirstOrderCoefficients (int stage, const std::array<float, 4>& raw) noexcept;

    void setActive (int stage, bool shouldBeActive) noexcept { active[(size_t) stage] = shouldBeActive; }
    bool isActive (int stage) const noexcept { return active[(size_t) stage]; }

    void resetStage (int stage) noexcept { stages[(size_t) stage].reset(); }
    void reset() noexcept;

    // Raw coefficients as last set (b0, b1, b2, a0, a1, a2), for the display.
    const std::array<float, 6>& getRawCoefficients (int stage) const noexcept { return raw[(size_t) stage]; }

    // Samples start .. start + n of the first two channels, in place, through
    // every active stage; both channels in one loop.
    void process (const juce::dsp::AudioBlock<float>& block, size_t start, size_t n) noexcept;

    // Called at the end of a block so tails decay to exactly 0.
    void flushSmallStates() noexcept;

private:
    int numStages;
    std::array<StereoBiquad, maxStages> stages{};
    std::array<std::array<float, 6>, maxStages> raw{};
    std::array<bool, maxStages> active{};
};

// Magnitude of a raw (b0, b1, b2, a0, a1, a2) set at a frequency; message thread.
double biquadMagnitude (const std::array<float, 6>& raw, double hz, double sampleRate) noexcept;
