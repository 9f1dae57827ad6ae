// Detects a block that holds a NaN or an infinity, or any sample but a normal number or +0.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cstdint>
#include <cstring>

// A sample's magnitude bits plus the exponent's lowest bit: the sum carries
// into the sign bit exactly for NaN and infinity, so OR-ing the marks of a run
// of samples and testing the sign bit once finds any, with no compare per
// sample. For passes that read every sample anyway.
inline std::uint32_t nonFiniteMarkOf (float sample) noexcept
{
    std::uint32_t bits;
    std::memcpy (&bits, &sample, sizeof (bits));
    return (bits & 0x7fffffffu) + 0x00800000u;
}

inline bool marksNonFinite (std::uint32_t marks) noexcept
{
    return (marks & 0x80000000u) != 0;
}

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

// The same answer for the block as it came in, found in the pass that puts it
// through a whole-sample delay: each channel's samples are stored from line[ch]
// on, and each is replaced by the sample delay places before it: the line's
// history before line[ch] for the first delay samples, this very block's own
// samples after them (a delay line's output). The stored copy holds the
// input's bits, so a caller that gets -1 can put the block back from it.
float delayFindingPeakOfNormalOrPositiveZero (const juce::dsp::AudioBlock<float>& block, float* const* line,
                                              size_t delay) noexcept;
