// Detects a block that holds a NaN or an infinity.
#pragma once

#include <juce_dsp/juce_dsp.h>

// True when any sample of the block is NaN or infinite. Reads every sample
// once, without branching per sample, and never allocates.
bool containsNonFinite (const juce::dsp::AudioBlock<const float>& block) noexcept;
