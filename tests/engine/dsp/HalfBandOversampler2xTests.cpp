#include "engine/dsp/FastTanh.h"
#include "engine/dsp/HalfBandOversampler2x.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <limits>

// The SVF model used juce::dsp::Oversampling for its 2x stage; this one must
// give the same upsampled signal, output and latency to the bit.
TEST (HalfBandOversampler2x, MatchesJuceOversamplingToTheBit)
{
    for (const size_t channels : { size_t { 1 }, size_t { 2 }, size_t { 3 } })
    {
        constexpr size_t maxBlock = 256;
        juce::dsp::Oversampling<float> reference (channels, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                  false, false);
        reference.initProcessing (maxBlock);
        HalfBandOversampler2x oversampler;
        oversampler.prepare (channels, maxBlock);

        EXPECT_EQ (oversampler.getLatencyInSamples(), reference.getLatencyInSamples());

        juce::Random random (4);
        juce::AudioBuffer<float> expected ((int) channels, (int) maxBlock), actual ((int) channels, (int) maxBlock);

        for (int b = 0; b < 40; ++b)
        {
            if (b == 25)
            {
                reference.reset();
                oversampler.reset();
            }

            const auto n = (size_t) (b % 5 == 2 ? 1 + (b * 29) % (int) maxBlock : (int) maxBlock);
            for (int ch = 0; ch < (int) channels; ++ch)
                for (int i = 0; i < (int) n; ++i)
                    expected.setSample (ch, i, (b % 9 == 8 ? 1.0e-12f : 1.0f) * (2.0f * random.nextFloat() - 1.0f));
            actual.makeCopyOf (expected);

            auto e = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, n);
            auto a = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, n);
            auto upExpected = reference.processSamplesUp (e);
            auto upActual = oversampler.processSamplesUp (a);

            ASSERT_EQ (upActual.getNumSamples(), 2 * n);
            ASSERT_EQ (upActual.getNumChannels(), channels);
            for (size_t ch = 0; ch < channels; ++ch)
                for (size_t i = 0; i < 2 * n; ++i)
                {
                    ASSERT_EQ (upActual.getSample ((int) ch, (int) i), upExpected.getSample ((int) ch, (int) i))
                        << channels << " channels, block " << b << ", channel " << ch << ", sample " << i;

                    // Something nonlinear in between, as the filter does.
                    const auto y = std::tanh (3.0f * upExpected.getSample ((int) ch, (int) i));
                    upExpected.setSample ((int) ch, (int) i, y);
                    upActual.setSample ((int) ch, (int) i, y);
                }

            reference.processSamplesDown (e);
            oversampler.processSamplesDown (a);

            for (int ch = 0; ch < (int) channels; ++ch)
                for (int i = 0; i < (int) n; ++i)
                    ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                        << channels << " channels, block " << b << ", channel " << ch << ", sample " << i;
        }
    }
}

namespace
{
    // A filter with memory and a saturation, so a sample out of order or an
    // operation out of place shows in the bits: a one-pole low-pass through
    // the drive's shape, run on both lanes.
    struct SaturatingOnePole
    {
        StereoPair state{ 0.0f };

        StereoPair operator() (StereoPair x) noexcept
        {
            state = state + (x - state) * 0.3f;
            return NqMath::fastTanhOf (state * 2.0f);
        }
    };

    StereoPair shapeOf (StereoPair x) noexcept
    {
        return NqMath::fastTanhOf (x * 1.7f) * 0.8f;
    }

    bool sameBits (float a, float b)
    {
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    // Every bit of every number; a not-a-number only as one. Its sign and
    // payload follow the operand order the compiler picks for an addition of
    // two of them, which is not the same in the block calls' loops, the
    // loop over pairs before it looked ahead and the one now (the filter
    // section discards a block with one in it and restarts its model).
    bool sameValue (float a, float b)
    {
        return sameBits (a, b) || (std::isnan (a) && std::isnan (b));
    }
} // namespace

TEST (HalfBandOversampler2x, StereoStepsGiveTheBlockCallsOutputToTheBit)
{
    // The fused loop (input a sample ahead, then the filter, then down)
    // against the block calls around the same work, and against up, input,
    // filter and down one sample at a time (the loop as it ran before it
    // looked ahead), over a table of block lengths, each split into runs at
    // odd points, and of inputs: noise, loud noise, silence, denormals,
    // infinities and not-a-numbers; with an input stage and without one.
    // The oversamplers and filters carry on across the blocks.
    constexpr size_t maxBlock = 300;
    const size_t lengths[] = { 1, 2, 31, 64, 97, 256, 300, 3 };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();

    for (const bool withInput : { false, true })
    {
        HalfBandOversampler2x fused, inTurn, blocks;
        for (auto* o : { &fused, &inTurn, &blocks })
            o->prepare (2, maxBlock);
        SaturatingOnePole fusedFilter, inTurnFilter, blockFilter;
        juce::Random random (9);
        juce::AudioBuffer<float> expected (2, (int) maxBlock), actual (2, (int) maxBlock),
            reference (2, (int) maxBlock);

        for (int b = 0; b < 48; ++b)
        {
            const auto n = lengths[(size_t) b % std::size (lengths)];
            const auto kind = b % 6;

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < (int) n; ++i)
                {
                    const auto noise = 2.0f * random.nextFloat() - 1.0f;
                    const float samples[] = { 0.5f * noise,
                                              8.0f * noise,
                                              0.0f,
                                              1.0e-41f * noise,
                                              i % 7 == 3 ? (ch == 0 ? inf : -inf) : noise,
                                              i == 5 ? nan : noise };
                    expected.setSample (ch, i, samples[kind]);
                }
            actual.makeCopyOf (expected);
            reference.makeCopyOf (expected);

            // After a non-finite block the states hold it for good; start again.
            if (kind == 0)
            {
                for (auto* o : { &fused, &inTurn, &blocks })
                    o->reset();
                fusedFilter = inTurnFilter = blockFilter = {};
            }

            auto block = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, n);
            const auto up = blocks.processSamplesUp (block);
            for (size_t i = 0; i < up.getNumSamples(); ++i)
            {
                StereoPair x (up.getSample (0, (int) i), up.getSample (1, (int) i));
                x = blockFilter (withInput ? shapeOf (x) : x);
                up.setSample (0, (int) i, x.left());
                up.setSample (1, (int) i, x.right());
            }
            blocks.processSamplesDown (block);

            HalfBandOversampler2x::StereoSteps oneByOne (inTurn);
            for (int i = 0; i < (int) n; ++i)
            {
                StereoPair even, odd;
                oneByOne.up ({ reference.getSample (0, i), reference.getSample (1, i) }, even, odd);
                even = inTurnFilter (withInput ? shapeOf (even) : even);
                odd = inTurnFilter (withInput ? shapeOf (odd) : odd);
                const auto out = oneByOne.down (even, odd);
                reference.setSample (0, i, out.left());
                reference.setSample (1, i, out.right());
            }
            oneByOne.finish();

            float* const data[] = { actual.getWritePointer (0), actual.getWritePointer (1) };
            HalfBandOversampler2x::StereoSteps steps (fused);
            for (size_t start = 0, end = 0; start < n; start = end)
            {
                end = std::min (n, start + 13 + (size_t) b % 5);
                if (withInput)
                    steps.run (data, start, end, shapeOf, fusedFilter);
                else
                    steps.run (data, start, end, fusedFilter);
            }
            steps.finish();

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < (int) n; ++i)
                {
                    const auto a = actual.getSample (ch, i);
                    ASSERT_TRUE (sameValue (a, reference.getSample (ch, i)))
                        << "input stage " << withInput << ", block " << b << ", channel " << ch << ", sample " << i
                        << ": " << a << " against " << reference.getSample (ch, i) << " one by one";
                    ASSERT_TRUE (sameValue (a, expected.getSample (ch, i)))
                        << "input stage " << withInput << ", block " << b << ", channel " << ch << ", sample " << i
                        << ": " << a << " against " << expected.getSample (ch, i) << " through the block calls";
                }
        }
    }
}
