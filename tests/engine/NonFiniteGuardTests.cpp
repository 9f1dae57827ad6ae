#include "engine/NonFiniteGuard.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>

namespace
{
    float asFloat (std::uint32_t bits) { return nqtest::floatOfBits (bits); }
} // namespace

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

// Clipping in the scan's pass gives what JUCE's clip gives every finite
// sample, to the bit (signed zeros, the limits themselves and denormals
// included), at every length and alignment, and still tells a non-finite
// sample wherever it is.
TEST (NonFiniteGuard, ClipInTheSamePassGivesJucesClipAndStillFindsNonFinite)
{
    constexpr float limit = 20.0f;
    const float specials[] = { 0.0f, -0.0f, limit, -limit, 20.000002f, -19.999998f, 1.0e30f, -1.0e30f,
                               std::numeric_limits<float>::denorm_min(), -std::numeric_limits<float>::max() };
    constexpr int room = 48;
    juce::Random random (5);
    juce::AudioBuffer<float> input (2, room), clipped (2, room), expected (2, room);

    for (int offset : { 0, 1, 2 })
        for (int length = 1; length + offset <= room; ++length)
        {
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < room; ++i)
                    input.setSample (ch, i,
                                     (i + ch) % 3 == 0 ? specials[(size_t) (i + length) % std::size (specials)]
                                                       : (random.nextFloat() - 0.5f) * 100.0f);

            clipped.makeCopyOf (input);
            expected.makeCopyOf (input);
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::clip (expected.getWritePointer (ch, offset),
                                                   expected.getReadPointer (ch, offset), -limit, limit, length);

            const auto block = juce::dsp::AudioBlock<float> (clipped).getSubBlock ((size_t) offset, (size_t) length);
            ASSERT_FALSE (clipAndFindNonFinite (block, limit)) << length << ", offset " << offset;
            for (int ch = 0; ch < 2; ++ch)
                ASSERT_EQ (std::memcmp (clipped.getReadPointer (ch), expected.getReadPointer (ch), sizeof (float) * room),
                           0)
                    << "channel " << ch << ", length " << length << ", offset " << offset;

            for (int position = 0; position < length; ++position)
            {
                clipped.makeCopyOf (input);
                clipped.setSample (position % 2, offset + position,
                                   position % 3 == 0 ? std::numeric_limits<float>::quiet_NaN()
                                                     : -std::numeric_limits<float>::infinity());
                ASSERT_TRUE (clipAndFindNonFinite (block, limit)) << position << " of " << length;
            }
        }
}

// The settled filter section's scan: every bit pattern that is not a normal
// number or +0 (-0, the denormals of both signs and their edges, infinities,
// NaNs) is found at every position of blocks shorter and longer than the
// scan's runs and off the buffer's alignment, beside the normal numbers
// closest to them; and where none is, the peak is the largest magnitude.
TEST (NonFiniteGuard, PeakScanFindsEverySampleThatIsNotNormalOrPositiveZero)
{
    struct Case
    {
        std::uint32_t bits;
        bool odd;
    };
    const Case cases[] = {
        { 0x80000000u, true },  { 0x00000001u, true },  { 0x807fffffu, true },  // -0, denormals
        { 0x007fffffu, true },  { 0x80000001u, true },  { 0x7f800000u, true },  // largest denormal, -denormal, +inf
        { 0xff800000u, true },  { 0x7fc00000u, true },  { 0xffffffffu, true },  // -inf, NaNs
        { 0x00800000u, false }, { 0x80800000u, false }, { 0x7f7fffffu, false }, // smallest normals, largest
        { 0xff7fffffu, false }, { 0x00000000u, false },
    };

    constexpr int room = 44;
    juce::AudioBuffer<float> buffer (2, room);

    for (const auto& c : cases)
        for (int offset : { 0, 1, 3 })
            for (int length = 1; length + offset <= room; ++length)
                for (int position = 0; position < length; ++position)
                {
                    for (int i = 0; i < room; ++i)
                    {
                        buffer.setSample (0, i, i % 2 == 0 ? 0.25f : -0.5f);
                        buffer.setSample (1, i, asFloat (i % 2 == 0 ? 0x00800000u : 0x80800000u));
                    }
                    buffer.setSample (position % 2, offset + position, asFloat (c.bits));

                    const auto block = juce::dsp::AudioBlock<const float> (buffer.getArrayOfReadPointers(), 2, room)
                                           .getSubBlock ((size_t) offset, (size_t) length);
                    const auto peak = peakOfNormalOrPositiveZero (block);

                    float expected = -1.0f;
                    if (! c.odd)
                    {
                        expected = 0.0f;
                        for (int ch = 0; ch < 2; ++ch)
                            for (int i = 0; i < length; ++i)
                                expected = std::max (expected, std::abs (buffer.getSample (ch, offset + i)));
                    }

                    ASSERT_EQ (peak, expected) << std::hex << c.bits << std::dec << " at " << position << " of "
                                               << length << ", offset " << offset;
                }

    const juce::dsp::AudioBlock<const float> empty{};
    EXPECT_EQ (peakOfNormalOrPositiveZero (empty), 0.0f);
}

TEST (NonFiniteGuard, DelayPassGivesThePeakScansAnswerAndTheDelayedSamplesToTheBit)
{
    // Every odd and edge bit pattern at every position of every length, at
    // three alignments, through delays shorter than a vector step, about one,
    // and longer than the block: the answer must be the plain scan's, the
    // line must hold the input's bits and the block the samples delay places
    // back (the history before the line's start, or this block's own).
    const std::uint32_t patterns[] = { 0x80000000u, 0x00000001u, 0x807fffffu, 0x7f800000u, 0xff800000u,
                                       0x7fc00001u, 0xff800001u, 0x00800000u, 0x7f7fffffu, 0x00000000u };
    const size_t delays[] = { 0, 1, 3, 4, 7, 8, 9, 50 };

    constexpr size_t room = 40, maxDelay = 50, offsets = 3;
    float input[2][room + offsets], samples[2][room + offsets], line[2][maxDelay + room + offsets];

    const auto historyBits = [] (size_t ch, size_t i)
    { return static_cast<std::uint32_t> (0x3e000000u + 977u * i + 31u * ch) | (i % 3 == 0 ? 0x80000000u : 0u); };

    for (const auto bits : patterns)
        for (size_t offset = 0; offset < offsets; ++offset)
            for (size_t length = 1; length <= room; ++length)
                for (size_t position = 0; position < length; ++position)
                {
                    const auto delay = delays[(length + position) % std::size (delays)];

                    for (size_t ch = 0; ch < 2; ++ch)
                    {
                        for (size_t i = 0; i < room + offsets; ++i)
                            input[ch][i] = asFloat (ch == 0 ? (i % 2 == 0 ? 0x3e800000u : 0xbf000000u)
                                                            : (i % 2 == 0 ? 0x00800000u : 0x80800000u));
                        for (size_t i = 0; i < maxDelay + room + offsets; ++i)
                            line[ch][i] = asFloat (historyBits (ch, i));
                    }
                    input[position % 2][offset + position] = asFloat (bits);
                    std::memcpy (samples, input, sizeof (samples));

                    float* channels[] = { samples[0] + offset, samples[1] + offset };
                    float* lineAt[] = { line[0] + maxDelay + offset, line[1] + maxDelay + offset };
                    const auto block = juce::dsp::AudioBlock<float> (channels, 2, length);
                    const float* inputs[] = { input[0] + offset, input[1] + offset };
                    const auto expected =
                        peakOfNormalOrPositiveZero (juce::dsp::AudioBlock<const float> (inputs, 2, length));

                    const auto peak = delayFindingPeakOfNormalOrPositiveZero (block, lineAt, delay);
                    ASSERT_EQ (nqtest::bitsOf (peak), nqtest::bitsOf (expected))
                        << std::hex << bits << std::dec << " at " << position << " of " << length << ", offset "
                        << offset << ", delay " << delay;

                    for (size_t ch = 0; ch < 2; ++ch)
                        for (size_t i = 0; i < length; ++i)
                        {
                            ASSERT_EQ (nqtest::bitsOf (lineAt[ch][i]), nqtest::bitsOf (inputs[ch][i]))
                                << "line, channel " << ch << " sample " << i << ", length " << length << ", delay "
                                << delay;
                            const auto back = static_cast<std::ptrdiff_t> (i) - static_cast<std::ptrdiff_t> (delay);
                            const auto want = back >= 0 ? nqtest::bitsOf (inputs[ch][back])
                                                        : historyBits (ch, maxDelay + offset + i - delay);
                            ASSERT_EQ (nqtest::bitsOf (channels[ch][i]), want)
                                << "output, channel " << ch << " sample " << i << ", length " << length << ", delay "
                                << delay << ", offset " << offset;
                        }
                }
}
