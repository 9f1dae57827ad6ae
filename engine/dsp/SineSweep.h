// A stereo sine LFO rendered per block, for the delay-time sweeps of the delays.
#pragma once

#include "engine/dsp/FxLfo.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>

// The FxLfo's phases of a block through a 128-point sine table, times a
// per-sample scale; channel 1 runs the LFO's stereo offset behind channel 0.
class SineSweep
{
public:
    SineSweep()
    {
        sineTable.initialise ([] (float x) { return std::sin (juce::MathConstants<float>::twoPi * x); }, 0.0f, 1.0f,
                              128);
    }

    void prepare (const juce::dsp::ProcessSpec& spec)
    {
        lfo.prepare (spec);
        buffer.setSize (2, std::max (static_cast<int> (spec.maximumBlockSize), 1));
        reset();
    }

    void reset() noexcept
    {
        lfo.reset();
        buffer.clear();
    }

    // Renders up to the prepared block size; scale() is called once per sample.
    template <typename Scale> void render (int numSamples, Scale&& scale) noexcept
    {
        const auto n = std::min (numSamples, buffer.getNumSamples());
        juce::dsp::AudioBlock<float> phases (buffer);
        lfo.process (phases.getSubBlock (0, static_cast<size_t> (n)), n);

        auto* left = buffer.getWritePointer (0);
        auto* right = buffer.getWritePointer (1);
        for (int i = 0; i < n; ++i)
        {
            const auto s = scale();
            left[i] = s * sineTable.processSampleUnchecked (left[i]);
            right[i] = s * sineTable.processSampleUnchecked (right[i]);
        }
    }

    const float* getChannel (int channel) const noexcept { return buffer.getReadPointer (channel); }

    FxLfo lfo;

private:
    juce::dsp::LookupTableTransform<float> sineTable;
    juce::AudioBuffer<float> buffer;
};
