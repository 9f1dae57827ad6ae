/*
 * These tests check a vowel filter made of three formant bands at three levels: the table that
 * supplies frequencies and gains, the targets and coefficients the filter passes to its bands, and
 * the sound itself. The target tests read values straight after a setter, with no audio processed.
 * The audio tests measure one band's response alone, then run the whole filter through a tone,
 * silence and a mono block.
 */
#include "engine/filters/NqVowelFilter2.h"

#include "BlockRunner.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    // Reads the values the bands are heading for, not where a glide has got to, so the result does
    // not depend on how many samples have run.
    std::array<float, 3> targetFrequencies (const NqVowelFilter2& f)
    {
        return { f.getBand (0).getTargetFrequency(), f.getBand (1).getTargetFrequency(),
                 f.getBand (2).getTargetFrequency() };
    }

    std::array<float, 3> targetGains (const NqVowelFilter2& f)
    {
        return { f.getBand (0).getTargetGain(), f.getBand (1).getTargetGain(), f.getBand (2).getTargetGain() };
    }
} // namespace

TEST (VowelFormantTable, SelectsFormantsAndFallsBackForDamagedIndexes)
{
    struct Case
    {
        int vowel, size;
        std::array<float, 3> hz, gains;
    };

    // The two indexes fall back separately. Vowel -1 with size 1 gives 850 Hz, the "A" of size 1,
    // and not the 730 Hz of size 0, so a damaged vowel leaves the size in force.
    const Case cases[] = {
        { 0, 0, { 730, 1090, 2440 }, { 0.891251f, 0.562341f, 0.039811f } },
        { 1, 1, { 610, 2330, 2990 }, { 0.841395f, 0.149624f, 0.066834f } },
        { 2, 2, { 530, 2730, 3600 }, { 0.841395f, 0.084140f, 0.053088f } },
        { 3, 0, { 570, 840, 2410 }, { 1.0f, 0.446684f, 0.019953f } },
        { 4, 2, { 560, 1410, 3310 }, { 0.891251f, 0.251189f, 0.019953f } },
        // A vowel outside 0..4 reads "A"; a size outside 0..2 the nearest size.
        { 7, 0, { 730, 1090, 2440 }, { 0.891251f, 0.562341f, 0.039811f } },
        { -1, 1, { 850, 1220, 2810 }, { 0.891251f, 0.562341f, 0.039811f } },
        { 4, 9, { 560, 1410, 3310 }, { 0.891251f, 0.251189f, 0.019953f } },
        { 3, -4, { 570, 840, 2410 }, { 1.0f, 0.446684f, 0.019953f } },
    };

    for (const auto& c : cases)
    {
        const auto f = VowelFormantTable::select (c.vowel, c.size);
        for (size_t k = 0; k < 3; ++k)
        {
            EXPECT_FLOAT_EQ (f.frequencies[k], c.hz[k]) << c.vowel << "/" << c.size << " F" << k + 1;
            EXPECT_FLOAT_EQ (f.gains[k], c.gains[k]) << c.vowel << "/" << c.size << " G" << k + 1;
        }
    }
}

TEST (NqVowelFilter2, VowelAndMorphTargets)
{
    NqVowelFilter2 filter;
    filter.prepare ({ rate, (juce::uint32) blockSize, 2 });
    // Table indexes of the morph's start, middle and end vowels.
    const std::array<int, 3> aeo{ 0, 1, 3 };

    struct Case
    {
        bool morph;
        int vowel, size;
        float amount;
        std::array<float, 3> hz;
        float storedAmount;
    };

    // A morph has two straight segments that meet at 0.5, each using twice the distance from its
    // start as the weight. At 0.25 the weight is 0.5, so F1 is 730 + 0.5 x (530 - 730) = 630 Hz.
    // Amounts outside 0..1 are held to the nearer end.
    const Case cases[] = {
        { false, 0, 0, 0.0f, { 730, 1090, 2440 }, 0.0f },
        { true, 0, 0, 0.25f, { 630, 1465, 2460 }, 0.25f }, // halfway from A to E
        { true, 0, 0, 0.5f, { 530, 1840, 2480 }, 0.5f },   // E exactly
        { true, 0, 0, 0.75f, { 550, 1340, 2445 }, 0.75f }, // halfway from E to O
        { true, 0, 0, 1.0f, { 570, 840, 2410 }, 1.0f },    // O exactly
        { true, 0, 0, 1.3f, { 570, 840, 2410 }, 1.0f },    // stored as 1
        { true, 4, 1, -0.2f, { 850, 1220, 2810 }, 0.0f },  // the vowel knob plays no part in a morph
        { false, 2, 5, 0.0f, { 530, 2730, 3600 }, 0.0f },  // a damaged voice size reads size 2
    };

    for (const auto& c : cases)
    {
        filter.setVowel (c.vowel, c.size, c.morph, aeo, c.amount);
        const auto hz = targetFrequencies (filter);
        for (size_t k = 0; k < 3; ++k)
            EXPECT_NEAR (hz[k], c.hz[k], 0.01f) << "morph " << c.morph << " amount " << c.amount << " F" << k + 1;
        EXPECT_FLOAT_EQ (filter.getMorphAmount(), c.storedAmount);
    }

    // Levels morph with the frequencies: A to E at 0.25.
    filter.setVowel (0, 0, true, aeo, 0.25f);
    // The blend is taken between linear gains, not decibels: the second band gives (0.562341 +
    // 0.149624) / 2 = 0.356, where a midpoint in decibels would give about 0.290.
    const auto gains = targetGains (filter);
    EXPECT_NEAR (gains[0], 0.5f * (0.891251f + 0.841395f), 1e-5f);
    EXPECT_NEAR (gains[1], 0.5f * (0.562341f + 0.149624f), 1e-5f);
}

TEST (NqVowelFilter2, GlideCoefficientsAndPreparedQ)
{
    NqVowelFilter2 filter;
    filter.prepare ({ 44100.0, (juce::uint32) blockSize, 2 });
    EXPECT_FLOAT_EQ (filter.getBand (0).getTargetQ(), 0.08f) << "the bands open wide until the owner sets a Q";

    struct Case
    {
        float knob, coefficient;
    };

    // The coefficient is ln 2 / (c x rate / 32), with c growing with the knob, so a higher knob
    // glides more slowly. The expected 0.559 at knob 0 corresponds to c of about 0.0009.
    for (const auto& c : { Case{ 0.0f, 0.559f }, Case{ 0.5f, 0.01677f }, Case{ 1.0f, 0.000838f } })
    {
        filter.setBandwidthRate (c.knob);
        EXPECT_NEAR (filter.getBand (1).getGlideCoefficient(), c.coefficient, 0.002f * c.coefficient + 1e-6f) << c.knob;
    }

    // At a rate where c x rate / 32 falls below 1 the coefficient is ln 2.
    NqVowelFilter2 slow;
    // With the same c, 0.0009 x 8000 / 32 = 0.225, which is below 1, so the divisor is held at 1.
    slow.prepare ({ 8000.0, (juce::uint32) blockSize, 2 });
    slow.setBandwidthRate (0.0f);
    EXPECT_NEAR (slow.getBand (0).getGlideCoefficient(), 0.693147f, 1e-5f);

    filter.setResonance (1.0f);
    EXPECT_FLOAT_EQ (filter.getBand (2).getTargetQ(), 12.0f);
    filter.setResonance (0.0f);
    EXPECT_FLOAT_EQ (filter.getBand (2).getTargetQ(), 1.0f);
}

TEST (FormantBandFilter, PeaksAtItsFrequencyWithGainQ)
{
    // One band at 1 kHz, Q 4, level 1: the band-pass peak of the state-variable
    // filter is Q at the centre; an octave away it is far lower.
    const auto measure = [] (float hz)
    {
        // Each frequency gets a new band, so no ringing from one measurement reaches the next.
        FormantBandFilter band;
        band.prepare ({ rate, (juce::uint32) blockSize, 2 });
        band.setQTarget (4.0f);
        band.setGlideCoefficient (0.693147f);
        band.setFrequencyAndGain (1000.0f, 1.0f);
        band.reset();

        // The output must start at zero because processAdding adds to what the buffer already
        // holds.
        std::vector<float> in ((size_t) rate / 2), out (in.size(), 0.0f);
        for (size_t i = 0; i < in.size(); ++i)
            in[i] = nqtest::sine (hz, rate, (long) i, 0.1f);

        // 24000 samples are not a whole number of blocks: the last one has 192, and the min keeps
        // it inside the buffers.
        for (size_t start = 0; start < in.size(); start += blockSize)
        {
            const float* inputs[2] = { in.data() + start, in.data() + start };
            float* outputs[2] = { out.data() + start, out.data() + start };
            band.processAdding (inputs, outputs, 1, (int) std::min<size_t> (blockSize, in.size() - start), 1.0f);
        }

        // Only the second half is measured, which leaves out the band's build-up.
        return nqtest::rms (out, out.size() / 2, out.size()) / nqtest::rms (in, in.size() / 2, in.size());
    };

    EXPECT_NEAR (measure (1000.0f), 4.0, 0.1);
    // Two octaves away the response is about 1 / sqrt ((1/4)^2 + (4 - 1/4)^2) = 0.27, so the limit
    // of 0.3 leaves little room.
    EXPECT_LT (measure (4000.0f), 0.3);
    EXPECT_LT (measure (250.0f), 0.3);
}

TEST (NqVowelFilter2, SilenceEndsInExactZerosAndMonoBlocksWork)
{
    NqVowelFilter2 filter;
    filter.prepare ({ rate, (juce::uint32) blockSize, 2 });
    // Full resonance means Q 12, the longest ringing the knob gives, which makes this the hardest
    // case for reaching zero.
    filter.setResonance (1.0f);
    filter.setVowel (0, 0, false, { 0, 1, 3 }, 0.0f);

    // Half a second of tone near the first formant is followed by 1.5 s of silence.
    const auto out = nqtest::runProcessor (
        filter, (int) rate * 2, blockSize,
        [] (int, long n) { return n < (long) rate / 2 ? nqtest::sine (730.0, rate, n, 0.5f) : 0.0f; });
    // Shows that the tone came through, so the zeros below are not those of a filter that was
    // silent throughout. They are compared exactly: a tail that is merely tiny fails.
    EXPECT_GT (nqtest::rms (out[0], (size_t) rate / 4, (size_t) rate / 2), 0.01);
    EXPECT_EQ (nqtest::peak (out[0], out[0].size() - blockSize), 0.0);
    EXPECT_EQ (nqtest::peak (out[1], out[1].size() - blockSize), 0.0);

    // A mono block is filtered on its one channel.
    juce::AudioBuffer<float> mono (1, blockSize);
    for (int i = 0; i < blockSize; ++i)
        mono.setSample (0, i, nqtest::sine (730.0, rate, i, 0.5f));
    juce::dsp::AudioBlock<float> block (mono);
    // The filter was prepared for two channels and its output had died to zero, so a non-zero peak
    // here comes from this block.
    filter.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_GT (nqtest::peak ({ mono.getReadPointer (0), mono.getReadPointer (0) + blockSize }), 0.0);
}
