// Inline one-pole (topology-preserving) low-pass step for hot per-sample loops.
#pragma once

#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>

// The same filter as juce::dsp::FirstOrderTPTFilter, as free functions the
// compiler can inline into a loop that runs both channels together; the
// owner keeps the states. The high-pass output is the input minus the low-pass.
namespace OnePoleTpt
{
    // G = g / (1 + g), g = tan(pi fc / fs); the cutoff is held below 0.49 fs.
    inline double coefficient (double cutoffHz, double sampleRate) noexcept
    {
        const auto rate = std::max (sampleRate, 1.0);
        const auto g = std::tan (juce::MathConstants<double>::pi * juce::jlimit (0.0, 0.49 * rate, cutoffHz) / rate);
        return g / (1.0 + g);
    }

    // One step: returns the low-pass output and advances the state.
    template <typename T> inline T lowPass (T x, T G, T& state) noexcept
    {
        const auto v = (x - state) * G;
        const auto low = v + state;
        state = low + v;
        return low;
    }

    // With denormals flushed, a state within a rounding step of its input
    // stops moving (its update underflows to 0) and can hold a loop at a tiny
    // constant for good; states this small are set to 0 at block ends.
    template <typename States> inline void snapToZero (States& states, float threshold = 1.0e-15f) noexcept
    {
        for (auto& s : states)
            if (! (std::abs (s) > threshold))
                s = 0; // also clears a state that is not a number
    }
} // namespace OnePoleTpt
