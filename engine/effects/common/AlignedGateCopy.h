// The control-sequencer gate's dry copy, lined up with a unit's latency.
#pragma once

#include <juce_dsp/juce_dsp.h>

// A unit that adds latency (an oversampler, a look-ahead) delays the gate's
// dry copy by the same samples, so a gate or power crossfade sums two aligned
// signals instead of comb-filtering the highs. Delay is a whole-sample delay
// with process (block) and clear().
template <typename Delay> struct AlignedGateCopy
{
    // After the gate's first half. A gated block's copy is delayed in place;
    // it was faded before, so copy and unit input meet at the same input
    // sample on both paths. Ungated blocks leave the copy silent, so the
    // history is dropped and the next gated stretch does not replay samples
    // from an earlier one.
    void follow (bool gated, const juce::dsp::AudioBlock<float>& gateDry,
                 const juce::dsp::AudioBlock<float>& block) noexcept
    {
        if (gated)
        {
            delay.process (
                gateDry.getSubBlock (0, block.getNumSamples()).getSubsetChannelBlock (0, block.getNumChannels()));
            historyClear = false;
        }
        else if (! historyClear)
        {
            clear();
        }
    }

    void clear() noexcept
    {
        delay.clear();
        historyClear = true;
    }

    Delay delay;
    bool historyClear = true;
};
