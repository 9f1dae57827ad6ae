// Detects a block that holds a NaN or an infinity, or any sample but a normal number or +0.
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

// The largest magnitude in the block when every sample is a normal number or
// +0 (no -0, denormal, infinity or NaN: adding a signed zero to such a sample
// gives the sample, whether or not denormals are flushed), and -1 otherwise.
// One pass, no branch per sample.
float peakOfNormalOrPositiveZero (const juce::dsp::AudioBlock<const float>& block) noexcept;
