// Topology-preserving one-pole low-pass/high-pass for up to two channels.
#pragma once

#include "engine/filters/OnePoleTpt.h"

#include <array>
#include <cstddef>

// OnePoleTpt's filter (that of juce::dsp::FirstOrderTPTFilter) with its
// cutoff, coefficient and the states of both channels kept together, so an
// owner can run both channels of a sample in one loop and chain it with other
// per-sample work.
class StereoOnePole
{
public:
    static constexpr int maxChannels = 2;
    static constexpr float defaultCutoffHz = 1000.0f;

    // G = g / (1 + g), g = tan(pi fc / fs); fc is limited to 1 Hz .. 0.49 fs
    // so the coefficient stays finite below Nyquist. Computed per call (a
    // control-rate operation), not per sample.
    void setCutoff (float hz, double sampleRate) noexcept;
    float getCutoff() const noexcept { return cutoff; }
    float getCoefficient() const noexcept { return coefficient; }

    void reset() noexcept { state = {}; }

    // States within 1e-8 of 0 become 0, so a tail ends in exact silence.
    void flushSmallStates() noexcept;

    float lowPass (int channel, float x) noexcept
    {
        return OnePoleTpt::lowPass (x, coefficient, state[(std::size_t) channel]);
    }

    float highPass (int channel, float x) noexcept { return x - lowPass (channel, x); }

private:
    float coefficient = 0.0f;
    float cutoff = defaultCutoffHz;
    std::array<float, maxChannels> state{};
};
