// The section's settled path while it is off, against its full path, bit for bit.
#include "engine/filters/Filter_EngineHandler.h"
#include "engine/filters/Filter_SvfEngine.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int maxBlock = 512;
    // 128 samples at 48 kHz last about 2.67 ms, so a 50 ms glide, 2400 samples, spans 18.75
    // blocks.
    constexpr int stepBlock = 128; // unless a step says otherwise

    // One section with data of its own, wired as the rack wires it.
    struct Section
    {
        // The buffers get their size before blocks are made from them. An AudioBlock only points
        // at the samples, so resizing a buffer later would leave the handler with dangling
        // pointers.
        explicit Section (bool fullPathOnly, int channels = 2)
        {
            gateDry.setSize (channels, maxBlock);
            aux.setSize (channels, maxBlock);
            mixerDry.setSize (channels, maxBlock);
            modulation.setSize (56, maxBlock);
            // setSize does not promise cleared samples. Zeros here mean that no stray modulation
            // moves a parameter and keeps a section from resting.
            modulation.clear();
            handler.setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
            juce::dsp::AudioBlock<float> auxBlock (aux);
            // The same aux memory serves as the scratch block and as the first work block, so the
            // two share their contents.
            handler.setScratchBlock (auxBlock);
            handler.setWorkBlocks (auxBlock, juce::dsp::AudioBlock<float> (gateDry),
                                   juce::dsp::AudioBlock<float> (mixerDry));
            // The one setting in which the two compared sections differ; everything else about
            // them is built alike.
            handler.useFullPathOnly (fullPathOnly);
            handler.prepare ({ rate, static_cast<juce::uint32> (maxBlock), static_cast<juce::uint32> (channels) });
        }

        FilterEngineData filterData{ nullptr };
        FxDataHandler fxData{ nullptr };
        ModDataHandler modData{ nullptr };
        GateCtrlSeqData gateData{ nullptr };
        juce::AudioBuffer<float> gateDry, aux, mixerDry, modulation;
        // Declared last on purpose: members are built in order and destroyed in reverse, so the
        // data and buffers the handler works with exist before it and outlive it. The steps write
        // into these data objects between blocks, and the handler meets the new values in its next
        // process call.
        Filter_EngineHandler handler{ 0, filterData, fxData, modData, gateData };
    };

    using Input = std::function<float (int channel, long sample)>;
    using Change = std::function<void (Section&)>;

    // A hash of channel and position instead of a running generator. The same arguments give the
    // same sample, so both sections can be fed separately, blocks can have any length, and a test
    // can ask again for a sample from the past.
    float noise (int channel, long n)
    {
        // The cast keeps the low 32 bits, so a large position simply wraps around.
        auto x = static_cast<std::uint32_t> (n * 2654435761u + static_cast<std::uint32_t> (channel) * 40503u);
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        // The low 16 bits give values from -0.5 up to, but not including, 0.5. A zero comes from
        // 0.5 - 0.5 and is therefore +0, so plain noise holds no -0 by accident.
        return static_cast<float> (x & 0xffff) / 65536.0f - 0.5f;
    }

    const Input noiseIn = noise;
    const Input silence = [] (int, long) { return 0.0f; };
    // -0 and +0 compare equal but differ in the sign bit, so these inputs only show a difference
    // because outputs are compared by their bits.
    const Input negativeZeros = [] (int, long) { return -0.0f; };
    const Input mixedZeros = [] (int ch, long n) { return ((n + ch) % 3) == 0 ? -0.0f : 0.0f; };
    // From bit patterns, so that a flush of denormals cannot turn them into zeros here already.
    const Input denormals = [] (int ch, long n)
    {
        // The magnitude runs from 1 to 1 + 1 + 97 * 6 = 584, which leaves the exponent bits zero
        // and the value never zero itself. Odd positions get the sign bit, so both signs occur.
        const auto bits = static_cast<std::uint32_t> (1 + ch + 97 * (n % 7)) | (n % 2 == 0 ? 0u : 0x80000000u);
        return nqtest::floatOfBits (bits);
    };
    // The position is absolute, so a block of 128 samples holds exactly one such sample per
    // channel wherever it starts, and a block of 512 holds four.
    const Input noiseWithOneNegativeZero = [] (int ch, long n) { return n % 128 == 77 ? -0.0f : noise (ch, n); };
    // Scales the noise to between -500 and 500.
    const Input loudNoise = [] (int channel, long n) { return 1000.0f * noise (channel, n); };
    const Input loudWithOneNegativeZero = [] (int ch, long n) { return n % 128 == 3 ? -0.0f : loudNoise (ch, n); };
    // Only channel 1 gets the NaN and only channel 0 the infinity below, so a check that looks at
    // a single channel would miss one of them.
    const Input noiseWithOneNaN = [] (int ch, long n)
    { return ch == 1 && n % 128 == 5 ? std::numeric_limits<float>::quiet_NaN() : noise (ch, n); };
    const Input noiseWithOneInfinity = [] (int ch, long n)
    { return ch == 0 && n % 128 == 90 ? -std::numeric_limits<float>::infinity() : noise (ch, n); };
    // At 500-sample blocks one block in three holds a -0 (in its last
    // sample, so the pass has replaced the rest already): blocks the settled
    // pass gives back to the full path, some right where the bypass line
    // must move its history to the front.
    const Input negativeZeroEveryThirdBlock = [] (int ch, long n) { return n % 1500 == 499 ? -0.0f : noise (ch, n); };

    // Some blocks of one input at one block size, after a change of settings.
    struct Step
    {
        // Applied once, before the first block of the step. Settings stay as they are until a
        // later step changes them, so the steps of a programme build on each other.
        Change change;
        Input input;
        int blocks;
        // May be 0, in which case process gets an empty block and there is no sample to compare.
        int blockSize = stepBlock;
    };

    // Carries on with the settings of the step before, for when only the input or the block size
    // changes.
    const Change nothing = [] (Section&) {};
    const Change powerOff = [] (Section& s) { s.filterData.sectionOn = false; };
    const Change powerOn = [] (Section& s) { s.filterData.sectionOn = true; };

    Change model (int type)
    {
        // Captures the type by value, because the returned function outlives this call.
        return [type] (Section& s) { s.filterData.filterType = type; };
    }

    // Settling after switching off takes the mixer's 50 ms glide: 19 blocks.
    constexpr int settleBlocks = 24;

    struct Programme
    {
        std::string name;
        std::vector<Step> steps;
        // False drops the demand, for programmes that stay on or never stay off long enough; it
        // does not forbid the settled path.
        bool settles = true; // the settled path must be taken somewhere
        int channels = 2;
    };

    std::vector<Programme> programmes()
    {
        // 24 blocks of 128 samples are 3072 samples or 64 ms, which leaves a margin over the 2400
        // samples of the glide.
        const Step settleOff{ powerOff, noiseIn, settleBlocks };

        return {
            { "loaded off", { { powerOff, noiseIn, 1 }, { nothing, noiseIn, 40 } } },
            { "off, on again",
              { { nothing, noiseIn, 10 }, settleOff, { nothing, noiseIn, 10 }, { powerOn, noiseIn, 20 } } },
            { "toggled every block",
              { { powerOff, noiseIn, 1 }, { powerOn, noiseIn, 1 }, { powerOff, noiseIn, 1 }, { powerOn, noiseIn, 1 } },
              false },
            { "every model while off",
              { settleOff,
                { model (1), noiseIn, 6 },
                { model (2), noiseIn, 6 },
                { model (3), noiseIn, 6 },
                { model (4), noiseIn, 6 },
                { model (5), noiseIn, 6 },
                { model (0), noiseIn, 6 },
                { powerOn, noiseIn, 20 } } },
            { "model switch back and on in the same block",
              { { model (3), noiseIn, 4 },
                settleOff,
                { model (0), noiseIn, 3 },
                { [] (Section& s)
                  {
                      // Both changes fall between the same two blocks, so the handler finds the
                      // new model and the power on at once, with no block in which the new model
                      // runs while off.
                      s.filterData.filterType = 2;
                      s.filterData.sectionOn = true;
                  },
                  noiseIn, 20 } } },
            { "knobs move while off",
              { settleOff,
                { [] (Section& s) { s.filterData.svf.cutoff.value = 0.2f; }, noiseIn, 4 },
                { [] (Section& s)
                  {
                      // None of these knobs can be heard while the section is off. A value that
                      // one path fails to follow shows up only after the power comes back at the
                      // end of the programme.
                      s.filterData.svf.reso.value = 0.9f;
                      s.filterData.svf.morph.value = 0.7f;
                  },
                  noiseIn, 4 },
                { [] (Section& s)
                  {
                      s.filterData.svf.drive.value = 0.6f;
                      s.filterData.svf.offset.value = 0.9f;
                  },
                  noiseIn, 4 },
                { [] (Section& s)
                  {
                      s.filterData.svf.smooth.value = 0.9f;
                      s.filterData.svf.offsetRange = 2;
                  },
                  noiseIn, 4 },
                { [] (Section& s) { s.filterData.pan.value = 0.1f; }, noiseIn, 6 },
                { [] (Section& s) { s.filterData.level.value = 0.3f; }, noiseIn, 30 },
                { [] (Section& s) { s.filterData.filterMix.value = 0.4f; }, noiseIn, 6 },
                { powerOn, noiseIn, 30 } } },
            { "silence and signed zeros",
              { settleOff,
                { nothing, silence, 6 },
                { nothing, negativeZeros, 6 },
                { nothing, mixedZeros, 6 },
                { nothing, noiseWithOneNegativeZero, 6 },
                { nothing, silence, 6 },
                { powerOn, negativeZeros, 4 },
                { nothing, noiseIn, 10 } } },
            { "denormals",
              { settleOff, { nothing, denormals, 8 }, { nothing, noiseIn, 4 }, { powerOn, denormals, 6 } } },
            { "loud and quiet again while off, short and long blocks",
              { settleOff,
                { nothing, loudNoise, 3 },
                { nothing, noiseIn, 4 },
                { nothing, loudNoise, 1, 1 },
                { nothing, noiseIn, 200, 1 },
                { nothing, loudNoise, 2, 512 },
                { nothing, silence, 3, 512 },
                { nothing, noiseIn, 40, 5 } } },
            // Loud samples the full path put into the bypass line come out
            // of the first settled blocks after it.
            { "quiet, loud through the full path, quiet and settled again",
              { settleOff,
                { nothing, noiseIn, 4 },
                { nothing, loudWithOneNegativeZero, 1 },
                { nothing, loudNoise, 1 },
                { nothing, noiseIn, 6 } } },
            { "not-a-number and infinity while off",
              { settleOff,
                { nothing, noiseWithOneNaN, 1 },
                { nothing, noiseIn, 6 },
                { nothing, noiseWithOneInfinity, 1 },
                { nothing, noiseIn, 6 },
                { powerOn, noiseIn, 10 } } },
            { "odd block sizes",
              { { powerOff, noiseIn, 80, 37 },
                { nothing, noiseIn, 40, 1 },
                { nothing, noiseIn, 9, 3 },
                { nothing, noiseIn, 5, 0 },
                { nothing, noiseIn, 3, 200 },
                { nothing, noiseIn, 6, 100 },
                { powerOn, noiseIn, 10, 7 },
                { nothing, noiseIn, 10 } } },
            { "mix and power with big blocks",
              { { nothing, noiseIn, 6, 512 },
                { [] (Section& s) { s.filterData.filterMix.value = 0.5f; }, noiseIn, 8, 512 },
                { [] (Section& s) { s.filterData.filterMix.value = 1.0f; }, noiseIn, 8, 512 },
                { [] (Section& s) { s.filterData.filterMix.value = 0.7f; }, noiseIn, 2, 512 },
                { powerOff, noiseIn, 10, 512 },
                { powerOn, noiseIn, 4, 512 },
                { powerOff, noiseIn, 3, 512 },
                { model (3), noiseIn, 3, 512 },
                { powerOn, noiseIn, 4, 512 } } },
            { "pan and level while on",
              { { [] (Section& s) { s.filterData.pan.value = 0.2f; }, noiseIn, 4, 512 },
                { [] (Section& s) { s.filterData.level.value = 0.4f; }, noiseIn, 3, 512 },
                { [] (Section& s)
                  {
                      // Both targets move again after only a few blocks, now in blocks of 64
                      // samples, so the glides are cut into many more pieces than before.
                      s.filterData.pan.value = 0.9f;
                      s.filterData.level.value = 1.0f;
                  },
                  noiseIn, 40, 64 },
                { [] (Section& s) { s.filterData.pan.value = 0.0f; }, noiseIn, 6, 512 } },
              false },
            // On, the resting output stage scans the model's output in its
            // own pass; a blown block must be silenced (and the model
            // restarted) exactly where the full path's own scan does it.
            { "on at rest: NaN, infinity, denormals and signed zeros into the model",
              { { nothing, noiseIn, 30 },
                { nothing, noiseWithOneNaN, 1 },
                { nothing, noiseIn, 4 },
                { nothing, noiseWithOneInfinity, 1 },
                { nothing, noiseIn, 4 },
                { nothing, denormals, 4 },
                { nothing, negativeZeros, 3 },
                { nothing, mixedZeros, 3 },
                { nothing, noiseWithOneNegativeZero, 3 },
                { nothing, noiseWithOneNaN, 5, 37 },
                { nothing, noiseWithOneInfinity, 3, 1 },
                { nothing, noiseWithOneNaN, 2, 512 },
                { nothing, noiseIn, 6, 1 } },
              false },
            { "on: NaN and infinity while pan, level, mix and knobs move",
              { { nothing, noiseIn, 30 },
                { [] (Section& s) { s.filterData.pan.value = 0.0f; }, noiseWithOneNaN, 2 },
                { [] (Section& s) { s.filterData.level.value = 0.3f; }, noiseWithOneInfinity, 1 },
                { nothing, noiseIn, 30 },
                { nothing, noiseWithOneNaN, 1 },
                { [] (Section& s)
                  {
                      // Both go to an end of their range, and the step after next sends infinity
                      // through the section at level 0.
                      s.filterData.pan.value = 1.0f;
                      s.filterData.level.value = 0.0f;
                  },
                  noiseIn, 30 },
                { nothing, noiseWithOneInfinity, 2 },
                { [] (Section& s) { s.filterData.filterMix.value = 0.6f; }, noiseWithOneNaN, 3 },
                { [] (Section& s) { s.filterData.level.value = 0.8f; }, noiseIn, 30 },
                { nothing, noiseWithOneNaN, 2 },
                { [] (Section& s)
                  {
                      // Full resonance and full drive with input up to 500 in magnitude push the
                      // model to its extremes while the cutoff moves.
                      s.filterData.svf.cutoff.value = 0.3f;
                      s.filterData.svf.reso.value = 1.0f;
                      s.filterData.svf.drive.value = 1.0f;
                  },
                  loudNoise, 6 },
                { nothing, noiseWithOneInfinity, 2, 64 },
                { [] (Section& s) { s.filterData.svf.drivePosition = 1; }, loudWithOneNegativeZero, 4 },
                { nothing, denormals, 4 } },
              false },
            { "reset and cleared while off",
              { settleOff,
                { [] (Section& s) { s.handler.reset(); }, noiseIn, 3 },
                { [] (Section& s) { s.handler.clearSignalState(); }, noiseIn, 3 },
                { powerOn, noiseIn, 10 } } },
            { "blocks the settled pass hands back, also where the bypass line rolls over",
              { settleOff,
                { nothing, negativeZeroEveryThirdBlock, 60, 500 },
                { nothing, noiseWithOneNaN, 30, 500 },
                { nothing, noiseIn, 10, 500 } } },
            { "mono: off, odd and oversized blocks, -0, NaN, a model change, on again",
              { { powerOff, noiseIn, 30 },
                { nothing, noiseIn, 20, 37 },
                { nothing, noiseWithOneNegativeZero, 4 },
                { nothing, noiseIn, 6, 512 },
                { nothing, noiseWithOneNaN, 2 },
                { nothing, noiseIn, 40, 1 },
                { model (2), noiseIn, 4 },
                { model (0), noiseIn, 30 },
                { nothing, negativeZeroEveryThirdBlock, 9, 500 },
                { powerOn, noiseIn, 10 } },
              true,
              1 },
            { "a gate track set while off",
              { settleOff,
                { [] (Section& s)
                  {
                      // Set together between two blocks while the power is still off, so the gate
                      // arrives at a section that has already settled; the last step then switches
                      // it on with the gate in place.
                      s.gateData.seqOn = true;
                      s.fxData.filterSectionTrack = 2;
                      s.gateData.trackRecords[1].state = true;
                  },
                  noiseIn, 6 },
                { powerOn, noiseIn, 10 } } },
        };
    }

    bool sameBits (float a, float b)
    {
        // Comparing the bytes tells +0 from -0 and accepts two NaNs with the same bits. With == it
        // would be the other way round: the zeros would pass and equal NaNs would fail.
        return std::memcmp (&a, &b, sizeof (float)) == 0;
    }

    // Runs a programme through both sections; fails at the first output
    // sample that differs.
    void runSideBySide (const Programme& programme, bool flushDenormals)
    {
        const auto channels = programme.channels;
        // Both sections live through the whole programme, so a difference in state left by one
        // step can still surface in a later one.
        Section settled (false, channels), full (true, channels);
        std::vector<float> left, right;
        long sample = 0;
        int blockIndex = 0;
        int knownPeaks = 0;

        // A probe at the end, section on at full mix through the SVF, shows
        // whatever state the two paths left behind differently.
        auto steps = programme.steps;
        // Type 0 is also what the casts at the end rely on, since they expect an SVF engine in
        // both sections. The 30 blocks last 80 ms, longer than the mixer's 50 ms glide, so the
        // model is heard fully faded in.
        steps.push_back ({ [] (Section& s)
                           {
                               s.filterData.filterType = 0;
                               s.filterData.sectionOn = true;
                           },
                           noiseIn, 30 });

        // Held by pointer so that flushing can be optional and still last to the end of the
        // function. The destructor restores the previous mode, also when an assertion returns
        // early.
        std::unique_ptr<juce::ScopedNoDenormals> flushing;
        if (flushDenormals)
            flushing = std::make_unique<juce::ScopedNoDenormals>();

        for (const auto& step : steps)
        {
            step.change (settled);
            step.change (full);

            for (int b = 0; b < step.blocks; ++b, ++blockIndex)
            {
                const auto n = static_cast<size_t> (step.blockSize);
                // The first index is the section, 0 for settled and 1 for full, the second the
                // channel. Fresh vectors for each block, since process overwrites the input with
                // the output.
                std::vector<float> outs[2][2];

                for (auto* s : { &settled, &full })
                {
                    auto& out = outs[s == &settled ? 0 : 1];
                    for (int ch = 0; ch < channels; ++ch)
                        for (size_t i = 0; i < n; ++i)
                            out[ch].push_back (step.input (ch, sample + static_cast<long> (i)));

                    // In mono the second vector stays empty and its pointer may be null. That does
                    // no harm, as the block is built with one channel and uses only the first
                    // pointer.
                    float* pointers[] = { out[0].data(), out[1].data() };
                    juce::dsp::AudioBlock<float> block (pointers, static_cast<size_t> (channels), n);
                    s->handler.process (juce::dsp::ProcessContextReplacing<float> (block));
                }

                for (int ch = 0; ch < channels; ++ch)
                    for (size_t i = 0; i < n; ++i)
                        ASSERT_TRUE (sameBits (outs[0][ch][i], outs[1][ch][i]))
                            << programme.name << (flushDenormals ? " (denormals flushed)" : "") << ": block "
                            << blockIndex << " channel " << ch << " sample " << i << ": settled " << outs[0][ch][i]
                            << ", full " << outs[1][ch][i];

                // A peak the settled path reports bounds a block of finite samples.
                if (const auto peak = settled.handler.getOutputPeak(); peak >= 0.0f)
                {
                    // A negative peak means that none is known for this block, so only blocks with
                    // a reported peak are counted and checked against it.
                    ++knownPeaks;
                    for (int ch = 0; ch < channels; ++ch)
                        for (size_t i = 0; i < n; ++i)
                            ASSERT_TRUE (std::isfinite (outs[0][ch][i]) && std::abs (outs[0][ch][i]) <= peak)
                                << programme.name << ": block " << blockIndex << " channel " << ch << " sample " << i
                                << ": " << outs[0][ch][i] << " beyond the reported peak " << peak;
                }

                // The full path must leave the peak unknown; a value from 0 up would mean that it
                // took the shortcut it serves as a reference for.
                EXPECT_LT (full.handler.getOutputPeak(), 0.0f);
                // Moves on only after both sections have had the block, so that they read the same
                // positions.
                sample += static_cast<long> (n);
            }
        }

        // Without this count the peak check above could pass simply because no peak was ever
        // reported.
        if (programme.settles)
            EXPECT_GT (knownPeaks, 0) << programme.name;
        EXPECT_EQ (full.handler.getSettledBlockCount(), 0);
        // Equal output proves nothing if both sections ran the full path, so a programme meant to
        // settle has to show settled blocks.
        if (programme.settles)
            EXPECT_GT (settled.handler.getSettledBlockCount(), 0) << programme.name << ": never settled";

        // The model's glide, which the output has not shown yet at full cutoff.
        auto* a = dynamic_cast<Filter_SvfEngine*> (settled.handler.getFilterEngine());
        auto* b = dynamic_cast<Filter_SvfEngine*> (full.handler.getFilterEngine());
        // Stops here if a cast failed, because the next line dereferences both pointers.
        ASSERT_TRUE (a != nullptr && b != nullptr);
        EXPECT_TRUE (sameBits (a->getSmoothedCutoff(), b->getSmoothedCutoff())) << programme.name;
    }
} // namespace

TEST (Filter_EngineHandlerSettled, GivesTheFullPathsOutputBitForBit)
{
    // Runs everything with denormals kept and again with them flushed to zero, since the two paths
    // could agree in one mode and differ in the other.
    for (const bool flush : { false, true })
        for (const auto& programme : programmes())
        {
            runSideBySide (programme, flush);
            // A fatal assertion only leaves runSideBySide, not this test. Without the check the
            // loop would go on and bury the first failure under others.
            if (HasFatalFailure())
                return;
        }
}

TEST (Filter_EngineHandlerSettled, TakesTheSettledPathOnlyWhenEverythingRests)
{
    // Cases in which the full path must run, each after the section settled off.
    struct Case
    {
        const char* name;
        Change change;
        Input input;
        bool settled;
    };

    // Input alone can rule out the settled path, as -0, denormals and NaN do, and so can a gliding
    // level or pan. A knob of the model does not, because the model is not heard while the section
    // is off.
    const Case cases[] = {
        { "settled, noise", nothing, noiseIn, true },
        { "settled, silence", nothing, silence, true },
        { "a -0 in the input", nothing, noiseWithOneNegativeZero, false },
        { "denormals", nothing, denormals, false },
        { "a NaN in the input", nothing, noiseWithOneNaN, false },
        { "the level glides", [] (Section& s) { s.filterData.level.value = 0.5f; }, noiseIn, false },
        { "the pan glides", [] (Section& s) { s.filterData.pan.value = 0.8f; }, noiseIn, false },
        { "a model without a rest query", model (1), noiseIn, false },
        { "switched back to the SVF", model (0), noiseIn, true },
        { "a knob of the model moves", [] (Section& s) { s.filterData.svf.cutoff.value = 0.1f; }, noiseIn, true },
        { "power on", powerOn, noiseIn, false },
    };

    for (const auto& c : cases)
    {
        // A section of its own for each case, so that no change carries over to the next.
        Section s (false);
        s.filterData.sectionOn = false;

        std::vector<float> buffer[2];
        long sample = 0;
        // Processes one block and moves the position on, so the block after a change continues the
        // noise of the settling blocks without a jump.
        const auto runBlock = [&] (const Input& input)
        {
            for (int ch = 0; ch < 2; ++ch)
            {
                buffer[ch].assign (stepBlock, 0.0f);
                for (int i = 0; i < stepBlock; ++i)
                    buffer[ch][static_cast<size_t> (i)] = input (ch, sample + i);
            }
            float* channels[] = { buffer[0].data(), buffer[1].data() };
            juce::dsp::AudioBlock<float> block (channels, 2, stepBlock);
            s.handler.process (juce::dsp::ProcessContextReplacing<float> (block));
            sample += stepBlock;
        };

        for (int b = 0; b < settleBlocks; ++b)
            runBlock (noiseIn);

        // Makes sure the section did settle. Otherwise the cases that expect no settled block
        // would pass without testing anything.
        ASSERT_GT (s.handler.getSettledBlockCount(), 0) << c.name;
        const auto before = s.handler.getSettledBlockCount();
        c.change (s);
        // Exactly one block runs after the change, so the counter rises by 1 if it took the
        // settled path and by 0 if not.
        runBlock (c.input);
        EXPECT_EQ (s.handler.getSettledBlockCount() - before, c.settled ? 1 : 0) << c.name;
    }
}

TEST (Filter_EngineHandlerSettled, OffAndSettledTheOutputIsTheInputDelayedByTheModelLatency)
{
    Section s (false);
    s.filterData.sectionOn = false;
    const auto latency = s.handler.getLatencyInSamples();
    // With a latency of 0 the comparison below would only show that the input comes back
    // unchanged, not that it is delayed.
    ASSERT_GT (latency, 0); // the SVF oversamples

    long sample = 0;
    // The first 24 blocks let the section settle and the last 10 are compared.
    for (int b = 0; b < settleBlocks + 10; ++b)
    {
        std::vector<float> buffer[2];
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < stepBlock; ++i)
                buffer[ch].push_back (noise (ch, sample + i));

        float* channels[] = { buffer[0].data(), buffer[1].data() };
        juce::dsp::AudioBlock<float> block (channels, 2, stepBlock);
        s.handler.process (juce::dsp::ProcessContextReplacing<float> (block));

        if (b >= settleBlocks)
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < stepBlock; ++i)
                    ASSERT_TRUE (sameBits (buffer[ch][static_cast<size_t> (i)], noise (ch, sample + i - latency)))
                        << "block " << b << " sample " << i;

        sample += stepBlock;
    }

    // At least as many settled blocks as were compared, so the delay was not checked on the full
    // path alone.
    EXPECT_GE (s.handler.getSettledBlockCount(), 10);
}
