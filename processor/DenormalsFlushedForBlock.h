// Denormals flushed for one host block, as juce::ScopedNoDenormals does it, with fewer register writes.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// What juce::ScopedNoDenormals leaves behind, without its two writes of the
// SSE control register in a block whose host already flushes denormals (most
// do): a write of that register stalls the pipeline, and so does a read,
// which waits for the floating-point work before it. The flags are set while
// the block runs, and the register is put back as the host left it (the
// exception flags the block raised included), so the host sees what JUCE's
// guard leaves. It is read once more at the end only where the block may
// have changed it: not when the guard wrote it (it is written back as it
// was), nor when every exception flag already stands (they are sticky, and
// no code of the block writes the register).
#if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS
#include <xmmintrin.h>

class DenormalsFlushedForBlock
{
public:
    DenormalsFlushedForBlock() noexcept
    {
        if ((before & flushBits) != flushBits)
        {
            wrote = true;
            _mm_setcsr (before | flushBits);
        }
    }

    ~DenormalsFlushedForBlock()
    {
        if (wrote)
            _mm_setcsr (before);
        else if ((before & exceptionFlags) != exceptionFlags && _mm_getcsr() != before)
            _mm_setcsr (before);
    }

    static constexpr unsigned int flushBits = 0x8040;    // flush to zero, denormals are zero: JUCE's mask
    static constexpr unsigned int exceptionFlags = 0x3f; // the sticky flags a block's arithmetic raises

private:
    const unsigned int before = _mm_getcsr();
    bool wrote = false;

    JUCE_DECLARE_NON_COPYABLE (DenormalsFlushedForBlock)
};
#else
using DenormalsFlushedForBlock = juce::ScopedNoDenormals;
#endif
