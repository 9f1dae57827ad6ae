/*
 * Drives the effect rack handler block by block and checks which engines it runs, in what order,
 * with what latency, and on which thread they are built and freed. A rack order is a text property
 * on a value tree. The handler picks it up while processing, keeps playing the old rack while new
 * engines are built in the message loop, and swaps the rack in a later block. Small probe engines
 * replace the real effects through the handler's factory and write to a log shared by one rack.
 * That log outlives the probes, so builds and frees can be counted after an engine is gone. New
 * engines therefore need both processed blocks and a running message loop, or enough blocks to
 * reach the wait limit.
 */
#include "engine/ModulationBuffer.h"
#include "engine/NqVantor_FxEngineHandler.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "shared/ScopeFifo.h"

#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/IdleRackChange.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <algorithm>
#include <cmath>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    // Type ids run from 0 and index the per-type arrays below. A rack order names type t by the
    // token (t + 1) * 10, so "60" is type 5.
    constexpr int numTypes = FxDataHandler::numUnitTypes;

    // What the test engines report back, per effect type.
    struct ProbeLog
    {
        // The arrays start zeroed, so these two flags have to be raised here. Otherwise the
        // factory would return no engine for any type and no probe would report itself prepared.
        ProbeLog()
        {
            buildable.fill (true);
            marksPrepared.fill (true);
        }

        std::array<bool, numTypes> buildable{};
        std::array<bool, numTypes> marksPrepared{};
        std::array<int, numTypes> latency{};
        std::array<int, numTypes> built{};
        std::array<int, numTypes> destroyed{};
        // Holds type ids in the order reset() was called. The index wraps at 64 while numResets
        // keeps counting, so a test that reads the order clears the counter first.
        std::array<int, 64> resetOrder{};
        int numResets = 0;
    };

    // The sample every engine adds, so the output tells the order they ran in.
    float offsetOf (int type)
    {
        // Type 0 adds 0.001 and type 5 adds 0.006. Each engine also halves what came before, so
        // swapping two engines changes the sum.
        return 0.001f * static_cast<float> (type + 1);
    }

    // A rack engine that halves its input, adds its offset, delays the result
    // by its reported latency and records what the handler asks of it.
    class ProbeFxEngine final : public NqFxEngineBase
    {
    public:
        // Keeps a reference to the log, which must outlive the engine because the destructor still
        // writes to it.
        ProbeFxEngine (int type, FxDataHandler& fx, ModDataHandler& mod, GateCtrlSeqData& gate, ProbeLog& logToUse)
            : NqFxEngineBase (type, fx, mod, gate)
            , log (logToUse)
        {
        }

        ~ProbeFxEngine() override { ++log.destroyed[static_cast<size_t> (typeId)]; }

        void prepare (const juce::dsp::ProcessSpec& newSpec) override
        {
            // The base call comes first so that the log's flag has the last word on prepared. A
            // type with marksPrepared off stays unprepared after this call, which makes the
            // handler try again.
            NqFxEngineBase::prepare (newSpec);
            ++prepares;
            // Two delay lines lie back to back, one for each channel, and both are cleared here.
            ring.assign (2 * ringSize, 0.0f);
            prepared = log.marksPrepared[static_cast<size_t> (typeId)];
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
        {
            ++blocks;
            const auto& block = context.getOutputBlock();
            const auto delay = static_cast<size_t> (getLatencyInSamples());

            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                for (size_t ch = 0; ch < juce::jmin<size_t> (2, block.getNumChannels()); ++ch)
                {
                    auto* line = ring.data() + ch * ringSize;
                    // The sample is written before the delayed one is read, so latency 0 returns
                    // it at once. With writePos 1 and latency 3 the read index is (1 + 256 - 3) %
                    // 256 = 254. Latencies must stay below 256, since 256 itself would wrap to no
                    // delay.
                    line[writePos] = 0.5f * block.getSample ((int) ch, (int) i) + offsetOf (typeId);
                    block.setSample ((int) ch, (int) i, line[(writePos + ringSize - delay) % ringSize]);
                }
                // Both channels share the write position, so it moves only after the channel loop.
                writePos = (writePos + 1) % ringSize;
            }
        }

        void reset() noexcept override
        {
            NqFxEngineBase::reset();
            ++resets;
            // Only the call is recorded. The delay line and its position carry on through a reset.
            log.resetOrder[static_cast<size_t> (log.numResets++ % 64)] = typeId;
        }

        // Keeps the view itself so that tests can compare its memory address between engines.
        void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override { scratch = block; }

        // Reads the log on each call, so a test can change the latency of an engine that is
        // already playing.
        int getLatencyInSamples() const noexcept override { return log.latency[static_cast<size_t> (typeId)]; }

        const juce::dsp::AudioBlock<float>& getScratch() const { return scratch; }
        const juce::dsp::AudioBlock<float>& getAux() const { return auxBlock; }
        const juce::dsp::AudioBlock<float>& getGateDry() const { return gateDryBlock; }
        const juce::dsp::AudioBlock<float>& getModulation() const { return modulationBlock; }

        // These counters belong to one object, unlike the per-type totals in the log. An engine
        // kept through a rebuild shows it by counting on.
        int prepares = 0;
        int resets = 0;
        int blocks = 0;

    private:
        static constexpr size_t ringSize = 256;

        ProbeLog& log;
        std::vector<float> ring;
        size_t writePos = 0;
        juce::dsp::AudioBlock<float> scratch;
    };

    // Turns type ids into a rack order: { 0, 5, 12 } gives "FX:10 60 130", and an empty list gives
    // "FX:".
    juce::String orderText (const std::vector<int>& types)
    {
        juce::String text ("FX:");
        for (const auto type : types)
            text << (type + 1) * 10 << " ";
        return text.trimEnd();
    }

    // A handler on real data handlers, building probes instead of the real
    // engines, prepared like the processor prepares it.
    struct Rack
    {
        static constexpr int blockSize = 64;
        static constexpr double sampleRate = 48000.0;

        // With prepareNow false the order is bound and the factory installed, but no engine exists
        // until prepare() is called.
        explicit Rack (const juce::String& order = "FX:10", bool prepareNow = true)
        {
            fxMain.setProperty ("F_Z0_b0", order, nullptr);
            fxData.bindToTree (fxMain);

            // The factory captures this and writes to the log, so the Rack must stay where it was
            // constructed.
            handler.setEngineFactory (
                [this] (int type) -> std::unique_ptr<NqFxEngineBase>
                {
                    if (! FxDataHandler::isValidUnitType (type))
                    {
                        ADD_FAILURE() << "factory asked for type " << type;
                        return {};
                    }

                    // A null result tells the handler that the type has no engine. The rebuilt
                    // rack then leaves that unit out, and built is not counted.
                    if (! log.buildable[static_cast<size_t> (type)])
                        return {};

                    ++log.built[static_cast<size_t> (type)];
                    return std::make_unique<ProbeFxEngine> (type, fxData, modData, gateData, log);
                });

            // The buffer gets its memory before the handler is given a view of it.
            modBuffer.allocate (blockSize);
            handler.setModulationBlock (modBuffer.getBlock());
            // An AudioBuffer starts with whatever its memory held.
            io.clear();

            if (prepareNow)
                prepare();
        }

        void prepare (int maxBlock = blockSize, juce::uint32 channels = 2)
        {
            // Remembered for process(), which must not pass the handler more samples than it was
            // prepared for.
            preparedBlockSize = maxBlock;
            handler.prepare ({ sampleRate, static_cast<juce::uint32> (maxBlock), channels });
            handler.reset();
        }

        // Only changes the property. The engines follow in later blocks, so most tests use apply()
        // instead.
        void setOrder (const juce::String& order) { fxMain.setProperty ("F_Z0_b0", order, nullptr); }

        // In pieces of at most the prepared block size, as the processor does.
        void process (juce::AudioBuffer<float>& buffer)
        {
            juce::dsp::AudioBlock<float> whole (buffer);
            const auto maxBlock = static_cast<size_t> (preparedBlockSize);

            // A 256-sample buffer at a prepared size of 64 becomes four calls, and a remainder
            // becomes a shorter last one.
            for (size_t start = 0; start < whole.getNumSamples(); start += maxBlock)
            {
                auto block = whole.getSubBlock (start, juce::jmin (maxBlock, whole.getNumSamples() - start));
                handler.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
        }

        void processConstant (float value, int numBlocks = 1)
        {
            for (int b = 0; b < numBlocks; ++b)
            {
                // The handler works in place, so the input is written again before each block.
                // Otherwise the last output would be fed back in. Afterwards io holds the output
                // of the last block.
                for (int ch = 0; ch < 2; ++ch)
                    juce::FloatVectorOperations::fill (io.getWritePointer (ch), value, blockSize);
                process (io);
            }
        }

        // Applies a rack order the way a running plug-in does: blocks keep
        // coming while the message thread builds the new engines.
        void apply (const juce::String& order)
        {
            setOrder (order);
            // This block lets the handler notice the new order. If nothing is left waiting after
            // it, the loop below is skipped.
            processConstant (0.0f);

            // Each round gives the message thread 25 ms to build and then plays one block in which
            // the handler can take over the result. Forty rounds allow about one second.
            for (int attempt = 0; attempt < 40 && handler.isRebuildWaiting(); ++attempt)
            {
                nqtest::runMessageLoopFor (25);
                processConstant (0.0f);
            }

            // A failed ASSERT leaves only this function, so the calling test goes on and has to
            // check the rack itself.
            ASSERT_FALSE (handler.isRebuildWaiting()) << order;
        }

        // Plays blocks at about half the pace of a live stream (four blocks
        // per 10 ms of message loop, so a loaded machine stays in time) until
        // done holds or the time runs out.
        template <typename Done> bool playLiveUntil (Done&& done, int timeoutMs)
        {
            return nqtest::runMessageLoopUntil (
                [&]
                {
                    // Four blocks are 256 samples, about 5.3 ms at 48 kHz. The condition is tested
                    // after them, so it sees what they changed.
                    processConstant (0.0f, 4);
                    return done();
                },
                timeoutMs);
        }

        std::vector<int> types() const
        {
            std::vector<int> result;
            for (int i = 0; i < handler.getNumEngines(); ++i)
                result.push_back (handler.getEngine (i)->getTypeId());
            return result;
        }

        // Gives null if the engine at this index is not a probe.
        ProbeFxEngine* probe (int index) const { return dynamic_cast<ProbeFxEngine*> (handler.getEngine (index)); }

        ProbeFxEngine* probeOfType (int type) const
        {
            for (int i = 0; i < handler.getNumEngines(); ++i)
                if (handler.getEngine (i)->getTypeId() == type)
                    return probe (i);
            return nullptr;
        }

        // Engines built but neither in the rack nor freed yet.
        int strayEngines() const
        {
            // Built minus destroyed is the number of engines alive, and one of them may be in the
            // rack. A type built once and dropped counts 1 until it is freed, then 0. This relies
            // on a type appearing at most once in a rack.
            int stray = 0;
            for (int t = 0; t < numTypes; ++t)
                stray += log.built[(size_t) t] - log.destroyed[(size_t) t] - (probeOfType (t) != nullptr ? 1 : 0);
            return stray;
        }

        int preparedBlockSize = blockSize;
        ProbeLog log;
        FilterEngineData filterData{ nullptr };
        ModDataHandler modData{ nullptr };
        FxDataHandler fxData{ nullptr };
        GateCtrlSeqData gateData{ nullptr };
        ScopeFifo scopeFifo;
        juce::ValueTree fxMain{ "fxmain" };
        ModulationBuffer modBuffer;
        juce::AudioBuffer<float> io{ 2, blockSize };
        // Declared last, so it is destroyed first. The data handlers it refers to and the log its
        // engines write to on destruction are then still alive.
        NqVantor_FxEngineHandler handler{ filterData, modData, fxData, gateData, &scopeFifo };
    };

    // Repeats the probes' arithmetic for zero latency. For input 0.25 and order { 0, 5 }: 0.125 +
    // 0.001 = 0.126, then 0.063 + 0.006 = 0.069. In the order { 5, 0 } it would be 0.0665.
    float expectedRackOutput (float input, const std::vector<int>& order)
    {
        auto value = input;
        for (const auto type : order)
            value = 0.5f * value + offsetOf (type);
        return value;
    }
} // namespace

//==============================================================================
TEST (FxEngineHandler, RebuildFollowsTheRackOrderAndKeepsSurvivingEngines)
{
    // The steps run in sequence on one rack, so each one starts from the engines the step before
    // it left.
    struct Step
    {
        const char* order;
        std::vector<int> unbuildable; // types the factory has no engine for from this step on
        std::vector<int> expected;
    };

    const Step steps[] = {
        { "FX:10", {}, { 0 } },
        { "FX:10 60 130", {}, { 0, 5, 12 } },
        { "FX:130 10 60", {}, { 12, 0, 5 } },               // last unit moved to the front
        { "FX:60 310 130", { 30 }, { 5, 12 } },             // a type without an engine, mid-rack
        { "FX:80 60 60 10 9990 410", {}, { 7, 5, 0, 40 } }, // a repeated and an unknown token
        { "FX:410 -20 80 441", {}, { 40, 7 } },             // junk around two known types
        { "FX:", {}, {} },                                  // empty rack
        { "FX:311 10", { 30 }, { 0 } },                     // only a type without engine besides
    };

    // Starts empty, which matches the null pointers in previous: the first step has to build its
    // engine.
    Rack rack ("FX:");
    std::array<ProbeFxEngine*, numTypes> previous{};

    for (const auto& step : steps)
    {
        // Nothing sets the flag back, so a type stays unbuildable for the remaining steps.
        for (const auto type : step.unbuildable)
            rack.log.buildable[static_cast<size_t> (type)] = false;

        // Build and block counts are taken before apply(), because an engine dropped by this step
        // may already be freed afterwards and must not be read then.
        const auto builtBefore = rack.log.built;
        std::array<int, numTypes> blocksBefore{};
        for (int t = 0; t < numTypes; ++t)
            if (previous[(size_t) t] != nullptr)
                blocksBefore[(size_t) t] = previous[(size_t) t]->blocks;

        rack.apply (step.order);
        // Must hold before the loop below, which uses each engine's type as an index.
        ASSERT_EQ (rack.types(), step.expected) << step.order;

        std::array<ProbeFxEngine*, numTypes> current{};
        for (int i = 0; i < rack.handler.getNumEngines(); ++i)
        {
            auto* engine = rack.probe (i);
            const auto type = static_cast<size_t> (engine->getTypeId());
            current[type] = engine;

            if (previous[type] != nullptr)
            {
                // Kept through the rebuild: same object, state and count go on.
                EXPECT_EQ (engine, previous[type]) << step.order << ", type " << type;
                EXPECT_EQ (rack.log.built[type], builtBefore[type]) << step.order << ", type " << type;
                EXPECT_GT (engine->blocks, blocksBefore[type]) << step.order << ", type " << type;
            }
            else
            {
                // A type that was not in the previous rack needs exactly one new build, even if it
                // was there earlier. Type 0 is dropped in the fourth step and built a second time
                // in the fifth.
                EXPECT_EQ (rack.log.built[type], builtBefore[type] + 1) << step.order << ", type " << type;
            }

            // Holds for new and kept engines alike: a rebuild must not prepare a surviving engine
            // again, since that would clear its state.
            EXPECT_EQ (engine->prepares, 1) << step.order << ", type " << type;
        }

        // Dropped engines are freed soon after by the message thread, and an
        // engine in the rack is never freed.
        EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return rack.strayEngines() == 0; }, 1000))
            << step.order << ": " << rack.strayEngines() << " engines left over";

        // Types missing from the current rack become null here, so no pointer to a freed engine is
        // carried into the next step.
        previous = current;
    }

    // All builds above had a running message loop, so none may have fallen back to the audio
    // thread.
    EXPECT_EQ (rack.handler.getAudioThreadBuildCount(), 0);
}

TEST (FxEngineHandler, EnginesRunInSeriesInRackOrder)
{
    // { 0, 5, 12 } and its reverse hold the same engines, so only the order of processing can tell
    // their outputs apart.
    const std::vector<std::vector<int>> orders = {
        {}, { 0 }, { 0, 5, 12 }, { 12, 5, 0 }, { 42, 0 }, { 3, 17, 29, 8, 0, 41 },
    };

    Rack rack ("FX:");

    for (const auto& order : orders)
    {
        rack.apply (orderText (order));
        // At latency 0 a probe's output depends on the current sample alone, so a single block is
        // enough to show the final value in every sample.
        rack.processConstant (0.25f);

        const auto expected = expectedRackOutput (0.25f, order);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < Rack::blockSize; ++i)
                ASSERT_NEAR (rack.io.getSample (ch, i), expected, 1.0e-6f)
                    << orderText (order) << " ch " << ch << " sample " << i;
    }
}

TEST (FxEngineHandler, RackSwitchCrossfadesWhileEnginesKeepRunning)
{
    Rack rack ("FX:10 60");
    // 0.5 becomes 0.251 after type 0 and 0.1315 after type 5, far enough from the dry 0.5 to
    // follow the fade.
    const auto wet = expectedRackOutput (0.5f, { 0, 5 });
    // 0.05 * 48000 / 64 = 37.5, rounded up to 38 blocks.
    const auto rampBlocks = static_cast<int> (std::ceil (0.05 * Rack::sampleRate / Rack::blockSize));

    struct Case
    {
        bool rackOn;
        float settled; // output once the 0.05 s ramp is over
    };

    // The rack starts on: settle there first, so the first switch starts from
    // what the rack played (the buffer holds no earlier output).
    rack.processConstant (0.5f, rampBlocks + 1);
    ASSERT_NEAR (rack.io.getSample (0, Rack::blockSize - 1), wet, 1.0e-6f);

    for (const auto& c : { Case{ false, 0.5f }, Case{ true, wet }, Case{ false, 0.5f } })
    {
        rack.fxMain.setProperty ("F_Z0_a0", c.rackOn ? 1 : 0, nullptr);
        const auto blocksBefore = rack.probe (0)->blocks;
        // The last sample of the previous block is where the fade has to start from.
        const auto startValue = rack.io.getSample (0, Rack::blockSize - 1);

        rack.processConstant (0.5f);
        const auto firstBlockEnd = rack.io.getSample (0, Rack::blockSize - 1);
        // One block covers 64 of the 2400 ramp samples, so the output must still be away from its
        // target. The next check requires that it has not moved by the whole distance either.
        EXPECT_GT (std::abs (firstBlockEnd - c.settled), 1.0e-4f) << "no jump to the new state in one block";
        EXPECT_LT (std::abs (firstBlockEnd - startValue), std::abs (c.settled - startValue)) << c.rackOn;

        // After the first block and 37 more, 2432 samples have passed. The whole last block
        // therefore lies beyond the ramp and can be compared sample by sample.
        rack.processConstant (0.5f, rampBlocks);
        for (int i = 0; i < Rack::blockSize; ++i)
            ASSERT_NEAR (rack.io.getSample (1, i), c.settled, 1.0e-6f) << "rack on " << c.rackOn << ", sample " << i;

        // The engines must run in all 39 blocks of the case, also with the rack off, so that their
        // state is current when the rack is switched on again.
        EXPECT_EQ (rack.probe (0)->blocks, blocksBefore + rampBlocks + 1) << "engines keep processing";
        EXPECT_EQ (rack.probe (1)->blocks, rack.probe (0)->blocks);
    }
}

TEST (FxEngineHandler, LatencyIsSummedAndFollowsEveryChange)
{
    Rack rack ("FX:");
    // Tokens 10, 60 and 210 stand for these three types. All other types keep latency 0.
    rack.log.latency[0] = 3;
    rack.log.latency[5] = 64;
    rack.log.latency[20] = 10;

    struct Step
    {
        const char* description;
        std::function<void()> change;
        int expected;
        // Whether latencyChanged must be raised during the step. It follows the sum, so adding a
        // unit without latency leaves it down.
        bool flagged;
    };

    const Step steps[] = {
        { "units with 3 and 64", [&] { rack.apply ("FX:10 60 80"); }, 67, true },
        { "a unit without latency added", [&] { rack.apply ("FX:10 60 80 130"); }, 67, false },
        { "the 64-sample unit removed", [&] { rack.apply ("FX:10 80 130"); }, 3, true },
        { "an engine's latency changes on its own",
          [&]
          {
              // No rack order changes here. The handler has to notice the new value from the
              // engine while it processes.
              rack.log.latency[0] = 12;
              rack.processConstant (0.0f, 2);
          },
          12, true },
        { "no change", [&] { rack.processConstant (0.0f, 3); }, 12, false },
        { "a latency unit added", [&] { rack.apply ("FX:210 10 80 130"); }, 22, true },
        { "empty rack", [&] { rack.apply ("FX:"); }, 0, true },
    };

    for (const auto& step : steps)
    {
        // Cleared before each step, so the flag shows only what that step caused.
        rack.handler.latencyChanged = false; // the main engine clears it after each block
        step.change();
        EXPECT_EQ (rack.handler.latencySamples, step.expected) << step.description;
        EXPECT_EQ (rack.handler.latencyChanged, step.flagged) << step.description;
    }
}

TEST (FxEngineHandler, SwitchingTheRackOffKeepsTheRackLatency)
{
    // With a delaying unit in the rack the host shifts the track by its
    // latency; the signal must arrive equally late with the rack off.
    for (const auto latency : { 0, 1, 32, 100 })
    {
        Rack rack ("FX:60");
        // Set after the rack was prepared, so the blocks below have to pick it up.
        rack.log.latency[5] = latency;
        rack.processConstant (0.0f, 2);
        ASSERT_EQ (rack.handler.latencySamples, latency);

        for (const auto rackOn : { true, false })
        {
            rack.fxMain.setProperty ("F_Z0_a0", rackOn ? 1 : 0, nullptr);
            // 80 blocks are 5120 samples, more than twice the 2400 of the crossfade.
            rack.processConstant (0.0f, 80); // past the crossfade and any tail

            // Longer than the prepared 64 samples, so it is processed in four pieces. At latency
            // 100 the impulse from sample 10 comes out at 110, in the second piece, so the delay
            // must carry over between calls.
            juce::AudioBuffer<float> buffer (2, 256);
            buffer.clear();
            buffer.setSample (0, 10, 1.0f);
            rack.process (buffer);

            const auto* out = buffer.getReadPointer (0);
            // The probe adds its offset to silence as well. Measured from that level, the impulse
            // stands out by 0.5 with the rack on and by 1 with it off.
            const auto offset = rackOn ? offsetOf (5) : 0.0f;
            const auto peak =
                static_cast<int> (std::max_element (out, out + 256,
                                                    [offset] (float a, float b)
                                                    { return std::abs (a - offset) < std::abs (b - offset); }) -
                                  out);
            EXPECT_EQ (peak, 10 + latency) << "latency " << latency << ", rack on " << rackOn;
        }
    }
}

TEST (FxEngineHandler, ResetClearsTheModulationBufferAndResetsEnginesInOrder)
{
    Rack rack ("FX:130 10 60");
    const auto block = rack.modBuffer.getBlock();
    // Buffer and block length get values other than zero, so the checks below can tell that the
    // reset wrote to them.
    block.fill (0.75f);
    rack.modData.previousBlockLength = 77;
    // Preparing the rack has already logged a reset, so counting starts again here.
    rack.log.numResets = 0;

    rack.handler.reset();

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        for (size_t i = 0; i < block.getNumSamples(); ++i)
            ASSERT_EQ (block.getSample ((int) ch, (int) i), 0.0f) << "channel " << ch << ", sample " << i;

    EXPECT_EQ (static_cast<int> (rack.modData.previousBlockLength), 0);
    ASSERT_EQ (rack.log.numResets, 3);
    // Token order 130, 10, 60 means types 12, 0, 5. Sorting by type would give a different list.
    EXPECT_EQ (std::vector<int> (rack.log.resetOrder.begin(), rack.log.resetOrder.begin() + 3),
               (std::vector<int>{ 12, 0, 5 }));
}

TEST (FxEngineHandler, EveryEngineSharesTheScratchBlocksOfTheCurrentSpec)
{
    Rack rack ("FX:10 60 410");

    struct Spec
    {
        int maxBlock;
        juce::uint32 channels;
    };

    // The sizes grow and then shrink, and the last spec is mono. The blocks must match the current
    // spec, not the largest one seen.
    for (const auto& s : { Spec{ 64, 2 }, Spec{ 512, 2 }, Spec{ 32, 1 } })
    {
        rack.prepare (s.maxBlock, s.channels);
        const auto* first = rack.probe (0);

        // The addresses of the first engine's three blocks. All other engines must have the same
        // ones.
        std::vector<const float*> distinct{ first->getScratch().getChannelPointer (0),
                                            first->getAux().getChannelPointer (0),
                                            first->getGateDry().getChannelPointer (0) };

        for (int i = 0; i < rack.handler.getNumEngines(); ++i)
        {
            const auto* engine = rack.probe (i);
            EXPECT_EQ (engine->getSpec().maximumBlockSize, (juce::uint32) s.maxBlock);

            for (const auto* block : { &engine->getScratch(), &engine->getAux(), &engine->getGateDry() })
            {
                EXPECT_EQ (block->getNumChannels(), (size_t) s.channels) << s.maxBlock;
                EXPECT_EQ (block->getNumSamples(), (size_t) s.maxBlock) << s.maxBlock;
            }

            EXPECT_EQ (engine->getScratch().getChannelPointer (0), distinct[0]);
            EXPECT_EQ (engine->getAux().getChannelPointer (0), distinct[1]);
            EXPECT_EQ (engine->getGateDry().getChannelPointer (0), distinct[2]);
            // A high channel is compared, so the engines must see the shared modulation buffer
            // beyond its first channels.
            EXPECT_EQ (engine->getModulation().getChannelPointer (55),
                       rack.modBuffer.getBlock().getChannelPointer (55));
        }

        // Sharing is meant between engines, not between roles: the three blocks of one engine must
        // start at different addresses.
        EXPECT_NE (distinct[0], distinct[1]);
        EXPECT_NE (distinct[1], distinct[2]);
        EXPECT_NE (distinct[0], distinct[2]);
    }
}

TEST (FxEngineHandler, AnEngineThatStaysUnpreparedIsPreparedAgainAfterTheRebuild)
{
    for (const auto marksPrepared : { true, false })
    {
        Rack rack ("FX:10");
        // Token 80 is type 7. With the flag off the probe still reports itself unprepared after
        // its first prepare().
        rack.log.marksPrepared[7] = marksPrepared;
        rack.apply ("FX:10 80");

        ASSERT_NE (rack.probeOfType (7), nullptr);
        // Two calls in the unprepared case: one during the build and a single retry. Type 0 was
        // prepared earlier and must not be touched.
        EXPECT_EQ (rack.probeOfType (7)->prepares, marksPrepared ? 1 : 2);
        EXPECT_EQ (rack.probeOfType (0)->prepares, 1);
    }
}

TEST (FxEngineHandler, PrepareBuildsAWaitingRackSoTheFirstBlocksDoNotAllocate)
{
    Rack rack ("FX:10 60 130", false);
    // Binding an order alone builds nothing. The engines appear with prepare().
    EXPECT_EQ (rack.handler.getNumEngines(), 0);

    rack.prepare();
    EXPECT_EQ (rack.types(), (std::vector<int>{ 0, 5, 12 }));

    // Counting starts after prepare(), so a build put off to the first blocks would show up here.
    nqtest::ScopedAllocationCounter counter;
    rack.processConstant (0.1f, 20);
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (FxEngineHandler, ARackChangeNeitherBuildsNorFreesOnTheAudioThread)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    Rack rack ("FX:10 60 130");
    auto* kept = rack.probeOfType (0);

    rack.setOrder ("FX:80 10 410");
    std::size_t allocations = 0;
    int blocksWhileWaiting = 0;

    for (int attempt = 0; attempt < 40; ++attempt)
    {
        {
            // The counter covers only the block. What the message loop allocates for the new
            // engines further down is left out.
            nqtest::ScopedAllocationCounter counter;
            rack.processConstant (0.0f);
            allocations += counter.getCount();
        }

        if (! rack.handler.isRebuildWaiting())
            break;

        ++blocksWhileWaiting;
        // While the build is pending, the rack must neither shrink nor take over part of the new
        // order.
        EXPECT_EQ (rack.types(), (std::vector<int>{ 0, 5, 12 })) << "the old rack plays on meanwhile";
        nqtest::runMessageLoopFor (25);
    }

    EXPECT_EQ (rack.types(), (std::vector<int>{ 7, 0, 40 }));
    EXPECT_EQ (rack.probeOfType (0), kept);
    // At least one block has to find the rebuild pending. Otherwise the build would have taken
    // place inside the first block.
    EXPECT_GT (blocksWhileWaiting, 0);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (rack.handler.getAudioThreadBuildCount(), 0);
    EXPECT_EQ (rack.handler.getAudioThreadFreeCount(), 0);

    // The dropped engines are freed by the message thread, not in the block.
    EXPECT_EQ (rack.log.destroyed[5] + rack.log.destroyed[12], 0);
    ASSERT_TRUE (
        nqtest::runMessageLoopUntil ([&] { return rack.log.destroyed[5] + rack.log.destroyed[12] == 2; }, 2000));
}

TEST (FxEngineHandler, AnOverdueBuildIsDoneByTheAudioThreadAfterTheWaitLimit)
{
    Rack rack ("FX:10");
    rack.setOrder ("FX:10 60");

    // No message loop runs, as in a render whose message thread is blocked.
    const auto limitBlocks = static_cast<int> (
        std::ceil (NqVantor_FxEngineHandler::maxBuildWaitSeconds * Rack::sampleRate / Rack::blockSize));

    // Up to and including the limit, the handler has to keep the old rack and wait.
    for (int b = 0; b < limitBlocks; ++b)
    {
        rack.processConstant (0.0f);
        ASSERT_EQ (rack.types(), (std::vector<int>{ 0 })) << "block " << b;
    }

    // One block more passes the limit. The handler then builds the engine itself, and the build
    // counter records it.
    rack.processConstant (0.0f);
    EXPECT_EQ (rack.types(), (std::vector<int>{ 0, 5 }));
    EXPECT_EQ (rack.handler.getAudioThreadBuildCount(), 1);
    EXPECT_EQ (rack.probeOfType (5)->prepares, 1);
}

TEST (FxEngineHandler, SteadyStateProcessingDoesNotAllocate)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    Rack rack ("FX:10 60 130 410");
    rack.log.latency[5] = 5;

    nqtest::ScopedAllocationCounter counter;
    for (int b = 0; b < 50; ++b)
    {
        // Switching off at block 20 leaves 30 blocks, or 1920 samples, inside the 2400-sample
        // crossfade, so the fade is covered by the count too. The flag is set directly, which
        // keeps the property tree out of the counted stretch.
        if (b == 20)
            rack.fxData.rackOn = false;
        rack.processConstant (0.3f);
    }
    EXPECT_EQ (counter.getCount(), 0u);
}

TEST (FxEngineHandler, RackOrdersReplacedDuringProcessingArriveWhole)
{
    // The message side publishes bursts of the two rack orders while the
    // audio side processes; the audio side must only ever run one of them,
    // never a mix. Each burst ends on the other order than the last one, and
    // the next burst waits until the audio side plays it, so every round
    // changes the rack however slowly either side runs.
    Rack rack ("FX:10", false);
    rack.prepare (4096);

    // The two orders share no type and differ in length, so any mixture of them equals neither.
    const std::vector<int> first{ 1, 2, 3, 4 };
    const std::vector<int> second{ 40, 30, 20 };
    constexpr int rounds = 24;
    // Set by the audio side after each block and read by the writer, which waits on it before
    // starting its next round.
    std::atomic<int> playing{ 0 }; // 1 first, 2 second, 0 neither
    std::atomic<bool> writerDone{ false }, giveUp{ false };

    std::thread writer (
        [&]
        {
            for (int round = 0; round < rounds && ! giveUp.load(); ++round)
            {
                const auto target = round % 2 == 0 ? 1 : 2;

                for (int i = 0; i < 5; ++i) // other, target, other, target, target
                {
                    // 3 - target is the other code. In round 0 the target is 1, so the burst is 2,
                    // 1, 2, 1, 1.
                    const auto code = i == 0 || i == 2 ? 3 - target : target;
                    rack.fxMain.setProperty ("F_Z0_b0", orderText (code == 1 ? first : second), nullptr);
                    std::this_thread::yield();
                }

                // giveUp is tested here as well, since after a failure the audio side stops
                // updating playing and the writer would wait for good.
                while (playing.load() != target && ! giveUp.load())
                    std::this_thread::yield();
            }

            writerDone = true;
        });

    juce::AudioBuffer<float> buffer (2, 4096);
    int changes = 0, blocks = 0;
    // At first this is { 0 } from "FX:10", which is neither list. Comparing with last lets it pass
    // until the first burst is applied.
    auto last = rack.types();
    const auto deadline = juce::Time::getMillisecondCounter() + 60000;

    while (! writerDone.load())
    {
        buffer.clear();
        rack.process (buffer);
        const auto now = rack.types();
        const auto whole = now == last || now == first || now == second;
        changes += now != last ? 1 : 0;
        last = now;
        playing = now == first ? 1 : (now == second ? 2 : 0);

        // Each list is applied within the wait limit (3 blocks here) once the
        // writer has published it. The writer may sit unscheduled for a long
        // time on a busy machine while this side spins, so only a minute
        // without the rounds finishing means a list never arrived.
        ++blocks;
        if (! whole || juce::Time::getMillisecondCounter() > deadline)
        {
            // Must come before join(), so that the writer leaves its loops. The join must come
            // before FAIL, since returning with a joinable thread would end the program.
            giveUp = true;
            writer.join();
            FAIL() << (whole ? "a rack order never arrived" : "a mixed rack ran") << " at block " << blocks;
        }
    }

    writer.join();
    // Every round ends only after its target has been seen playing, and targets alternate, so each
    // gives at least one change. Orders caught in the middle of a burst can add more.
    EXPECT_GE (changes, rounds);
}

TEST (FxEngineHandler, ARackOrderReplacedWhileWaitingKeepsTheTimeWaited)
{
    // No message loop runs: the audio thread applies a list at the wait limit.
    // Edits that keep replacing the waiting list must not hold off the rack.
    Rack rack ("FX:10");
    const auto limitBlocks = static_cast<int> (
        std::ceil (NqVantor_FxEngineHandler::maxBuildWaitSeconds * Rack::sampleRate / Rack::blockSize));

    rack.setOrder ("FX:10 60");
    // Stops one block short of the limit, so the first order is still waiting when it is replaced.
    for (int b = 0; b < limitBlocks - 1; ++b)
        rack.processConstant (0.0f);

    rack.setOrder ("FX:10 130");
    // With these two blocks the total is limitBlocks + 1, the count at which an overdue build is
    // done. If replacing the order restarted the wait, the rack would still be { 0 }. Type 5 must
    // not appear, since its order was superseded.
    rack.processConstant (0.0f, 2);
    EXPECT_EQ (rack.types(), (std::vector<int>{ 0, 12 }));
}

TEST (FxEngineHandler, TheBuilderSleepsWhileIdleAndARackChangeAfterALongIdleIsBuiltInTime)
{
    for (const auto& change : nqtest::idleRackChanges)
    {
        // Each change gets a fresh rack, so the free counts below start from zero.
        Rack rack ("FX:10 60 130");
        auto* kept = rack.probeOfType (0);

        nqtest::checkIdleRackChange (
            rack, change, [&] { rack.setOrder ("FX:80 10 410"); }, std::vector<int>{ 7, 0, 40 });
        // The change keeps token 10, so type 0 must be the same object. Types 5 and 12 are dropped
        // and must each have been freed by now.
        EXPECT_EQ (rack.probeOfType (0), kept) << change.name;
        EXPECT_EQ (rack.log.destroyed[5] + rack.log.destroyed[12], 2) << change.name;
    }
}
