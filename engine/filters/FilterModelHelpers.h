// Small helpers shared by the filter-section models and their kernels.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

namespace FilterModelHelpers
{
    // A knob value held to low..high; not-a-number (a damaged state or
    // modulation) reads as low.
    inline float limitKnob (float value, float low, float high) noexcept
    {
        return value >= low ? std::min (value, high) : low;
    }

    // A bypassed context passes its input: copied to the output when the two
    // differ. Returns whether the context was bypassed.
    inline bool passIfBypassed (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
    {
        if (! context.isBypassed)
            return false;

        if (context.getInputBlock().getChannelPointer (0) != context.getOutputBlock().getChannelPointer (0))
            context.getOutputBlock().copyFrom (context.getInputBlock());
        return true;
    }

    // Calls work on consecutive pieces of at most maxLength samples of the
    // block: the work blocks of a model hold the prepared block length, so a
    // longer host block is worked piece by piece.
    template <typename Work>
    void forEachPiece (const juce::dsp::AudioBlock<float>& block, size_t maxLength, Work&& work) noexcept
    {
        const auto length = block.getNumSamples();
        const auto step = std::max (maxLength, size_t{ 1 });

        for (size_t start = 0; start < length; start += step)
            work (block.getSubBlock (start, std::min (step, length - start)));
    }
} // namespace FilterModelHelpers
