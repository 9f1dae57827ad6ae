// Topology-preserving one-pole low-pass/high-pass for up to two channels.
#pragma once

#include <array>
#include <cstddef>

// The filter of juce::dsp::FirstOrderTPTFilter (same coefficient, same
// state update), inlined so that an owner can run both channels of a sample
// in one loop and chain it with other per-sample work. The low-pass output
// is v + s; the high-pass output is the input minus it.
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
        auto& s = state[(std::size_t) channel];
        const auto v = coefficient * (x - s);
        const auto y = v + s;
        s = y + v;
        return y;
    }

    float highPass (int channel, float x) noexcept { return x - lowPass (channel, x); }

private:
    float coefficient = 0.0f;
    float cutoff = defaultCutoffHz;
    std::array<float, maxChannels> state{};
};
