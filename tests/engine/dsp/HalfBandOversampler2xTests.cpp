#include "engine/dsp/HalfBandOversampler2x.h"

#include <gtest/gtest.h>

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
