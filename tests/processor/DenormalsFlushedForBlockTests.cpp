#include "processor/DenormalsFlushedForBlock.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <memory>

#if JUCE_INTEL && JUCE_USE_SSE_INTRINSICS

namespace
{
    constexpr unsigned int flushBits = DenormalsFlushedForBlock::flushBits;
    constexpr unsigned int divideByZeroFlag = 0x0004;

    // Puts the thread's control register back however a case leaves it.
    struct RestoreControlRegister
    {
        ~RestoreControlRegister() { _mm_setcsr (saved); }
        const unsigned int saved = _mm_getcsr();
    };

    // A division by zero raises its sticky flag in the register.
    void raiseDivideByZero()
    {
        volatile float zero = 0.0f;
        volatile float result = 1.0f / zero;
        (void) result;
    }

    struct Registers
    {
        unsigned int during, after;
    };

    template <typename Guard> Registers runUnder (unsigned int hostRegister, bool raise)
    {
        _mm_setcsr (hostRegister);
        unsigned int during = 0;
        {
            const Guard guard;
            if (raise)
                raiseDivideByZero();
            during = _mm_getcsr();
        }
        return { during, _mm_getcsr() };
    }
} // namespace

// For every host state (flushing or not, with no, some or every exception
// flag standing) and a block that raises a flag or not, the register inside and
// after the block is what JUCE's guard gives.
TEST (DenormalsFlushedForBlock, LeavesTheRegistersJucesGuardLeaves)
{
    const RestoreControlRegister restore;
    const auto base = restore.saved & ~(flushBits | 0x3fu);

    for (const auto host : { base, base | flushBits, base | 0x0040u, base | 0x8000u, base | flushBits | 0x0020u,
                             base | divideByZeroFlag, base | 0x3fu, base | flushBits | 0x3fu, base | 0x8000u | 0x3fu })
        for (const auto raise : { false, true })
        {
            SCOPED_TRACE (testing::Message() << "host register " << std::hex << host << " raise " << raise);
            const auto juces = runUnder<juce::ScopedNoDenormals> (host, raise);
            const auto ours = runUnder<DenormalsFlushedForBlock> (host, raise);

            EXPECT_EQ (ours.during, juces.during);
            EXPECT_EQ (ours.during & flushBits, flushBits);
            EXPECT_EQ (ours.after, juces.after);
            EXPECT_EQ (ours.after, host);
        }
}

// The processor's block leaves the host's register as it found it, whether
// the host flushes denormals or not.
TEST (DenormalsFlushedForBlock, ProcessBlockLeavesTheHostsRegister)
{
    const RestoreControlRegister restore;
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    p.setRateAndBufferSizeDetails (48000.0, 64);
    p.prepareToPlay (48000.0, 64);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return p.isReadyToProcess(); }, 10000));

    juce::AudioBuffer<float> buffer (3, 64);
    juce::MidiBuffer midi;
    const auto base = restore.saved & ~(flushBits | 0x3fu);

    for (const auto host : { base, base | flushBits, base | divideByZeroFlag, base | flushBits | 0x3fu })
        for (int block = 0; block < 8; ++block)
        {
            for (int i = 0; i < 64; ++i)
                for (int ch = 0; ch < 3; ++ch)
                    buffer.setSample (ch, i, 0.5f * std::sin (0.05f * (float) (i + 64 * block)));

            _mm_setcsr (host);
            p.processBlock (buffer, midi);
            EXPECT_EQ (_mm_getcsr(), host) << std::hex << host;
        }
}

#endif
