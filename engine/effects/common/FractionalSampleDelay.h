// A short delay by a fraction of samples for up to two channels (latency alignment).
#pragma once

#include "engine/effects/common/WholeSampleDelay.h"

#include <array>

// Lines a dry copy up with a wet path whose latency is not a whole number of
// samples (an oversampler's half-band filters): the whole samples move as
// block copies, the fraction f is a linear interpolation between the two
// samples around the exact delay, (1 - f) x[n - k] + f x[n - k - 1], the read
// of a linearly interpolating delay line.
class FractionalSampleDelay
{
public:
    static constexpr int maxChannels = WholeSampleDelay::maxChannels;

    // Limited to 0..WholeSampleDelay::maxDelay; the history is cleared.
    void setDelay (float samples) noexcept;
    float getDelay() const noexcept { return static_cast<float> (whole.getDelay()) + fraction; }

    void clear() noexcept;

    // In place, for the first min(channels, 2) channels.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    WholeSampleDelay whole;
    float fraction = 0.0f;
    std::array<float, maxChannels> previous{}; // the last whole-delayed sample of each channel
};
