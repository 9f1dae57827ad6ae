// A stereo one-pole filter in the topology-preserving form, inlined for sample loops.
#pragma once

#include <cmath>

// The rule of juce::dsp::FirstOrderTPTFilter (G = g / (1 + g), g = tan(pi fc / fs))
// with its per-sample step in the header, so a unit's loop can run both
// channels through it without a call per sample. Cutoffs are held below
// 0.49 fs, short of the pole of tan at Nyquist.
struct OnePoleTpt
{
    static constexpr int maxChannels = 2;

    static float coefficient (float hz, double sampleRate) noexcept
    {
        const auto limited = std::fmin (std::fmax (hz, 0.0f), static_cast<float> (0.49 * sampleRate));
        const auto g = std::tan (3.14159265358979323846 * static_cast<double> (limited) / sampleRate);
        return static_cast<float> (g / (1.0 + g));
    }

    void setCutoff (float hz, double sampleRate) noexcept
    {
        cutoff = hz;
        G = coefficient (hz, sampleRate);
    }

    // One step on a state held by the caller.
    static float lowpassStep (float& z, float g, float x) noexcept
    {
        const auto v = (x - z) * g;
        const auto y = v + z;
        z = y + v;
        return y;
    }

    static float highpassStep (float& z, float g, float x) noexcept { return x - lowpassStep (z, g, x); }

    float lowpass (int channel, float x) noexcept { return lowpassStep (state[channel], G, x); }
    float highpass (int channel, float x) noexcept { return highpassStep (state[channel], G, x); }

    void reset() noexcept { state[0] = state[1] = 0.0f; }

    // States this small would only decay through denormals: set them to 0.
    void flush() noexcept
    {
        for (auto& z : state)
            if (std::abs (z) <= 1.0e-8f)
                z = 0.0f;
    }

    float G = 0.0f;
    float cutoff = 0.0f;
    float state[maxChannels]{};
};
