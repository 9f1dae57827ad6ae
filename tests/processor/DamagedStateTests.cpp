/*
 * Plays a fixed signal through the processor around the loading of damaged states and counts
 * output samples that are not finite or reach the clip. A helper prepares the processor, loads
 * states as a host chunk and renders whole blocks, keeping the count and the last block between
 * calls. The first test goes through groups of damaged properties. The second loads a damaged
 * state, feeds in a NaN, and then expects the default state to sound as it does in a processor
 * that had neither.
 */
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

namespace
{
    using nqtest::elementAt;

    constexpr double rate = 48000.0;
    constexpr int blockSize = 512;

    // A prepared processor whose ready gate has opened, rack on, as a host
    // runs it.
    struct RunningProcessor
    {
        RunningProcessor()
        {
            // Comes before prepareToPlay, which doesn't store these values itself; code that asks
            // the processor for its sample rate or block size during preparation would otherwise
            // get old ones.
            processor.setRateAndBufferSizeDetails (rate, blockSize);
            processor.prepareToPlay (rate, blockSize);
            // Waits at most two seconds. A constructor can't use ASSERT, so the outcome is stored
            // and each test checks it before going on.
            ready = nqtest::runMessageLoopUntil ([this] { return processor.isReadyToProcess(); }, 2000);
        }

        void load (const juce::XmlElement& state)
        {
            juce::MemoryBlock chunk;
            juce::AudioProcessor::copyXmlToBinary (state, chunk);
            processor.setStateInformation (chunk.getData(), (int) chunk.getSize());
        }

        // Processes `seconds` of a seeded noise-and-sine signal (the same for
        // the same seed); `spoil` may change a block's input first. Counts the
        // output samples that are not finite or at the clip (where the
        // processor's clip puts a NaN), and keeps the last block.
        template <typename Spoil = std::nullptr_t>
        void render (double seconds, int seed = 1, Spoil spoil = nullptr)
        {
            // Created anew in each call, and the sine starts at zero too, so two calls with the
            // same seed and length produce the same input from the first sample on.
            juce::Random random (seed);
            juce::MidiBuffer midi;
            // Rounds up to whole blocks: 0.1 s is 4800 samples, which takes 10 blocks or 5120
            // samples. The last block is therefore always full.
            for (int done = 0; done < (int) (seconds * rate); done += blockSize)
            {
                // The buffer has to be refilled each time because processBlock writes its output
                // into it. Noise and sine are at most 0.25 each, so the first two channels stay
                // within 0.5; the third is silent.
                for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, ch == 2 ? 0.0f
                                                          : 0.25f * (random.nextFloat() * 2.0f - 1.0f) +
                                                                0.25f * std::sin (0.05f * (float) (done + i)));
                // The default argument is a null pointer, which can't be called, so the call must
                // be left out at compile time.
                if constexpr (! std::is_same_v<Spoil, std::nullptr_t>)
                    spoil (buffer, done);

                processor.processBlock (buffer, midi);

                // Only the first two channels are checked. A NaN compares false with everything,
                // so the clip comparison alone would miss it and the finite check is needed as
                // well.
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        if (const auto x = buffer.getSample (ch, i);
                            ! std::isfinite (x) || std::abs (x) >= NQVantorAudioProcessor::outputClipLevel)
                            ++badSamples;
            }
        }

        // Declared before the reference below, since members are set up in that order and the
        // reference binds to what this one owns.
        std::unique_ptr<NQVantorAudioProcessor> owner = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& processor = *owner;
        juce::AudioBuffer<float> buffer { 3, blockSize };
        // Adds up over all render calls and is never reset, so a bad sample from an earlier call
        // still fails a later check.
        juce::int64 badSamples = 0;
        bool ready = false;
    };

    struct Edit
    {
        const char* path; // child names below the state element, '/' between; empty for the element itself
        const char* property;
        const char* value;
    };

    // The processor's own default state with a rack that holds the built
    // engines and modulators, then the edits.
    juce::XmlElement damagedState (NQVantorAudioProcessor& p, const std::vector<Edit>& edits)
    {
        // The rack strings go in before the edits, so a case that damages those strings itself
        // replaces them.
        auto state = p.createPresetXml();
        elementAt (state, "fxmain").setAttribute ("F_Z0_b0", "FX:10 80 20 310");
        elementAt (state, "modmain").setAttribute ("M_Z0_b0", "MOD:10 20 30 50 60 90 100 170 330 410 430");
        for (const auto& e : edits)
            elementAt (state, e.path).setAttribute (e.property, e.value);
        return state;
    }

    // The case found in the field: a chorus and filter rack with modulators.
    std::vector<Edit> fieldCase()
    {
        // Used in both tests: as one group among the others, and as the state the processor has to
        // recover from.
        return {
            { "fxmain/F_C0_", "F_C0_j1", "inf" },      { "filtermain", "A1_a1", "1000" },
            { "filtermain", "A1_a2", "7.49771e+19" }, { "filtermain", "A1_b1", "1e10" },
            { "fxmain/F_J4_", "F_J4_c0", "57" },      { "modmain/M_B0_", "M_B0_n1", "57" },
        };
    }
} // namespace

// Every property family, with the values damaged states carry.
TEST (DamagedStates, LoadedIntoARunningProcessorGiveFiniteOutputWithinTheClip)
{
    struct Case
    {
        const char* family;
        std::vector<Edit> edits;
    };

    // Several numbers lie just outside what a type can hold: -2147483649 is one below the smallest
    // int, 1e10 is too large for an int, and 1e-320 is too small for a normal double and becomes
    // zero as a float. The long number in the order string doesn't even fit in 64 bits. Valid
    // values stand beside the damaged ones in some groups.
    const Case cases[] = {
        { "field case", fieldCase() },
        { "unit controls",
          { { "fxmain/F_C0_", "F_C0_c0", "nan" }, { "fxmain/F_C0_", "F_C0_d0", "1e9" }, { "fxmain/F_C0_", "F_C0_e0", "-1e38" },
            { "fxmain/F_C0_", "F_C0_f0", "-7.2e28" }, { "fxmain/F_C0_", "F_C0_g0", "1e-320" },
            { "fxmain/F_C0_", "F_C0_h0", "-2147483649" }, { "fxmain/F_C0_", "F_C0_j0", "inf" },
            { "fxmain/F_C0_", "F_C0_l0", "-inf" }, { "fxmain/F_C0_", "F_C0_0", "1e10" },
            { "modmain/M_A0_", "M_A0_k0", "inf" }, { "modmain/M_A0_", "M_A0_g0", "1e9" }, { "modmain/M_B0_", "M_B0_j0", "nan" } } },
        { "slot sources",
          { { "fxmain/F_C0_", "F_C0_c1", "1e10" }, { "fxmain/F_C0_", "F_C0_f3", "-2147483649" }, { "filtermain", "A1_a3", "57" },
            { "modmain/M_A0_", "M_A0_o1", "inf" }, { "fxmain/F_C0_", "F_C0_c2", "1" } } },
        { "amounts and polarity",
          { { "fxmain/F_C0_", "F_C0_c1", "1" }, { "fxmain/F_C0_", "F_C0_c2", "7.5e19" }, { "fxmain/F_C0_", "F_C0_f1", "2" },
            { "fxmain/F_C0_", "F_C0_f2", "nan" }, { "fxmain/F_C0_", "F_C0_k0", "inf" }, { "filtermain", "A1_a1", "1" },
            { "filtermain", "A1_a2", "-inf" }, { "modmain/M_A0_", "M_A0_c0", "nan" } } },
        { "order strings",
          { { "fxmain", "F_Z0_b0", "FX:-15 9 440 80 80 10 99999999999999999999" },
            { "modmain", "M_Z0_b0", "MOD:-5 9999 570 10 10" } } },
        { "sequencer patterns",
          { { "trigseq/gridptrn1", "G_1", "nan_inf_3" }, { "trigseq/gridptrn1", "G_2", "99_-2147483649_1e10" },
            { "trigseq/probptrn/ptrn1", "prob1", "nan" }, { "trigseq/probptrn/ptrn1", "prob17", "inf" },
            { "trigseq", "A6_m9", "-inf" }, { "", "S_g0", "1" }, { "", "S_h0", "nan" }, { "fxmain/F_C0_", "F_C0_0", "1" } } },
        { "shaper points",
          { { "modmain/M_F0_/editorvt", "M_F0_s_x1", "nan" }, { "modmain/M_F0_/editorvt", "M_F0_s_y1", "inf" },
            { "modmain/M_F0_/editorvt", "M_F0_s_c1", "-1e38" }, { "modmain/M_F0_/editorvt", "M_F0_s_x2", "1e10" },
            { "modmain/M_F0_/editorvt", "M_F0_s_y2", "-inf" }, { "modmain/M_F0_/editorvt", "M_F0_s_c2", "nan" } } },
        { "filter-section values",
          { { "filtermain", "A1_a0", "inf" }, { "filtermain", "A1_b0", "1e10" }, { "filtermain", "A1_c0", "nan" },
            { "filtermain", "A1_d0", "-1e38" }, { "filtermain", "A1_e0", "7.5e19" }, { "filtermain", "A1_f0", "-inf" },
            { "filtermain", "A1_h0", "1e9" }, { "filtermain", "A0_h0", "inf" }, { "filtermain", "A0_i0", "1e10" },
            { "filtermain", "A0_e0", "nan" }, { "", "A1_a0", "nan" }, { "", "A0_j0", "-inf" } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.family);
        RunningProcessor r;
        ASSERT_TRUE (r.ready);
        // Ten blocks are processed first, so the state arrives in a processor that has already
        // been running.
        r.render (0.1);

        auto state = damagedState (r.processor, {});
        for (const auto& e : c.edits)
            elementAt (state, e.path).setAttribute (e.property, e.value);

        r.load (state);
        nqtest::runMessageLoopFor (30); // the sequencer re-reads its patterns on timers
        r.render (0.5);
        // Covers the blocks before the load as well as the 47 after it.
        EXPECT_EQ (r.badSamples, 0);
    }
}

TEST (DamagedStates, DefaultStateAfterANaNProducingOneSoundsLikeTheDefaultState)
{
    RunningProcessor fresh;
    ASSERT_TRUE (fresh.ready);
    const auto defaultState = fresh.processor.createPresetXml();

    // Loaded although it is this processor's own state, so that the reference has also been
    // through a load before its render.
    fresh.load (defaultState);
    fresh.render (1.0, 7);
    // A copy, taken from the last of the 94 blocks in one second. It can only be compared with a
    // render of the same seed and length.
    const auto reference = fresh.buffer;

    RunningProcessor r;
    ASSERT_TRUE (r.ready);
    r.load (damagedState (r.processor, fieldCase()));
    // A host block with a NaN in it: whatever holds signal state takes it in.
    r.render (0.3, 3, [] (juce::AudioBuffer<float>& b, int done) {
        // Hits one sample of the eleventh block. The 0.3 s take 29 blocks, so 18 more follow in
        // which a NaN held somewhere would show up in the output.
        if (done == 10 * blockSize)
            b.setSample (0, 17, std::numeric_limits<float>::quiet_NaN());
    });
    // Holds for the block with the NaN in it too, not just for those after it.
    EXPECT_EQ (r.badSamples, 0);

    // Each round starts from whatever the one before left behind, so the sound must match after
    // the first load and stay the same through further ones.
    for (int round = 0; round < 3; ++round)
    {
        r.load (defaultState);
        r.render (1.0, 7);
        EXPECT_EQ (r.badSamples, 0);

        // Only the final block is compared, which leaves most of a second for the earlier signal
        // to fade out. The first difference ends the test rather than reporting up to 1024 of
        // them.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < blockSize; ++i)
                ASSERT_NEAR (r.buffer.getSample (ch, i), reference.getSample (ch, i), 1.0e-3f)
                    << "round " << round << " channel " << ch << " sample " << i;
    }
}
