// Detects a block that holds a NaN or an infinity.
#pragma once

#include <juce_dsp/juce_dsp.h>

// True when any sample of the block is NaN or infinite. Reads every sample
// once, without branching per sample, and never allocates.
bool containsNonFinite (const juce::dsp::AudioBlock<const float>& block) noexcept;

// The same answer for the block as it came in, and every sample limited to
// -limit .. +limit in place on the way (what FloatVectorOperations::clip gives
// a finite sample, to the bit), in one pass. What a non-finite sample turns
// into is left open: the caller discards such a block.
bool clipAndFindNonFinite (const juce::dsp::AudioBlock<float>& block, float limit) noexcept;
