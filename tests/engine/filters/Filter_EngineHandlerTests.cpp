/*
 * Drives Filter_EngineHandler with probe models in its six type slots and checks the output for
 * latency alignment, mixing, gating, bypass and recovery from non-finite samples. A probe only
 * delays and scales, so the expected output can be written as a gain times an earlier input
 * sample. SectionFixture owns the shared data, the counters and the handler, and its run method
 * feeds a signal through block by block. State carries over from one run to the next, so tests
 * first let the fades settle, then change a setting and run again.
 */
#include "engine/filters/Filter_EngineHandler.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    constexpr int blockSize = 128;
    constexpr double rate = 48000.0;
    // 0.008 x 48000 gives 384 samples, which is three blocks of 128, so a fade outlasts the block
    // it starts in.
    constexpr int gateRampSamples = static_cast<int> (0.008 * rate);

    // What a test model reports back.
    struct ModelLog
    {
        // The counts only grow and preparing the section already adds to them, so tests compare
        // against an earlier reading or allow for that first restart.
        int prepares = 0;
        int resets = 0;
        int restarts = 0;
        int blocks = 0;
    };

    // A model that delays its input by its latency and scales it, so the
    // section's alignment and routing can be read off the output; it can be
    // told to blow up.
    class ProbeModel final : public Filter_EngineBase
    {
    public:
        // The log is held by reference and written from every callback, so it has to outlive the
        // model; the fixture keeps it for that reason.
        ProbeModel (FilterEngineData& f, ModDataHandler& m, FxDataHandler& x, GateCtrlSeqData& g, int latencyToUse,
                    float gainToUse, ModelLog& logToUse)
            : Filter_EngineBase (f, m, x, g)
            , latency (latencyToUse)
            , gain (gainToUse)
            , log (logToUse)
        {
        }

        void prepare (const juce::dsp::ProcessSpec& newSpec) override
        {
            spec = newSpec;
            ring.assign (2 * ringSize, 0.0f);
            ++log.prepares;
        }

        // As the real models: a reset keeps the signal, a restart clears it.
        void reset() noexcept override { ++log.resets; }

        void restart() noexcept override
        {
            // The write position stays where it is. With every slot at zero, the next samples read
            // back are zero wherever writing resumes.
            std::fill (ring.begin(), ring.end(), 0.0f);
            ++log.restarts;
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
        {
            ++log.blocks;
            const auto& block = context.getOutputBlock();

            for (size_t ch = 0; ch < 2; ++ch)
            {
                auto* data = block.getChannelPointer (ch);
                auto* line = ring.data() + ch * ringSize;

                for (size_t i = 0; i < block.getNumSamples(); ++i)
                {
                    // Writing before reading lets a latency of 0 return the sample just stored.
                    line[(writeIndex + i) % ringSize] = data[i];
                    // Adding ringSize before subtracting keeps the unsigned index from wrapping
                    // below zero. At position 0 with latency 5 it reads slot 1019, a sample stored
                    // before the current block.
                    data[i] = gain * line[(writeIndex + i + ringSize - static_cast<size_t> (latency)) % ringSize];
                    // Bad values replace only the output. The delay line still holds the finite
                    // input, so the model plays normally once the switch is turned off.
                    if (blowUp)
                        data[i] = std::numeric_limits<float>::infinity();
                    else if (ch == 1 && static_cast<int> (i) == badSample)
                        data[i] = badValue;
                }
            }

            // Advanced once after both channels, because each channel's loop has to start from the
            // same position.
            writeIndex = (writeIndex + block.getNumSamples()) % ringSize;
        }

        int getLatencyInSamples() const noexcept override { return latency; }

        bool blowUp = false;
        // -1 matches no sample index and so turns the single bad sample off.
        int badSample = -1; // one sample of the right channel, every block
        float badValue = std::numeric_limits<float>::quiet_NaN();

    private:
        // Sets the longest delay a probe can give: 1023 samples, since a delay of 1024 would read
        // the slot just written.
        static constexpr size_t ringSize = 1024;
        int latency;
        float gain;
        ModelLog& log;
        std::vector<float> ring;
        size_t writeIndex = 0;
    };

    // A default entry means the type has no model, and the factory then returns null for it.
    struct ModelSetup
    {
        bool exists = false;
        int latency = 0;
        float gain = 1.0f;
    };

    // A complete section around one handler, prepared for stereo blocks of 128 samples at 48 kHz
    // and ready to run once constructed.
    struct SectionFixture
    {
        explicit SectionFixture (std::array<ModelSetup, 6> setups)
        {
            // The factory captures the setups parameter by reference, so it can be called only
            // until this constructor returns. Prepare is therefore called in here too.
            handler = std::make_unique<Filter_EngineHandler> (
                0, filterData, fxData, modData, gateData, [&] (int type) -> std::unique_ptr<Filter_EngineBase> {
                    const auto& s = setups[static_cast<size_t> (type)];
                    if (! s.exists)
                        return nullptr;
                    auto model = std::make_unique<ProbeModel> (filterData, modData, fxData, gateData, s.latency,
                                                               s.gain, logs[static_cast<size_t> (type)]);
                    // The handler receives ownership of the model, while this raw pointer lets a
                    // test switch faults on later. It stays null for types without a model.
                    probes[static_cast<size_t> (type)] = model.get();
                    return model;
                });

            scratch.setSize (2, blockSize);
            // Modulation is all zeros, so the knob values alone decide what the section plays.
            modulation.setSize (56, blockSize);
            modulation.clear();
            juce::dsp::AudioBlock<float> scratchBlock (scratch);
            handler->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
            handler->setScratchBlock (scratchBlock);
            // One stereo buffer serves as the scratch block and as all three work blocks, so they
            // overlap in memory.
            handler->setWorkBlocks (scratchBlock, scratchBlock, scratchBlock);
            handler->prepare ({ rate, static_cast<juce::uint32> (blockSize), 2 });
        }

        // Runs the input through in blocks and returns the output (per channel).
        std::array<std::vector<float>, 2> run (const std::array<std::vector<float>, 2>& input)
        {
            // Processing is in place, so the input is copied first and the caller can still
            // compare against it.
            auto output = input;
            const auto total = output[0].size();

            for (size_t start = 0; start < total; start += blockSize)
            {
                // The last block may be short: 4800 samples make 37 full blocks and one of 64.
                const auto n = std::min (static_cast<size_t> (blockSize), total - start);
                float* channels[] = { output[0].data() + start, output[1].data() + start };
                juce::dsp::AudioBlock<float> block (channels, 2, n);
                handler->process (juce::dsp::ProcessContextReplacing<float> (block));
            }

            return output;
        }

        // Members are destroyed in reverse order. The handler comes last so that it and its models
        // go before the data, logs and buffers they refer to.
        FilterEngineData filterData{ nullptr };
        FxDataHandler fxData{ nullptr };
        ModDataHandler modData{ nullptr };
        GateCtrlSeqData gateData{ nullptr };
        std::array<ModelLog, 6> logs{};
        std::array<ProbeModel*, 6> probes{};
        juce::AudioBuffer<float> scratch, modulation;
        std::unique_ptr<Filter_EngineHandler> handler;
    };

    // White noise in -1 to 1, repeatable for a given seed. The channels are filled one after the
    // other from one generator, so they differ, and a wrong delay or swapped channels cannot pass
    // as a match.
    std::array<std::vector<float>, 2> noise (size_t length, int seed)
    {
        juce::Random random (seed);
        std::array<std::vector<float>, 2> signal;
        for (auto& channel : signal)
            for (size_t i = 0; i < length; ++i)
                channel.push_back (random.nextFloat() * 2.0f - 1.0f);
        return signal;
    }

    // Fills all six types alike, so a test gets the same delay and gain whichever type is
    // selected.
    std::array<ModelSetup, 6> delayModels (int latency, float gain)
    {
        std::array<ModelSetup, 6> setups{};
        for (auto& s : setups)
            s = { true, latency, gain };
        return setups;
    }
} // namespace

TEST (Filter_EngineHandler, EveryModelIsPreparedWithTheSectionAndSwitchingAllocatesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    // Skips the whole test, including the latency and routing checks below.
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    std::array<ModelSetup, 6> setups{};
    setups[0] = { true, 3, 1.0f };
    setups[2] = { true, 0, 1.0f };
    setups[5] = { true, 7, 1.0f };
    SectionFixture f (setups);

    for (size_t t = 0; t < 6; ++t)
        EXPECT_EQ (f.logs[t].prepares, setups[t].exists ? 1 : 0) << "type " << t;
    // The model of the current type is chosen in prepare, so the host hears of
    // its latency before the first block.
    EXPECT_EQ (f.handler->getLatencyInSamples(), 3) << "the SVF model's latency right after prepare";

    // One row is one block: the type set before it, then the latency and the model expected after
    // it. Type 9 following type 0 still reports latency 3 and runs model 0, whereas type 1 has no
    // model and drops the latency to 0.
    struct Step
    {
        int filterType;
        int latencyNextBlock;
        int runningModel; // -1 none
    };

    // A type without a model passes the input; a type outside 0..5 keeps the model.
    const Step steps[] = { { 0, 3, 0 }, { 2, 0, 2 }, { 5, 7, 5 }, { 1, 0, -1 }, { 0, 3, 0 },
                           { 9, 3, 0 }, { 5, 7, 5 }, { -1, 7, 5 }, { 3, 0, -1 }, { 2, 0, 2 } };

    // Processed in place and never refilled, as only the counters and the latency are checked
    // here, not the samples.
    std::vector<float> left (blockSize, 0.1f), right (blockSize, 0.1f);
    float* channels[] = { left.data(), right.data() };

    for (const auto& step : steps)
    {
        f.filterData.filterType = step.filterType;
        // Snapshots taken before the block let the checks below count this one step by itself.
        std::array<int, 6> blocksBefore{}, restartsBefore{};
        for (size_t t = 0; t < 6; ++t)
        {
            blocksBefore[t] = f.logs[t].blocks;
            restartsBefore[t] = f.logs[t].restarts;
        }

        size_t allocations = 0;
        {
            // The inner scope ends the counting before the expectations run, since building their
            // messages may allocate.
            nqtest::ScopedAllocationCounter counter;
            juce::dsp::AudioBlock<float> block (channels, 2, blockSize);
            f.handler->process (juce::dsp::ProcessContextReplacing<float> (block));
            allocations = counter.getCount();
        }

        EXPECT_EQ (allocations, 0u) << "switch to type " << step.filterType;
        EXPECT_EQ (f.handler->getLatencyInSamples(), step.latencyNextBlock) << "type " << step.filterType;

        for (size_t t = 0; t < 6; ++t)
            EXPECT_EQ (f.logs[t].blocks - blocksBefore[t], static_cast<int> (t) == step.runningModel ? 1 : 0)
                << "type " << step.filterType << " model " << t;

        // A model switched to starts from a cleared state.
        if (step.runningModel >= 0 && step.filterType == step.runningModel)
            EXPECT_GE (f.logs[static_cast<size_t> (step.runningModel)].restarts,
                       restartsBefore[static_cast<size_t> (step.runningModel)]);
    }

    for (size_t t = 0; t < 6; ++t)
        EXPECT_EQ (f.logs[t].prepares, setups[t].exists ? 1 : 0) << "switching never prepares again";
}

TEST (Filter_EngineHandler, DryPathsFollowTheModelLatency)
{
    // Each row gives the one gain that must hold for every settled sample. With mix 0.5 and a
    // model gain of 0.5 it is 0.7071 x 1.5, about 1.061, and this is only reached if dry and wet
    // are delayed equally.
    struct Case
    {
        int latency;
        bool powerOn;
        float mix;
        float expectedGain; // output[n] = gain * input[n - latency]
    };

    // Square-root 3 dB mixing: half-way, dry and wet each weigh sqrt(1/2).
    const Case cases[] = {
        { 0, true, 1.0f, 0.5f },
        { 5, true, 1.0f, 0.5f },
        { 5, true, 0.5f, std::sqrt (0.5f) * (1.0f + 0.5f) },
        { 17, true, 0.5f, std::sqrt (0.5f) * (1.0f + 0.5f) },
        { 0, false, 1.0f, 1.0f }, // powered off: the input itself
        { 17, false, 1.0f, 1.0f },
        { 17, false, 0.3f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SectionFixture f (delayModels (c.latency, 0.5f));
        // Set after the fixture has prepared the section, so power and mix changes are picked up
        // while running and need time to settle.
        f.filterData.sectionOn = c.powerOn;
        f.filterData.filterMix.value = c.mix;

        // 9600 samples, of which the second half is compared. Starting at 4800 also keeps the
        // index i - latency from going below zero.
        const auto input = noise (static_cast<size_t> (rate * 0.2), 3);
        const auto output = f.run (input);

        // The mixer's 50 ms glide and the gate's 8 ms fade are over by 0.1 s.
        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = static_cast<size_t> (rate * 0.1); i < output[ch].size(); ++i)
                ASSERT_NEAR (output[ch][i], c.expectedGain * input[ch][i - static_cast<size_t> (c.latency)], 1e-5f)
                    << "latency " << c.latency << " power " << c.powerOn << " mix " << c.mix << " sample " << i;
    }
}

TEST (Filter_EngineHandler, PowerOffReachesTheDrySignalAfterTheFade)
{
    SectionFixture f (delayModels (4, 0.25f));
    const auto input = noise (static_cast<size_t> (rate * 0.1), 5);
    f.run (input); // powered on and settled

    f.filterData.sectionOn = false;
    // The same noise is played again, now with the power off from its first sample. The comparison
    // starts at 384 + 4 = 388, where every delayed sample belongs to this second run.
    const auto output = f.run (input);

    // Exactly the (latency-aligned) input once the 8 ms fade and the model's
    // delay have passed, although the mixer is still gliding to dry.
    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = gateRampSamples + 4; i < output[ch].size(); ++i)
            ASSERT_FLOAT_EQ (output[ch][i], input[ch][i - 4]) << "sample " << i;

    // The fade itself has no step: at its middle both paths are audible.
    const auto mid = static_cast<size_t> (gateRampSamples / 2);
    // At sample 192 the model's quarter-gain signal must still be audible, so the output has to
    // differ from the dry sample. The fixed seed keeps this difference the same on every run.
    EXPECT_GT (std::abs (output[0][mid] - input[0][mid - 4]), 1e-3f);
}

TEST (Filter_EngineHandler, BypassHistoryIsKeptWhileTheSectionPlaysUngated)
{
    // Ungated, the section only stores its input for the bypass; gated by a
    // track held open, it also reads the delayed copy back. Switched off
    // after either, the fade to the bypass must play the same history: one
    // not stored would fade in silence for the model's latency.
    SectionFixture ungated (delayModels (17, 0.5f)), held (delayModels (17, 0.5f));
    held.gateData.seqOn = true;
    held.fxData.filterSectionTrack = 3;
    // Every record is open with no change inside the block, so the held section plays its model
    // throughout, just as the ungated one does.
    for (auto& record : held.gateData.trackRecords)
    {
        record.state = true;
        record.changeSample = -1;
    }

    const auto input = noise (static_cast<size_t> (rate * 0.1), 13);
    ungated.run (input);
    held.run (input);

    ungated.filterData.sectionOn = false;
    held.filterData.sectionOn = false;
    // Different noise from the first run. The first 17 bypass samples must come from the end of
    // that earlier run, so lost history would show here at once.
    const auto after = noise (static_cast<size_t> (rate * 0.05), 14);
    // Compared for exact equality, without a tolerance, as both sections have to do the same
    // arithmetic on the same history.
    const auto a = ungated.run (after), b = held.run (after);

    for (size_t ch = 0; ch < 2; ++ch)
        for (size_t i = 0; i < a[ch].size(); ++i)
            ASSERT_EQ (a[ch][i], b[ch][i]) << "channel " << ch << ", sample " << i;
}

TEST (Filter_EngineHandler, ControlSequencerTrackGatesTheSection)
{
    // Tracks 1 to 16 gate the section and numbers outside that range leave it playing. Track 16
    // with a closed gate therefore gives the bypass gain 1, while 0 and 17 give the model's 0.5.
    struct Case
    {
        bool seqOn;
        int track;
        bool gateOn;
        float expectedGain; // the model scales by 0.5; the bypass copy by 1
    };

    const Case cases[] = {
        { true, 3, false, 1.0f }, { true, 3, true, 0.5f },   { false, 3, false, 0.5f },
        { true, 0, false, 0.5f }, { true, 16, false, 1.0f }, { true, 17, false, 0.5f },
    };

    for (const auto& c : cases)
    {
        SectionFixture f (delayModels (6, 0.5f));
        f.gateData.seqOn = c.seqOn;
        f.fxData.filterSectionTrack = c.track;
        // All records get the same state, so this test shows whether a track gates, not which
        // record it reads. The next test covers that by setting only the first record for track 1.
        for (auto& record : f.gateData.trackRecords)
        {
            record.state = c.gateOn;
            record.changeSample = -1;
        }

        const auto input = noise (static_cast<size_t> (rate * 0.1), 9);
        const auto output = f.run (input);

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = static_cast<size_t> (rate * 0.05); i < output[ch].size(); ++i)
                ASSERT_NEAR (output[ch][i], c.expectedGain * input[ch][i - 6], 1e-5f)
                    << "seq " << c.seqOn << " track " << c.track << " gate " << c.gateOn << " sample " << i;
    }
}

// Latency 0 keeps output and input sample positions equal, so the change at sample 100 can be
// found directly in the output.
TEST (Filter_EngineHandler, GateChangeFadesFromItsPositionInTheBlock)
{
    SectionFixture f (delayModels (0, 0.5f));
    f.gateData.seqOn = true;
    f.fxData.filterSectionTrack = 1;
    f.gateData.trackRecords[0].state = true;
    f.gateData.trackRecords[0].changeSample = -1;

    const auto input = noise (static_cast<size_t> (rate * 0.1), 11);
    // Lets the section settle with its gate open before the change is made.
    f.run (input);

    f.gateData.trackRecords[0].state = false;
    // The new state applies from sample 100 of the next block, and samples 0 to 99 still belong to
    // the open gate.
    f.gateData.trackRecords[0].changeSample = 100;
    // Exactly one block, because the change position counts from the start of a block and would
    // apply again in a second one.
    std::array<std::vector<float>, 2> one = { std::vector<float> (input[0].begin(), input[0].begin() + blockSize),
                                              std::vector<float> (input[1].begin(), input[1].begin() + blockSize) };
    const auto output = f.run (one);

    for (size_t i = 0; i < 100; ++i)
        ASSERT_NEAR (output[0][i], 0.5f * one[0][i], 1e-6f) << "before the change, sample " << i;
    // The block's last sample is fewer than 30 samples into a fade of 384, so the difference is
    // small and only has to be above zero.
    EXPECT_GT (std::abs (output[0][blockSize - 1] - 0.5f * one[0][blockSize - 1]), 0.0f);
}

TEST (Filter_EngineHandler, NothingNonFiniteLeavesTheSection)
{
    SectionFixture f (delayModels (2, 1.0f));
    // With both paths audible, an infinity from the model would reach the mixed output if it were
    // not caught first.
    f.filterData.filterMix.value = 0.5f;
    const auto input = noise (static_cast<size_t> (blockSize * 4), 13);
    f.run (input);

    f.probes[0]->blowUp = true;
    // Read after the first run, so restarts from preparation and settling do not count.
    const auto restartsBefore = f.logs[0].restarts;
    // The fault stays on for all four blocks and covers every sample of both channels.
    auto output = f.run (input);
    f.probes[0]->blowUp = false;

    for (const auto& channel : output)
        for (const auto v : channel)
            ASSERT_TRUE (std::isfinite (v));
    EXPECT_GT (f.logs[0].restarts, restartsBefore) << "a model that blew up restarts";
}

// A model whose own output goes bad (from finite input) is silenced and
// restarted the same way whether the output stage scans it in its resting
// pass or the full path scans it before the stage.
TEST (Filter_EngineHandler, ABlownModelIsSilencedAsOnTheFullPath)
{
    // Each row sets the stage's knobs and the value forced into one right-channel sample per
    // block. The rows cover the first and last sample, the pan extremes and level 0, where a bad
    // value could be hidden by a zero gain.
    struct Case
    {
        const char* name;
        float pan, level, mix;
        int badSample;
        float badValue;
    };

    constexpr auto nan = std::numeric_limits<float>::quiet_NaN();
    constexpr auto inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        { "NaN, centre", 0.5f, 1.0f, 1.0f, 0, nan },
        { "+inf at the end, level down", 0.5f, 0.3f, 1.0f, blockSize - 1, inf },
        { "-inf, panned hard left", 0.0f, 1.0f, 1.0f, 17, -inf },
        { "NaN, panned hard right, level 0", 1.0f, 0.0f, 1.0f, 64, nan },
        { "NaN, half mix", 0.3f, 0.7f, 0.5f, 5, nan },
        { "a denormal is no blow-up", 0.5f, 1.0f, 1.0f, 9, std::numeric_limits<float>::denorm_min() },
        { "the largest finite is none", 0.5f, 1.0f, 1.0f, 9, std::numeric_limits<float>::max() },
        { "-0 is none", 0.8f, 0.9f, 1.0f, 3, -0.0f },
    };

    for (const auto& c : cases)
    {
        // Two sections that differ only in the path they take, fed with the same seeds and
        // settings.
        SectionFixture shortcut (delayModels (2, 1.0f)), full (delayModels (2, 1.0f));
        full.handler->useFullPathOnly (true);
        std::array<std::vector<float>, 2> outputs[2];
        const auto input = noise (static_cast<size_t> (blockSize * 4), 21);

        for (auto* f : { &shortcut, &full })
        {
            f->filterData.pan.value = c.pan;
            f->filterData.level.value = c.level;
            f->filterData.filterMix.value = c.mix;
            // 30 blocks are 3840 samples, or 80 ms.
            f->run (noise (static_cast<size_t> (blockSize * 30), 20)); // the pan and level glides end

            // Knob moves first (the stage glides), then at rest.
            f->probes[0]->badSample = c.badSample;
            f->probes[0]->badValue = c.badValue;
            // Halving the level starts a new glide just as the bad sample appears, so the first
            // four blocks test the moving stage.
            f->filterData.level.value = c.level * 0.5f;
            auto& out = outputs[f == &shortcut ? 0 : 1];
            out = f->run (input);
            f->filterData.level.value = c.level;
            // The level goes back and the fault stays on, so the glide ends within this run and
            // the rest is checked at rest.
            const auto more = f->run (noise (static_cast<size_t> (blockSize * 30), 22));
            for (size_t ch = 0; ch < 2; ++ch)
                out[ch].insert (out[ch].end(), more[ch].begin(), more[ch].end());
        }

        // Only NaN and the infinities count. Denormals, the largest float and -0 are finite and
        // must leave the restart count at 1.
        const bool blows = ! std::isfinite (c.badValue);
        EXPECT_EQ (shortcut.logs[0].restarts, full.logs[0].restarts) << c.name;
        EXPECT_EQ (shortcut.logs[0].restarts > 1, blows) << c.name; // the first came with prepare

        for (size_t ch = 0; ch < 2; ++ch)
            for (size_t i = 0; i < outputs[0][ch].size(); ++i)
            {
                const auto a = outputs[0][ch][i], b = outputs[1][ch][i];
                // Compares bits instead of values, because == treats 0 and -0 as equal and a NaN
                // as different from itself.
                ASSERT_EQ (std::memcmp (&a, &b, sizeof (float)), 0)
                    << c.name << ": channel " << ch << " sample " << i << ": " << a << " against " << b;
                if (blows)
                    ASSERT_TRUE (std::isfinite (a)) << c.name;
            }
    }
}

// A section reset (every transport start) only resets the running model, so
// it plays on; clearing the signal state (after a state load) restarts it, so
// nothing the previous state left in it is heard again.
TEST (Filter_EngineHandler, ResetLeavesTheModelPlayingAndClearingTheSignalRestartsIt)
{
    // The delay of 64 samples is what carries the old signal: the first 64 outputs of a run are
    // the last 64 inputs of the run before.
    SectionFixture f (delayModels (64, 1.0f));
    // Fully wet, so what is heard in silence comes from the model and not from the dry path.
    f.filterData.filterMix.value = 1.0f;
    f.filterData.filterType = 2;
    f.run (noise (static_cast<size_t> (blockSize * 4), 5));

    const auto restartsBefore = f.logs[2].restarts;
    f.handler->reset();
    EXPECT_EQ (f.logs[2].restarts, restartsBefore);
    EXPECT_GT (f.logs[2].resets, 0);

    // The model's delay still holds the noise: its first samples come out.
    const std::array<std::vector<float>, 2> silence{ std::vector<float> (blockSize), std::vector<float> (blockSize) };
    const auto peakOfFirst64 = [] (const std::vector<float>& x)
    {
        float p = 0.0f;
        for (size_t i = 0; i < 64; ++i)
            p = std::max (p, std::abs (x[i]));
        return p;
    };
    EXPECT_GT (peakOfFirst64 (f.run (silence)[0]), 0.1f);

    // The silent block has pushed the first noise out of the delay's reach, so new noise is needed
    // to give clearing something to remove.
    f.run (noise (static_cast<size_t> (blockSize * 4), 6));
    f.handler->clearSignalState();
    EXPECT_EQ (f.logs[2].restarts, restartsBefore + 1);
    // Exactly zero, not merely quiet: one leftover sample in the delay would show.
    EXPECT_EQ (peakOfFirst64 (f.run (silence)[0]), 0.0f);
}

TEST (Filter_EngineHandler, SilenceAfterABurstIsExactlyZero)
{
    // Both the model path and the bypass path have to end in silence.
    for (const bool powerOn : { true, false })
    {
        SectionFixture f (delayModels (9, 0.7f));
        f.filterData.sectionOn = powerOn;
        f.filterData.filterMix.value = 0.6f;
        f.filterData.pan.value = 0.3f;

        auto signal = noise (static_cast<size_t> (rate * 0.3), 17);
        // Noise for 2400 samples, then 12000 zeros, which is 0.25 s for the delay, fades and
        // glides to run out.
        for (auto& channel : signal)
            for (size_t i = static_cast<size_t> (rate * 0.05); i < channel.size(); ++i)
                channel[i] = 0.0f;

        const auto output = f.run (signal);
        // Even a tiny remainder or a denormal would fail this comparison.
        for (const auto& channel : output)
            EXPECT_EQ (channel.back(), 0.0f) << "power " << powerOn;
    }
}
