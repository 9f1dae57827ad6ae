#include "engine/NonFiniteGuard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>

TEST (NonFiniteGuard, FindsNaNAndInfinityAnywhereAndNothingElse)
{
    using Limits = std::numeric_limits<float>;
    struct Case
    {
        float value;
        bool nonFinite;
    };
    const Case cases[] = {
        { Limits::quiet_NaN(), true }, { -Limits::quiet_NaN(), true }, { Limits::infinity(), true },
        { -Limits::infinity(), true }, { Limits::max(), false },        { Limits::lowest(), false },
        { Limits::denorm_min(), false }, { 0.0f, false },               { -0.0f, false },
    };

    for (const auto& c : cases)
        for (const int channel : { 0, 2 })
            for (const int sample : { 0, 37, 99 })
            {
                juce::AudioBuffer<float> buffer (3, 100);
                buffer.clear();
                buffer.setSample (channel, sample, c.value);
                const juce::dsp::AudioBlock<const float> block (buffer.getArrayOfReadPointers(), 3, 100);
                EXPECT_EQ (containsNonFinite (block), c.nonFinite)
                    << c.value << " at channel " << channel << " sample " << sample;
            }

    const juce::dsp::AudioBlock<const float> empty {};
    EXPECT_FALSE (containsNonFinite (empty));
}

// The scan reads runs of samples at a time and the rest one by one, so a
// value is looked for at every position of blocks shorter and longer than a
// run, starting off the buffer's alignment, and beside a channel full of the
// largest finite magnitude (the bit patterns closest to the non-finite ones).
TEST (NonFiniteGuard, FindsEveryNonFiniteBitPatternAtEveryPositionOfAnyLength)
{
    struct Case
    {
        std::uint32_t bits;
        bool nonFinite;
    };
    const Case cases[] = {
        { 0x7f800000u, true },  { 0xff800000u, true },  { 0x7f800001u, true },  // +inf, -inf, signalling NaN
        { 0x7fc00000u, true },  { 0xffffffffu, true },  { 0x7fbfffffu, true },  // quiet NaNs, a NaN payload
        { 0x7f7fffffu, false }, { 0xff7fffffu, false }, { 0x00000001u, false }, // largest finite, a denormal
        { 0x80000000u, false },
    };

    const auto asFloat = [] (std::uint32_t bits)
    {
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    };

    constexpr int room = 56;
    juce::AudioBuffer<float> buffer (2, room);

    for (const auto& c : cases)
        for (int offset : { 0, 1, 3 })
            for (int length = 1; length + offset <= room; ++length)
                for (int position = 0; position < length; ++position)
                {
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), asFloat (0x7f7fffffu), room);
                    juce::FloatVectorOperations::fill (buffer.getWritePointer (1), asFloat (0xff7fffffu), room);
                    buffer.setSample (position % 2, offset + position, asFloat (c.bits));

                    const auto block = juce::dsp::AudioBlock<const float> (buffer.getArrayOfReadPointers(), 2, room)
                                           .getSubBlock ((size_t) offset, (size_t) length);
                    ASSERT_EQ (containsNonFinite (block), c.nonFinite)
                        << std::hex << c.bits << std::dec << " at " << position << " of " << length << ", offset "
                        << offset;
                }
}
