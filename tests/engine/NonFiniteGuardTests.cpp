#include "engine/NonFiniteGuard.h"

#include <gtest/gtest.h>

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
