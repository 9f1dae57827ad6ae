// What an engine does with a bypassed context.
#pragma once

#include <juce_dsp/juce_dsp.h>

// A bypassed context passes its input unchanged (copied when the context is
// not in place). Returns whether the context was bypassed.
inline bool passBypassedContext (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (! context.isBypassed)
        return false;

    const auto& input = context.getInputBlock();
    const auto& output = context.getOutputBlock();
    if (input.getNumChannels() > 0 && input.getChannelPointer (0) != output.getChannelPointer (0))
        output.copyFrom (input);
    return true;
}
