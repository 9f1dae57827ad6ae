/*
 * Maps phases to LFO shape values, either one at a time through valueAt or a whole channel in
 * place through renderLfoWaveform. Both use the same shape functions, so a single value and a
 * rendered block agree for the same shape number. Rendering picks the shape once and lets apply
 * run the loop.
 */
#include "engine/dsp/LfoWaveform.h"

#include <cmath>

namespace
{
    // The constants are the single-precision literals the shapes were tuned
    // with (1.85714 and 0.85714, not 13/7 and 6/7).
    inline float sine (float p) noexcept
    {
        // The 0.75 offset starts the cycle at its minimum: p = 0 gives 0 and p = 0.5 gives 1.
        return 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * (p + 0.75f));
    }
    inline float triangle (float p) noexcept
    {
        const auto t = 2.0f * p;
        return t <= 1.0f ? t : 2.0f - t;
    }
    // Rises from exactly 0 through about 0.502 at p = 0.5 to about 0.997 at p = 1, so it stops
    // just short of 1.
    inline float logistic (float p) noexcept { return p / (p + std::exp (4.3f - 10.0f * p)); }
    // The three lines meet at the breakpoints: up to 0.65 at p = 0.35, down to 0.35 at p = 0.65,
    // then up to 1.
    inline float zigzag (float p) noexcept
    {
        if (p < 0.35f)
            return 1.85714f * p;
        if (p < 0.65f)
            return 1.0f - p;
        return 1.85714f * p - 0.85714f;
    }
    inline float square (float p) noexcept { return p < 0.5f ? 0.0f : 1.0f; }
    // A boundary belongs to the lower step here and in fourSteps, whereas square is already high
    // at 0.5.
    inline float threeSteps (float p) noexcept
    {
        if (p <= 0.33333334f)
            return 0.0f;
        return p <= 0.6666667f ? 0.5f : 1.0f;
    }
    inline float fourSteps (float p) noexcept
    {
        if (p <= 0.25f)
            return 0.0f;
        if (p <= 0.5f)
            return 1.0f / 3.0f;
        return p <= 0.75f ? 2.0f / 3.0f : 1.0f;
    }

    template <typename Shape>
    void apply (float* data, size_t n, bool invert, Shape shape) noexcept
    {
        if (invert)
            for (size_t i = 0; i < n; ++i)
                data[i] = 1.0f - shape (data[i]);
        else
            for (size_t i = 0; i < n; ++i)
                data[i] = shape (data[i]);
    }
} // namespace

float LfoWaveform::valueAt (int shape, float p) noexcept
{
    switch (shape)
    {
    case 0: return sine (p);
    case 1: return triangle (p);
    case 2: return p;
    case 3: return logistic (p);
    case 4: return zigzag (p);
    case 5: return square (p);
    case 6: return threeSteps (p);
    case 7: return fourSteps (p);
    default: return p;
    }
}

void renderLfoWaveform (const juce::dsp::AudioBlock<float>& block, int shape, bool invert) noexcept
{
    if (block.getNumChannels() == 0 || shape < 0 || shape >= LfoWaveform::numShapes)
        return;

    auto* data = block.getChannelPointer (0);
    const auto n = block.getNumSamples();

    // One loop per shape keeps the per-sample work free of the shape switch.
    switch (shape)
    {
    case 0: apply (data, n, invert, sine); break;
    case 1: apply (data, n, invert, triangle); break;
    // The identity still needs its loop, because inversion turns p into 1 - p.
    case 2: apply (data, n, invert, [] (float p) noexcept { return p; }); break;
    case 3: apply (data, n, invert, logistic); break;
    case 4: apply (data, n, invert, zigzag); break;
    case 5: apply (data, n, invert, square); break;
    case 6: apply (data, n, invert, threeSteps); break;
    // The range check above leaves only shape 7 for this branch.
    default: apply (data, n, invert, fourSteps); break;
    }
}
