/*
 * Runs a mixer that delays its dry path by whole samples, and the delay line by itself, next to a
 * plain reference, and demands equal output sample for sample. In each step the settings come
 * first, the dry block is pushed, the same audio is turned into a wet block by a gain, and the mix
 * then overwrites it. The mixers live through a whole list of steps, so gains and delay history
 * carry over from one to the next. The references are JUCE's classes and, for a shared line,
 * mixers that have a line of their own and their shortcuts off.
 */
#include "engine/effects/common/WholeSampleDryWetMixer.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    // The block size that the mixers and delay lines are prepared for. Some steps further down
    // pass longer blocks on purpose, up to 1024 samples.
    constexpr int maxBlock = 512;

    void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random)
    {
        // The whole buffer is filled however short the step is, so each step takes the same amount
        // from the random sequence.
        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
            for (int i = 0; i < buffer.getNumSamples(); ++i)
                buffer.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);
    }

    // One step of a scripted run: block length, wet proportion and latency
    // set before the push, and whether the mixers are reset first.
    struct Step
    {
        int samples;
        float mix;
        int latency;
        bool resetFirst = false;
    };

    // The steps build on each other, so their order matters. At latency 128 the block of 32
    // samples takes its whole dry signal from earlier blocks, which shows whether the line keeps
    // its history when block length and latency change.
    const std::vector<Step> script {
        { 512, 1.0f, 0 },   { 512, 1.0f, 3 },   { 64, 0.5f, 3 },      { 7, 0.5f, 3 },    { 512, 0.0f, 3 },
        { 512, 0.0f, 128 }, { 32, 0.3f, 128 },  { 512, 0.3f, 1 },     { 300, 1.0f, 1 },  { 512, 1.0f, 0 },
        { 1, 0.7f, 0 },     { 512, 0.7f, 64 },  { 512, 0.7f, 64, true }, { 128, 0.2f, 127 }, { 512, 1.0f, 5 },
    };
} // namespace

// The mixer must give JUCE's output to the bit for whole-sample latencies:
// the wet block is processed (here: a gain) in place between push and mix.
TEST (WholeSampleDryWetMixer, MatchesJuceDryWetMixerToTheBit)
{
    using Rule = juce::dsp::DryWetMixingRule;

    for (const int maxLatency : { 0, 128 })
    {
        for (const auto rule : { Rule::squareRoot3dB, Rule::linear, Rule::balanced, Rule::sin3dB, Rule::sin4p5dB,
                                 Rule::squareRoot4p5dB })
        {
            juce::dsp::DryWetMixer<float> reference (maxLatency);
            WholeSampleDryWetMixer mixer (maxLatency);
            // The rule is set before prepare, which in JUCE's mixer also resets the gains, so the
            // run starts on the rule's own gains and not on a ramp from another rule.
            reference.setMixingRule (rule);
            mixer.setMixingRule (rule);
            reference.prepare ({ rate, maxBlock, 2 });
            mixer.prepare ({ rate, maxBlock, 2 });

            // A fixed seed gives the same noise for each rule and latency limit, so a failure can
            // be repeated.
            juce::Random random (7);
            juce::AudioBuffer<float> input (2, maxBlock), expected (2, maxBlock), actual (2, maxBlock);

            for (size_t s = 0; s < script.size(); ++s)
            {
                const auto& step = script[s];
                // A mixer built with no room for latency cannot delay, so that run keeps the
                // lengths and proportions of the script but holds the latency at 0.
                const auto latency = maxLatency == 0 ? 0 : step.latency;

                // The reset comes before the new settings, so the gains jump to the proportion of
                // the step before. In the script both are 0.7, and the step runs at steady gains
                // with an emptied line: its first 64 dry samples are silence.
                if (step.resetFirst)
                {
                    reference.reset();
                    mixer.reset();
                }

                reference.setWetMixProportion (step.mix);
                mixer.setWetMixProportion (step.mix);
                reference.setWetLatency ((float) latency);
                mixer.setWetLatency ((float) latency);

                fillNoise (input, random);

                expected.makeCopyOf (input);
                actual.makeCopyOf (input);

                const auto block = [&] (juce::AudioBuffer<float>& b) {
                    return juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) step.samples);
                };

                // The push has to come before the gain, because both work on the same memory:
                // pushed later, the dry path would carry the processed signal. The negative gain
                // also keeps dry and wet apart in the sum.
                reference.pushDrySamples (block (expected));
                block (expected).multiplyBy (-0.37f);
                reference.mixWetSamples (block (expected));

                mixer.pushDrySamples (block (actual));
                block (actual).multiplyBy (-0.37f);
                mixer.mixWetSamples (block (actual));

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < step.samples; ++i)
                        ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                            << "max latency " << maxLatency << ", rule " << (int) rule << ", step " << s
                            << ", channel " << ch << ", sample " << i;
            }
        }
    }
}

TEST (LatencyDelayLine, MatchesJuceDelayLineAtWholeSampleDelaysToTheBit)
{
    // At a whole number of samples the fraction is 0, so linear interpolation returns the stored
    // sample itself and an exact comparison is possible.
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> reference (128);
    LatencyDelayLine delay (128);
    reference.prepare ({ rate, maxBlock, 2 });
    delay.prepare ({ rate, maxBlock, 2 });

    juce::Random random (9);
    // Twice the prepared size leaves room for the piece of 1024 samples.
    juce::AudioBuffer<float> expected (2, 2 * maxBlock), actual (2, 2 * maxBlock);

    struct Piece
    {
        int samples, delaySamples;
        bool resetFirst;
    };

    // Includes a block longer than the prepared size, which works in pieces.
    for (const auto p : { Piece { 512, 0, false }, Piece { 512, 3, false }, Piece { 5, 3, false },
                          Piece { 100, 128, false }, Piece { 1024, 64, false }, Piece { 512, 1, false },
                          Piece { 512, 1, true }, Piece { 77, 127, false } })
    {
        // The reset piece uses delay 1, so its first output must be 0 and not the last sample of
        // the piece before. The 77 samples at delay 127 that follow come entirely from earlier
        // input.
        if (p.resetFirst)
        {
            reference.reset();
            delay.reset();
        }

        fillNoise (expected, random);
        actual.makeCopyOf (expected);
        reference.setDelay ((float) p.delaySamples);
        delay.setDelay (p.delaySamples);

        auto e = juce::dsp::AudioBlock<float> (expected).getSubBlock (0, (size_t) p.samples);
        auto a = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, (size_t) p.samples);
        reference.process (juce::dsp::ProcessContextReplacing<float> (e));
        delay.process (a);

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < p.samples; ++i)
                ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                    << "delay " << p.delaySamples << ", channel " << ch << ", sample " << i;
    }
}

TEST (WholeSampleDryWetMixer, ARestingZeroDryGainAddsNothingAndProcessingDoesNotAllocate)
{
    WholeSampleDryWetMixer mixer (128);
    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    mixer.prepare ({ rate, maxBlock, 2 });
    mixer.setWetMixProportion (1.0f);
    mixer.setWetLatency (3.0f);
    // The reset comes after the proportion is set, so the gains rest at wet 1 and dry 0 from the
    // first sample. On a ramp the dry gain would not be 0 yet, and the infinity would rightly be
    // heard.
    mixer.reset();

    juce::AudioBuffer<float> dry (2, maxBlock);
    juce::Random random (2);
    fillNoise (dry, random);
    // Both copies are taken before the infinity is planted: wet is the expected result and out is
    // the block to be mixed.
    const auto wet = dry;
    auto out = dry;

    // Zeros added to a wet signal change nothing, but an infinity in the dry
    // path times a zero gain would turn the output into not-a-number.
    dry.setSample (0, 10, std::numeric_limits<float>::infinity());

    {
        nqtest::ScopedAllocationCounter counter;
        // With a latency of 3 the infinity at sample 10 would come out at sample 13 of channel 0.
        mixer.pushDrySamples (juce::dsp::AudioBlock<const float> (dry));
        mixer.mixWetSamples (juce::dsp::AudioBlock<float> (out));
        EXPECT_EQ (counter.getCount(), 0u);
    }

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < maxBlock; ++i)
            ASSERT_EQ (out.getSample (ch, i), wet.getSample (ch, i));
}

// Two mixers fed the same dry samples, one reading the other's line, give
// what each gives with a line of its own and no shortcut, to the bit: while
// either rests fully wet (its push keeps only the newest samples) and the
// other leaves the rest, at latencies of their own, blocks shorter than the
// line's reach and longer than the prepared size, and across resets.
TEST (WholeSampleDryWetMixer, SharingALineAndTheRestShortcutsGiveThePlainOutputToTheBit)
{
    struct SharedStep
    {
        int samples;
        float ownerMix;
        int ownerLatency;
        float readerMix;
        int readerLatency;
        bool resetFirst = false;
    };

    // Step 13 resets, so the owner rests at full wet, and step 14 then sends it towards dry at
    // latency 64. Its first dry sample is number 448 of the 512 in step 13, so a shortened push
    // must still have kept at least the last 64. In step 2 only the reader turns to dry, and the
    // owner's line has to serve it while the owner stays at 1.
    const SharedStep steps[] = {
        { 512, 1.0f, 0, 1.0f, 0 },     { 512, 1.0f, 3, 1.0f, 3 },         { 512, 1.0f, 3, 0.0f, 3 },
        { 64, 1.0f, 3, 0.0f, 3 },      { 512, 1.0f, 3, 1.0f, 3 },         { 7, 1.0f, 3, 1.0f, 100 },
        { 512, 0.4f, 100, 1.0f, 100 }, { 33, 1.0f, 128, 1.0f, 128 },      { 512, 1.0f, 128, 1.0f, 128 },
        { 600, 1.0f, 128, 0.0f, 128 }, { 512, 1.0f, 5, 0.0f, 120 },       { 1, 1.0f, 5, 0.7f, 120 },
        { 512, 1.0f, 5, 0.7f, 120 },   { 512, 1.0f, 64, 1.0f, 64, true }, { 200, 0.0f, 64, 1.0f, 64 },
        { 512, 1.0f, 64, 1.0f, 1 },    { 700, 0.3f, 64, 1.0f, 1 },        { 512, 1.0f, 64, 1.0f, 1 },
    };

    // The reader goes on using the owner's line after this call, so the owner must outlive it.
    // Being declared first, it is destroyed last.
    WholeSampleDryWetMixer owner (128), reader (128), plainOwner (128), plainReader (128);
    reader.readDryLineOf (&owner);
    plainOwner.setRestShortcuts (false);
    plainReader.setRestShortcuts (false);

    for (auto* m : { &owner, &reader, &plainOwner, &plainReader })
    {
        m->setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
        m->prepare ({ rate, maxBlock, 2 });
    }

    juce::Random random (11);
    juce::AudioBuffer<float> input (2, 2 * maxBlock), ownerOut (2, 2 * maxBlock), readerOut (2, 2 * maxBlock),
        plainOwnerOut (2, 2 * maxBlock), plainReaderOut (2, 2 * maxBlock);

    for (size_t s = 0; s < std::size (steps); ++s)
    {
        const auto& step = steps[s];
        // All four are reset together, because the reader's dry history lives in the owner's line
        // and would otherwise differ from that of the plain reader.
        if (step.resetFirst)
            for (auto* m : { &owner, &reader, &plainOwner, &plainReader })
                m->reset();

        // The settings of both sides are made before the first push. A push may store only the
        // newest samples, and the owner's has to cover what the reader will want from the same
        // line.
        for (auto* m : { &owner, &plainOwner })
        {
            m->setWetMixProportion (step.ownerMix);
            m->setWetLatency ((float) step.ownerLatency);
        }
        for (auto* m : { &reader, &plainReader })
        {
            m->setWetMixProportion (step.readerMix);
            m->setWetLatency ((float) step.readerLatency);
        }

        fillNoise (input, random);
        const auto block = [&] (juce::AudioBuffer<float>& b)
        { return juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) step.samples); };
        const auto in = juce::dsp::AudioBlock<const float> (block (input));

        // The owner is pushed first, as the master mixer is before the rack runs.
        owner.pushDrySamples (in);
        // The reader is pushed the same samples as the owner. With other input the shared line
        // could not stand in for one of its own.
        reader.pushDrySamples (in);
        plainOwner.pushDrySamples (in);
        plainReader.pushDrySamples (in);

        for (auto* out : { &ownerOut, &readerOut, &plainOwnerOut, &plainReaderOut })
        {
            out->makeCopyOf (input);
            // Owner and reader get different gains, as two stages would, while each plain mixer
            // gets the gain of the one it is compared with.
            block (*out).multiplyBy (out == &ownerOut || out == &plainOwnerOut ? 0.61f : -0.37f);
        }

        // The reader mixes between the owner's push and the owner's mix, so a reader that
        // disturbed the shared line would show in the owner's output.
        reader.mixWetSamples (block (readerOut));
        plainReader.mixWetSamples (block (plainReaderOut));
        owner.mixWetSamples (block (ownerOut));
        plainOwner.mixWetSamples (block (plainOwnerOut));

        for (int ch = 0; ch < 2; ++ch)
        {
            // Only the samples of this step count. Comparing bytes is stricter than comparing
            // floats, since it also tells -0 from +0.
            const auto bytes = sizeof (float) * (size_t) step.samples;
            ASSERT_EQ (std::memcmp (ownerOut.getReadPointer (ch), plainOwnerOut.getReadPointer (ch), bytes), 0)
                << "owner, step " << s << ", channel " << ch;
            ASSERT_EQ (std::memcmp (readerOut.getReadPointer (ch), plainReaderOut.getReadPointer (ch), bytes), 0)
                << "reader, step " << s << ", channel " << ch;
        }
    }
}
