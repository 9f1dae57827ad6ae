/*
 * Maps knob positions to frequency, Q and gain, and turns such values into biquad coefficients
 * with the JUCE designs. The functions keep no state, so equal arguments give equal results for
 * every caller.
 */
#include "engine/effects/filtereq/BiquadResponse.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

namespace BiquadResponse
{
    float cutoffHz (float position) noexcept
    {
        // Interpolates between the logarithms of the two ends, so the middle position is their
        // geometric mean, about 632 Hz.
        return std::exp (std::log (20.0f) + (std::log (20000.0f) - std::log (20.0f)) * position);
    }

    float displayCutoffHz (float position) noexcept
    {
        return 20.0f * std::pow (1100.0f, position);
    }

    float qFromPosition (float position) noexcept
    {
        return (std::pow (128.0f, position) - 1.0f) / 127.0f * 9.9f + 0.1f;
    }

    float gainFactor (float position) noexcept
    {
        return juce::Decibels::decibelsToGain (position * 24.0f - 12.0f, -100.0f);
    }

    bool design (int type, double sampleRate, float hz, float q, float gain, std::array<float, 6>& raw) noexcept
    {
        using Design = juce::dsp::IIR::ArrayCoefficients<float>;

        // Written as a negated comparison so that a NaN rate is rejected along with zero and
        // negative ones.
        if (! (sampleRate > 0.0))
            return false;

        // At 44.1 kHz the upper limit is 21609 Hz, so the display's top of 22 kHz is pulled down
        // before the design sees it.
        const auto f = juce::jlimit (1.0f, (float) (0.49 * sampleRate), hz);
        switch (type)
        {
        // Types 0 to 3 ignore the gain; the shelves and the bell take it as a linear factor, not
        // in dB. An unknown type leaves raw untouched.
        case 0:
            raw = Design::makeLowPass (sampleRate, f, q);
            return true;
        case 1:
            raw = Design::makeBandPass (sampleRate, f, q);
            return true;
        case 2:
            raw = Design::makeHighPass (sampleRate, f, q);
            return true;
        case 3:
            raw = Design::makeNotch (sampleRate, f, q);
            return true;
        case 4:
            raw = Design::makeLowShelf (sampleRate, f, q, gain);
            return true;
        case 5:
            raw = Design::makePeakFilter (sampleRate, f, q, gain);
            return true;
        case 6:
            raw = Design::makeHighShelf (sampleRate, f, q, gain);
            return true;
        default:
            return false;
        }
    }
} // namespace BiquadResponse
