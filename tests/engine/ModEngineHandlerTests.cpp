/*
 * Checks how the modulation handler turns a text list of modules into running engines: which ones
 * it builds, keeps, reorders and frees, and what each block leaves in the shared modulation
 * buffer. A rack fixture wires the handler to real data objects and a factory that supplies probe
 * engines, whose output encodes block and sample number so that a sample shows when it was
 * written. The probes report to a log that outlives them, so engines already destroyed can still
 * be counted. A test writes the list or the on/off switch as a tree property, plays blocks, and
 * runs the message loop between blocks where new engines have to be built outside them.
 */
#include "shared/ModSourceId.h"
#include "engine/ModulationBuffer.h"
#include "engine/NqVantor_ModEngineHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/IdleRackChange.h"

#include <gtest/gtest.h>

#include <functional>

#include <array>
#include <vector>

namespace
{
    // Serves as both the number of engine types and the number of buffer channels, because a
    // type's first output channel has the same index as the type.
    constexpr int numTypes = ModSourceId::numSources;

    struct ModProbeLog
    {
        // Value initialisation alone would leave zeros, and 0 is a real channel, so every probe
        // would copy channel 0 instead of writing its own ramp.
        ModProbeLog() { readsFrom.fill (-1); }

        std::array<int, numTypes> readsFrom{}; // the source channel a probe copies, -1 for none
        std::array<int, numTypes> built{};
        std::array<int, numTypes> destroyed{};
        std::vector<int> restarts;
        std::vector<int> published;
    };

    // A modulator engine that writes block number x 1000 + sample index into
    // its channel, or, when it reads a source, that source's last sample of
    // the block; it records what the handler asks of it.
    class ProbeModEngine final : public NqModEngineBase
    {
    public:
        // The log is held by reference and is also written from the destructor, so it must outlive
        // every probe.
        ProbeModEngine (int type, ModDataHandler& mod, GateCtrlSeqData& gate, ModProbeLog& logToUse)
            : NqModEngineBase (type, ModTypeId::instanceOf (type), mod, gate)
            , log (logToUse)
        {
            // Room is reserved up front so that the push_back calls made during a block don't
            // allocate and disturb the test that counts allocations on the audio path.
            log.restarts.reserve (256);
            log.published.reserve (4096);
        }

        ~ProbeModEngine() override { ++log.destroyed[static_cast<size_t> (typeId)]; }

        // Counts calls over the engine's lifetime. An engine kept through a list change must still
        // show 1 afterwards.
        void prepare (const juce::dsp::ProcessSpec& newSpec) override
        {
            NqModEngineBase::prepare (newSpec);
            ++prepares;
        }

        void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
        {
            // The length comes from the context, not from the buffer. A 32-sample block leaves
            // samples 32 to 63 of the channel as the handler left them, which the hold test
            // depends on.
            const auto n = static_cast<int> (context.getOutputBlock().getNumSamples());
            auto* out = modulationBlock.getChannelPointer (static_cast<size_t> (typeId));
            const auto source = log.readsFrom[static_cast<size_t> (typeId)];

            // Without a source, sample 5 of the third block is 2 * 1000 + 5 = 2005. With a source,
            // the whole block takes that channel's sample n - 1, which is new if the source has
            // already run in this block and held from the previous one if it runs later.
            for (int i = 0; i < n; ++i)
                out[i] =
                    source >= 0 ? modulationBlock.getSample (source, n - 1) : static_cast<float> (blocks * 1000 + i);
            ++blocks;
        }

        void reset() noexcept override { ++resets; }
        void restart() noexcept override { log.restarts.push_back (typeId); }
        void publishDisplayState() noexcept override { log.published.push_back (typeId); }

        int prepares = 0;
        int resets = 0;
        // Counts rendered blocks and is not cleared by reset or restart, so output that continues
        // the count proves the same engine object went on playing.
        int blocks = 0;

    private:
        ModProbeLog& log;
    };

    // Test fixture holding one handler with everything it refers to. Lists and the switch go in
    // through modMain, blocks through the process helpers, and results are read from modBuffer and
    // log.
    struct ModRack
    {
        static constexpr int blockSize = 64;
        static constexpr double sampleRate = 48000.0;

        explicit ModRack (const juce::String& list = {}, bool prepareNow = true)
        {
            // setList and the on/off switch write to this tree, while the handler is given modData
            // and not the tree, so this binding is what carries those changes to it.
            modData.bindToTree (modMain);

            // Like the real factory, only types of a modulator kind have an engine.
            handler.setEngineFactory (
                [this] (int type) -> std::unique_ptr<NqModEngineBase>
                {
                    // The handler has to drop ids such as 5 (type -1) and 9990 (type 998) before
                    // asking for an engine. The failure is recorded without leaving the lambda, so
                    // the empty return is needed to avoid indexing the log out of range.
                    if (! ModSourceId::isValid (type))
                    {
                        ADD_FAILURE() << "factory asked for type " << type;
                        return {};
                    }

                    if (! ModTypeId::namesEngine (type))
                        return {};

                    // Counted after both early returns, so built holds real engines and can be
                    // balanced against destroyed.
                    ++log.built[static_cast<size_t> (type)];
                    return std::make_unique<ProbeModEngine> (type, modData, gateData, log);
                });

            // The buffer needs its memory before its block is handed over, since a block is a view
            // and does not own samples.
            modBuffer.allocate (blockSize);
            handler.setModulationBlock (modBuffer.getBlock());

            if (list.isNotEmpty())
                setList (list);

            // With a list already set, prepare builds its engines before returning, so tests can
            // inspect types() without playing a block first.
            if (prepareNow)
                handler.prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        }

        void setList (const juce::String& list) { modMain.setProperty ("M_Z0_b0", list, nullptr); }

        // Allocates a fresh audio buffer on every call, so it must not be used inside an
        // allocation count; processPreallocated is for that.
        void process (int numSamples = blockSize)
        {
            juce::AudioBuffer<float> audio (2, numSamples);
            audio.clear();
            juce::dsp::AudioBlock<float> block (audio);
            handler.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        void processPreallocated()
        {
            juce::dsp::AudioBlock<float> block (audioIo);
            handler.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        // Plays one block so the handler notices the new list, then alternates 25 ms of message
        // loop with another block for up to 40 rounds, about one second. It therefore advances the
        // engines' block counters by at least one block, which callers must allow for.
        void apply (const juce::String& list)
        {
            setList (list);
            process();

            for (int attempt = 0; attempt < 40 && handler.isRebuildWaiting(); ++attempt)
            {
                nqtest::runMessageLoopFor (25);
                process();
            }

            // A fatal assertion leaves this helper only; the calling test carries on and normally
            // fails at its next check of types().
            ASSERT_FALSE (handler.isRebuildWaiting()) << list;
        }

        // Plays blocks at about half the pace of a live stream (four blocks
        // per 10 ms of message loop, so a loaded machine stays in time) until
        // done holds or the time runs out.
        template <typename Done> bool playLiveUntil (Done&& done, int timeoutMs)
        {
            // Four blocks of 64 samples at 48 kHz are about 5.3 ms of audio. The condition is
            // tested after each group of four, so at least four blocks are played before it can
            // hold.
            return nqtest::runMessageLoopUntil (
                [&]
                {
                    for (int b = 0; b < 4; ++b)
                        processPreallocated();
                    return done();
                },
                timeoutMs);
        }

        // Returns the types in the handler's own order, which is also the order in which the
        // engines are run.
        std::vector<int> types() const
        {
            std::vector<int> result;
            for (int i = 0; i < handler.getNumEngines(); ++i)
                result.push_back (handler.getEngine (i)->getTypeId());
            return result;
        }

        // Gives null when the type is not in the rack, so callers that dereference the result must
        // first know that it is listed.
        ProbeModEngine* probeOfType (int type) const
        {
            for (int i = 0; i < handler.getNumEngines(); ++i)
                if (handler.getEngine (i)->getTypeId() == type)
                    return dynamic_cast<ProbeModEngine*> (handler.getEngine (i));
            return nullptr;
        }

        // Engines built but neither in the rack nor destroyed, such as one dropped from the list
        // and still waiting to be freed: built 1, destroyed 0, not found, gives 1. Zero means none
        // is left over.
        int strayEngines() const
        {
            int stray = 0;
            for (int t = 0; t < numTypes; ++t)
                stray += log.built[(size_t) t] - log.destroyed[(size_t) t] - (probeOfType (t) != nullptr ? 1 : 0);
            return stray;
        }

        float sample (int channel, int index) const { return modBuffer.getBlock().getSample (channel, index); }

        // Members are destroyed in reverse order, so the handler goes first while the log, the
        // data objects and the buffer still exist. Moving log below handler would let probe
        // destructors write to a dead object.
        ModProbeLog log;
        ModDataHandler modData{ nullptr };
        GateCtrlSeqData gateData{ nullptr };
        juce::ValueTree modMain{ "modmain" };
        ModulationBuffer modBuffer;
        juce::AudioBuffer<float> audioIo{ 2, blockSize };
        NqVantor_ModEngineHandler handler{ modData, gateData };
    };

    // Turns types into list text, the inverse of the handler's parsing: type 52 becomes (52 + 1) *
    // 10 = 530, so { 52, 8, 0 } gives "MOD:530 90 10". The last digit stays 0, meaning not
    // minimised.
    juce::String listText (const std::vector<int>& types)
    {
        juce::String text ("MOD:");
        for (const auto type : types)
            text << (type + 1) * 10 << " ";
        return text.trimEnd();
    }
} // namespace

//==============================================================================
TEST (ModEngineHandler, RebuildFollowsTheModuleListAndKeepsSurvivingEngines)
{
    struct Step
    {
        const char* list;
        std::vector<int> expected;
    };

    // An entry divided by 10, less 1, is the type, and the last digit is a flag: 491 gives 49 - 1
    // = 48. The steps run on one rack, so each also tests the change from the step before it.
    const Step steps[] = {
        { "MOD:10", { 0 } },
        { "MOD:10 90 530", { 0, 8, 52 } },
        { "MOD:530 10 90", { 52, 0, 8 } },        // last unit moved to the front
        { "MOD:5 90 210 530", { 8, 52 } },        // -1 and an id without an engine kind
        { "MOD:370 9990 90 450 250", { 8, 24 } }, // ids 36 and 44 name no engine, 998 is out of range
        { "MOD:491 421 11", { 48, 41, 0 } },      // minimised flags
        { "MOD:", {} },
    };

    ModRack rack;
    // Engines of the previous step by type, null where absent. The pointers are compared but not
    // dereferenced, as an engine may have been freed since.
    std::array<ProbeModEngine*, numTypes> previous{};

    for (const auto& step : steps)
    {
        const auto builtBefore = rack.log.built;
        rack.apply (step.list);
        ASSERT_EQ (rack.types(), step.expected) << step.list;

        std::array<ProbeModEngine*, numTypes> current{};
        for (const auto type : step.expected)
        {
            auto* engine = rack.probeOfType (type);
            current[(size_t) type] = engine;
            EXPECT_EQ (engine->getInstance(), ModTypeId::instanceOf (type));
            // One prepare in total covers both cases: a new engine is prepared once, and a
            // surviving one is not prepared again when the list changes.
            EXPECT_EQ (engine->prepares, 1) << step.list << ", type " << type;

            if (previous[(size_t) type] != nullptr)
            {
                // A new engine could land at a freed engine's address, so equal pointers alone
                // don't prove survival; the unchanged build count does.
                EXPECT_EQ (engine, previous[(size_t) type]) << step.list << ", type " << type;
                EXPECT_EQ (rack.log.built[(size_t) type], builtBefore[(size_t) type]) << step.list;
            }
            else
            {
                EXPECT_EQ (rack.log.built[(size_t) type], builtBefore[(size_t) type] + 1) << step.list;
            }
        }

        // Dropped engines are freed after the block that removed them, so the count needs some
        // message loop time to reach zero.
        EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return rack.strayEngines() == 0; }, 1000))
            << step.list << ": " << rack.strayEngines() << " engines left over";
        // Types missing from this step become null here, so type 0, absent in the fourth and fifth
        // steps, must be built afresh in the sixth.
        previous = current;
    }

    // Each build was finished outside the block because apply kept the message loop running.
    EXPECT_EQ (rack.handler.getAudioThreadBuildCount(), 0);
}

TEST (ModEngineHandler, HoldStepRepeatsTheLastSampleOfThePreviousBlockOnlyWhereAnEngineWrote)
{
    struct Case
    {
        int previousLength;
        int heldIndex; // -1: no hold, the buffer stays as it was
    };

    // The buffer holds 64 samples per channel; the LFO engine (type 0) writes
    // channel 0 for the 32 samples of the block, so samples 32..63 show what
    // the hold left there. No engine writes the other channels: they are
    // constant in a running rack anyway, and are left as they are.
    for (const auto& c : { Case{ 64, 63 }, Case{ 10, 9 }, Case{ 1, 0 }, Case{ 500, 63 }, Case{ 0, -1 } })
    {
        ModRack rack ("MOD:10");
        // One real block is needed first, since the hold applies to channels marked as written in
        // the last block.
        rack.process();
        ASSERT_TRUE (rack.handler.wasWrittenLastBlock (0));
        ASSERT_FALSE (rack.handler.wasWrittenLastBlock (1));

        const auto block = rack.modBuffer.getBlock();

        // Gives every sample its own value, so the number found later tells which channel and
        // index it was copied from.
        for (int ch = 0; ch < numTypes; ++ch)
            for (int i = 0; i < ModRack::blockSize; ++i)
                block.setSample (ch, i, static_cast<float> (ch * 1000 + i));

        // Set by hand to present the handler with lengths that the block just played did not have.
        rack.modData.previousBlockLength = c.previousLength;
        rack.process (32);

        for (int i = 32; i < ModRack::blockSize; ++i)
            ASSERT_EQ (rack.sample (0, i), static_cast<float> (c.heldIndex < 0 ? i : c.heldIndex))
                << "previous " << c.previousLength << ", sample " << i;

        for (int ch = 1; ch < numTypes; ++ch)
            for (int i = 0; i < ModRack::blockSize; ++i)
                ASSERT_EQ (rack.sample (ch, i), static_cast<float> (ch * 1000 + i))
                    << "previous " << c.previousLength << ", channel " << ch << ", sample " << i;

        // The handler stores the length of the block just played for the next hold.
        EXPECT_EQ (static_cast<int> (rack.modData.previousBlockLength), 32);
    }
}

TEST (ModEngineHandler, HoldsTheChannelsOfEveryEngineKindAsItWritesThem)
{
    // XY pads and 2-D LFOs write two channels, a macro engine four.
    ModRack rack ("MOD:10 170 330 410 530");
    rack.process();

    // Each probe writes a single channel, so marks on 17, 33 and 41 to 43 show that the handler
    // derives the width from the engine's kind, not from the samples written.
    std::vector<int> expected (numTypes, 0);
    for (const auto ch : { 0, 16, 17, 32, 33, 40, 41, 42, 43, 52 })
        expected[(size_t) ch] = 1;

    for (int ch = 0; ch < numTypes; ++ch)
        EXPECT_EQ (rack.handler.wasWrittenLastBlock (ch) ? 1 : 0, expected[(size_t) ch]) << "channel " << ch;

    rack.apply ("MOD:530");
    // Plays a further block so that the marks describe one rendered wholly with the new list.
    rack.process();
    for (int ch = 0; ch < numTypes; ++ch)
        EXPECT_EQ (rack.handler.wasWrittenLastBlock (ch), ch == 52) << "channel " << ch;
}

TEST (ModEngineHandler, EnginesSeeEarlierSourcesNowAndLaterSourcesHeld)
{
    struct Case
    {
        std::vector<int> order;
        int lagBlocks; // how many blocks behind the reader sees the LFO
    };

    // List order decides the lag: the LFO before its reader gives 0 blocks, after it gives 1, and
    // another engine in between does not add to that.
    for (const auto& c : { Case{ { 0, 52 }, 0 }, Case{ { 52, 0 }, 1 }, Case{ { 52, 8, 0 }, 1 } })
    {
        ModRack rack;
        rack.log.readsFrom[52] = 0;
        rack.apply (listText (c.order));

        for (int b = 0; b < 4; ++b)
        {
            rack.process();
            const auto lfoBlock = rack.probeOfType (0)->blocks - 1;
            // For LFO block 3, a reader placed later expects 3063 and one placed earlier expects
            // 2063, the last sample of the block before.
            const auto expected = static_cast<float> ((lfoBlock - c.lagBlocks) * 1000 + ModRack::blockSize - 1);

            for (int i = 0; i < ModRack::blockSize; ++i)
                ASSERT_EQ (rack.sample (52, i), expected) << listText (c.order) << ", block " << b << ", sample " << i;
        }
    }
}

TEST (ModEngineHandler, ARemovedModulatorsChannelKeepsItsLastValue)
{
    ModRack rack ("MOD:10 20");
    rack.process();
    rack.process();
    // Two blocks have been played, so this is 1063. It is taken before the list change, so one
    // more block with the old list would leave 2063 and fail the test: a pure removal must take
    // effect in its first block.
    const auto last = rack.sample (1, ModRack::blockSize - 1);

    rack.apply ("MOD:10");
    for (int b = 0; b < 3; ++b)
    {
        rack.process();
        for (int i = 0; i < ModRack::blockSize; ++i)
            ASSERT_EQ (rack.sample (1, i), last) << "block " << b << ", sample " << i;
    }

    EXPECT_NE (rack.sample (0, 0), rack.sample (0, 1)) << "the remaining engine keeps writing";
}

TEST (ModEngineHandler, ModulationOffZeroesEveryChannelAndPausesTheEngines)
{
    ModRack rack ("MOD:10 130 530");
    rack.process();
    rack.process();
    // Fills the buffer with a nonzero value so that the zeros checked below can only come from the
    // handler clearing it.
    rack.modBuffer.getBlock().fill (0.5f);

    const auto blocksBefore = rack.probeOfType (12)->blocks;
    const auto publishedBefore = rack.log.published.size();
    const int lengthBefore = rack.modData.previousBlockLength;

    rack.modMain.setProperty ("M_Z0_a0", 0, nullptr);
    // The block is shorter than the buffer on purpose. All 64 samples must still become zero, and
    // the stored previous length must stay at 64 instead of turning into 16.
    rack.process (16);

    for (int ch = 0; ch < numTypes; ++ch)
        for (int i = 0; i < ModRack::blockSize; ++i)
            ASSERT_EQ (rack.sample (ch, i), 0.0f) << "channel " << ch << ", sample " << i;

    EXPECT_EQ (rack.probeOfType (12)->blocks, blocksBefore);
    EXPECT_EQ (rack.log.published.size(), publishedBefore);
    EXPECT_EQ (static_cast<int> (rack.modData.previousBlockLength), lengthBefore);

    rack.modMain.setProperty ("M_Z0_a0", 1, nullptr);
    rack.process();
    EXPECT_EQ (rack.probeOfType (12)->blocks, blocksBefore + 1) << "engines resume with their state";
    // Two blocks were played before the pause, so the first one after it reads 2005 at sample 5;
    // the blocks spent off are not counted.
    EXPECT_EQ (rack.sample (12, 5), static_cast<float> (blocksBefore * 1000 + 5));
}

// While the rack is off its buffer is cleared once, not in every block; what
// may reach the buffer meanwhile (an engine's reset or restart, a new buffer
// from the processor) is cleared again by the next block, and switching back
// on lets the engines write at once.
TEST (ModEngineHandler, ModulationOffClearsAgainAfterAnythingThatMayHaveWritten)
{
    struct Case
    {
        const char* what;
        std::function<void (ModRack&)> action;
    };
    const Case cases[] = {
        { "a reset", [] (ModRack& rack) { rack.handler.reset(); } },
        { "a restart", [] (ModRack& rack) { rack.handler.restartEngines(); } },
        { "a new buffer", [] (ModRack& rack) { rack.handler.setModulationBlock (rack.modBuffer.getBlock()); } },
    };

    for (const auto& c : cases)
    {
        ModRack rack ("MOD:10 130 530");
        rack.process();
        // By the end of these off blocks the single clear has already happened, so the fill that
        // follows would stay unless the action makes the handler clear again.
        rack.modMain.setProperty ("M_Z0_a0", 0, nullptr);
        for (int b = 0; b < 3; ++b)
            rack.process();

        // What an engine's reset or a freshly handed buffer might hold.
        rack.modBuffer.getBlock().fill (0.5f);
        c.action (rack);
        rack.process();

        for (int ch = 0; ch < numTypes; ++ch)
            for (int i = 0; i < ModRack::blockSize; ++i)
                ASSERT_EQ (rack.sample (ch, i), 0.0f) << c.what << ", channel " << ch << ", sample " << i;

        const auto blocksBefore = rack.probeOfType (12)->blocks;
        rack.modMain.setProperty ("M_Z0_a0", 1, nullptr);
        rack.process();
        EXPECT_EQ (rack.probeOfType (12)->blocks, blocksBefore + 1) << c.what;
        EXPECT_EQ (rack.sample (12, 5), static_cast<float> (blocksBefore * 1000 + 5)) << c.what;
    }
}

TEST (ModEngineHandler, LifecycleCallsReachEveryEngineInListOrder)
{
    ModRack rack ("MOD:530 10 250 90");
    const std::vector<int> order{ 52, 0, 24, 8 };
    // Checked before any block is played, so the order comes from prepare, not from a later
    // rebuild.
    ASSERT_EQ (rack.types(), order);

    for (const auto type : order)
        EXPECT_EQ (rack.probeOfType (type)->resets, 1) << "prepare ends with a reset";

    // Empties the log so that the comparison covers exactly one block.
    rack.log.published.clear();
    rack.process();
    EXPECT_EQ (rack.log.published, order);

    rack.handler.restartEngines();
    EXPECT_EQ (rack.log.restarts, order);

    // After a reset the next block does not hold: a channel without an
    // engine keeps its raw contents.
    rack.handler.reset();
    EXPECT_EQ (static_cast<int> (rack.modData.previousBlockLength), 0);
    for (const auto type : order)
        EXPECT_EQ (rack.probeOfType (type)->resets, 2);

    const auto block = rack.modBuffer.getBlock();
    // Channel 30 belongs to none of the listed engines. A ramp is used because a hold would
    // flatten it to a single value, while untouched contents keep 0 at index 0 and 40 at index 40.
    for (int i = 0; i < ModRack::blockSize; ++i)
        block.setSample (30, i, static_cast<float> (i));
    rack.process();
    EXPECT_EQ (rack.sample (30, 0), 0.0f);
    EXPECT_EQ (rack.sample (30, 40), 40.0f);
}

TEST (ModEngineHandler, ANewModulationBufferReachesEveryEngine)
{
    ModRack rack ("MOD:10 90");
    ModulationBuffer bigger;
    bigger.allocate (256);

    rack.handler.setModulationBlock (bigger.getBlock());
    rack.handler.prepare ({ ModRack::sampleRate, 256, 2 });
    // Adds type 16 after the buffer was exchanged, so the check covers both ways of receiving it:
    // engines 0 and 8 had to be told, and 16 gets it when built.
    rack.apply ("MOD:10 90 170");

    for (const auto type : { 0, 8, 16 })
        EXPECT_EQ (rack.probeOfType (type)->getModulationBlock().getChannelPointer (0),
                   bigger.getBlock().getChannelPointer (0))
            << "type " << type;

    rack.process (256);
    EXPECT_EQ (bigger.getBlock().getSample (16, 255),
               static_cast<float> ((rack.probeOfType (16)->blocks - 1) * 1000 + 255));

    // Set the old buffer back before `bigger` goes away.
    rack.handler.setModulationBlock (rack.modBuffer.getBlock());
}

TEST (ModEngineHandler, AListChangeNeitherBuildsNorFreesOnTheAudioThread)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    ModRack rack ("MOD:10 90");
    auto* kept = rack.probeOfType (0);
    rack.setList ("MOD:530 10 330");

    std::size_t allocations = 0;
    int blocksWhileWaiting = 0;

    for (int attempt = 0; attempt < 40; ++attempt)
    {
        {
            // The counter's scope ends before the message loop runs, so allocations made there
            // while building are left out and only the block's own are added up.
            nqtest::ScopedAllocationCounter counter;
            rack.processPreallocated();
            allocations += counter.getCount();
        }

        if (! rack.handler.isRebuildWaiting())
            break;

        ++blocksWhileWaiting;
        nqtest::runMessageLoopFor (25);
    }

    EXPECT_EQ (rack.types(), (std::vector<int>{ 52, 0, 32 }));
    EXPECT_EQ (rack.probeOfType (0), kept);
    // At least one block had to go by with the old list, which shows that the change really waited
    // for a build.
    EXPECT_GT (blocksWhileWaiting, 0);
    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (rack.handler.getAudioThreadBuildCount() + rack.handler.getAudioThreadFreeCount(), 0);
    // The loop above stops straight after the block that made the change, without running the
    // message loop again, so the dropped engine should still exist here.
    EXPECT_EQ (rack.log.destroyed[8], 0) << "freed in the block";
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return rack.log.destroyed[8] == 1; }, 2000));

    // Without a message loop the change still arrives after the wait limit.
    rack.setList ("MOD:10");
    // One second of waiting equals 48000 / 64 = 750 blocks.
    const auto limitBlocks =
        static_cast<int> (NqVantor_ModEngineHandler::maxBuildWaitSeconds * ModRack::sampleRate / ModRack::blockSize);
    for (int b = 0; b <= limitBlocks; ++b)
        rack.processPreallocated();
    rack.setList ("MOD:10 20");
    for (int b = 0; b <= limitBlocks; ++b)
    {
        // Checked before each block, so the old list must last through limitBlocks blocks; the one
        // after them brings the change, with the missing engine built on the audio thread as the
        // fallback.
        EXPECT_EQ (rack.types(), (std::vector<int>{ 0 }));
        rack.processPreallocated();
    }
    EXPECT_EQ (rack.types(), (std::vector<int>{ 0, 1 }));
    EXPECT_EQ (rack.handler.getAudioThreadBuildCount(), 1);
}

TEST (ModEngineHandler, TheBuilderSleepsWhileIdleAndAListChangeAfterALongIdleIsBuiltInTime)
{
    for (const auto& change : nqtest::idleRackChanges)
    {
        // A new rack for each change starts the idle period afresh and keeps the build and free
        // counts separate.
        ModRack rack ("MOD:10 90");
        auto* kept = rack.probeOfType (0);
        ASSERT_NE (kept, nullptr);

        nqtest::checkIdleRackChange (
            rack, change, [&] { rack.setList ("MOD:530 10 330"); }, std::vector<int>{ 52, 0, 32 });
        EXPECT_EQ (rack.probeOfType (0), kept) << change.name;
        // Read directly after the helper returns, so the dropped engine must have been freed by
        // then, exactly once.
        EXPECT_EQ (rack.log.destroyed[8], 1) << change.name;
    }
}
