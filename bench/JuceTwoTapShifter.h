// The grain shifter's job with JUCE's parts, for the cases that time a grain
// shifter beside a reference.
#pragma once

#include "BenchSupport.h"

#include <cmath>

namespace nqbench
{
    // Two swept taps of a delay line, 180 degrees apart, weighted by the
    // |sin(pi x)|^0.6 window; shift replaces the block by the shifted signal.
    // Shifts up or not at all (the phase only wraps at 1).
    struct JuceTwoTapShifter
    {
        JuceTwoTapShifter (int blockSize, float semitones, float grainSeconds, double rate = benchRate)
            : lengthSamples (grainSeconds * (float) rate)
            , increment ((std::exp2 (semitones / 12.0f) - 1.0f) / lengthSamples)
        {
            const juce::dsp::ProcessSpec spec{ rate, (juce::uint32) blockSize, 2 };
            line.setMaximumDelayInSamples ((int) (0.25 * rate));
            line.prepare (spec);
            window.initialise ([] (float x) { return std::pow (std::sin (juce::MathConstants<float>::pi * x), 0.6f); },
                               0.0f, 1.0f, 256);
        }

        void shift (juce::dsp::AudioBlock<float>& block)
        {
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                phase += increment;
                if (phase >= 1.0f)
                    phase -= 1.0f;
                for (int ch = 0; ch < 2; ++ch)
                {
                    auto* data = block.getChannelPointer ((size_t) ch);
                    line.pushSample (ch, data[i]);
                    float sum = 0.0f;
                    for (int grain = 0; grain < 2; ++grain)
                    {
                        auto phi = phase + 0.5f * (float) grain;
                        if (phi >= 1.0f)
                            phi -= 1.0f;
                        // The second read moves the read pointer on.
                        sum += line.popSample (ch, 1.0f + (1.0f - phi) * lengthSamples, grain == 1) * window (phi);
                    }
                    data[i] = sum;
                }
            }
        }

        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line;
        juce::dsp::LookupTableTransform<float> window;
        float lengthSamples;
        float increment;
        float phase = 0.0f;
    };
} // namespace nqbench
