/*
 * Works out the six biquad coefficients from which the filter's response curve can be drawn.
 * refresh takes the newest cutoff, resonance and morph inputs, computes the coefficients and
 * publishes them with a changed flag; with no new inputs it leaves the curve and the flag alone.
 */
#include "engine/filters/SvfDisplayResponse.h"

#include "engine/filters/Filter_SvfEngine.h"
#include "model/FilterEngineData.h"

#include <juce_dsp/juce_dsp.h>

#include <cmath>

std::array<float, 6> SvfDisplayResponse::computeCoefficients (float cutoff, float reso, float morph) noexcept
{
    // A curve value of 0 gives a Q of 0.707, and 1 gives 8.
    return blendCoefficients (cutoff, 0.707f + 7.293f * Filter_SvfEngine::resonanceCurve (reso), morph);
}

std::array<float, 6> SvfDisplayResponse::blendCoefficients (float cutoff, float q, float morph) noexcept
{
    const auto x = juce::jlimit (0.0f, 1.0f, cutoff);
    // Exponential sweep: 0 gives 10 Hz, 0.5 about 447 Hz and 1 gives 20 kHz. At the fixed 44100
    // Hz, omega stays below pi, within the range of the fast sine and cosine.
    const auto fd = 10.0f * std::pow (2000.0f, x);
    const auto omega = juce::MathConstants<float>::twoPi * fd / 44100.0f;
    const auto cosw = juce::dsp::FastMathApproximations::cos (omega);
    const auto sinw = juce::dsp::FastMathApproximations::sin (omega);
    const auto alpha = sinw / (2.0f * q);

    // Order is b0, b1, b2, a0, a1, a2, not divided by a0. The three responses share their
    // denominator, so the blend below changes only the numerator.
    const std::array<float, 6> lp{ (1.0f - cosw) * 0.5f, 1.0f - cosw, (1.0f - cosw) * 0.5f,
                                   1.0f + alpha, -2.0f * cosw, 1.0f - alpha };
    const std::array<float, 6> bp{ sinw * 0.5f, 0.0f, -sinw * 0.5f, 1.0f + alpha, -2.0f * cosw, 1.0f - alpha };
    const std::array<float, 6> hp{ (1.0f + cosw) * 0.5f, -(1.0f + cosw), (1.0f + cosw) * 0.5f,
                                   1.0f + alpha, -2.0f * cosw, 1.0f - alpha };

    const auto m = juce::jlimit (0.0f, 1.0f, morph);
    std::array<float, 6> result{};
    for (size_t i = 0; i < result.size(); ++i)
    {
        // A morph of 0.25 is half low-pass and half band-pass, 0.5 pure band-pass, and 0.75 half
        // band-pass and half high-pass.
        if (m <= 0.5f)
            result[i] = (1.0f - 2.0f * m) * lp[i] + 2.0f * m * bp[i];
        else
        {
            const auto a = 2.0f * m - 1.0f;
            result[i] = (1.0f - a) * bp[i] + a * hp[i];
        }
    }
    return result;
}

bool SvfDisplayResponse::refresh (FilterEngineData& data)
{
    if (! data.svfDisplayInputs.takeLatest())
        return false;

    const auto& inputs = data.svfDisplayInputs.read();
    const auto coefficients = computeCoefficients (inputs.cutoff, inputs.reso, inputs.morph);
    data.svfDisplayCurve.assign (coefficients.begin(), coefficients.end());
    // The flag must be stored after the curve: with release order, a thread that sees it through
    // an acquire load also sees the finished coefficients.
    data.svfDisplayChanged.store (true, std::memory_order_release);
    return true;
}
