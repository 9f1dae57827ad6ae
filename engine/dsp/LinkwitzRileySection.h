// The arithmetic of one second-order section of juce::dsp::LinkwitzRileyFilter,
// inlined, for crossovers that run several of them per sample.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

struct LinkwitzRileyCoefficients
{
    // As JUCE designs it, with its mix of float and double.
    void design (float cutoff, double rate) noexcept
    {
        g = (float) std::tan (juce::MathConstants<double>::pi * cutoff / rate);
        R2 = (float) std::sqrt (2.0);
        h = (float) (1.0 / (1.0 + R2 * g + g * g));
    }

    // One state-variable section: its high-, band- and low-pass outputs of x,
    // its two states moved on. The same operations in the same order as JUCE's
    // processSample, so the results are the same to the bit.
    void section (float& s1, float& s2, float x, float& yH, float& yB, float& yL) const noexcept
    {
        yH = (x - (R2 + g) * s1 - s2) * h;

        yB = g * yH + s1;
        s1 = g * yH + yB;

        yL = g * yB + s2;
        s2 = g * yB + yL;
    }

    float g = 0.0f, R2 = 0.0f, h = 0.0f;
};
