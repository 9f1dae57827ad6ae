// Denormals flushed for one host block, as juce::ScopedNoDenormals does it, with fewer register writes.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// What juce::ScopedNoDenormals leaves behind, without its two writes of the
// SSE control register in a block whose host already flushes denormals (most
// do): a write of that register stalls the pipeline, a read does not. The
// flags are set while the block runs, and the register is put back as the
// host left it (the exception flags the block raised included), so the host
// sees what JUCE's guard leaves.
#if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>

class DenormalsFlushedForBlock
{
public:
    DenormalsFlushedForBlock() noexcept
    {
        if ((before & flushBits) != flushBits)
            _mm_setcsr (before | flushBits);
    }

    ~DenormalsFlushedForBlock()
    {
        if (_mm_getcsr() != before)
            _mm_setcsr (before);
    }

    static constexpr unsigned int flushBits = 0x8040; // flush to zero, denormals are zero: JUCE's mask

private:
    const unsigned int before = _mm_getcsr();

    JUCE_DECLARE_NON_COPYABLE (DenormalsFlushedForBlock)
};
#else
using DenormalsFlushedForBlock = juce::ScopedNoDenormals;
#endif
