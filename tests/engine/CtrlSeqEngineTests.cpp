/*
 * Drives the control sequencer block by block at a known rate and tempo, and compares what it
 * publishes with results worked out from timing alone. SeqRig writes settings and segments into
 * the data handler, its run method processes one block and copies the published position and track
 * records, and runFor strings such blocks together. The running sample count ties those copies to
 * the engine's phase, so it grows with each run and returns to zero when the rate is settled
 * again. The last tests run the sequencer inside the main engine and the whole processor.
 */
#include "engine/CtrlSeq_Engine.h"
#include "engine/MainEngine.h"
#include "engine/ModulationBuffer.h"
#include "engine/effects/common/TriggerGate.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateTree.h"
#include "shared/ScopeFifo.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

namespace
{
    // At 16384 Hz and 240 bpm a sixteenth (division 11) lasts exactly 1024
    // samples and the phase advances by 2^-14 per sample, so step k begins
    // with global sample 1024 k - 1 without any rounding in the phase.
    constexpr double rigRate = 16384.0;
    constexpr float rigTempo = 240.0f;
    constexpr int samplesPerStep = 1024;

    // A copy of one track's record as it stood after a block. The engine publishes new values with
    // the next block, so results kept for later comparison must be copies.
    struct Published
    {
        // Index within the block at which the track switched on, or -1 if it did not. Adding the
        // block's start gives the global sample.
        int changeSample;
        bool state;
    };

    struct BlockResult
    {
        long long start = 0; // global index of the block's first sample
        int numSamples = 0;
        int position = -1;
        std::vector<Published> tracks;
    };

    // The engine on a bound control-sequencer data handler, playing free (no
    // host) in sync with 240 bpm sixteenths unless a test changes that.
    struct SeqRig
    {
        // The data is bound and set before the engine is prepared, and the rate is settled last,
        // so a new rig starts at step 0 with no ramp from another rate. Blocks passed to run must
        // not exceed maximumBlock.
        explicit SeqRig (int maximumBlock = 1024)
        {
            seqData.bindToTree (tree);
            seqData.seqOn = true;
            seqData.syncOn = true;
            seqData.syncSpeed = 11;
            seqData.clockType = 0;
            seqData.tempo = rigTempo;
            seqData.hostPlaying = false;
            engine.prepare ({ rigRate, (juce::uint32) maximumBlock, 2 });
            settleRate();
        }

        // Takes the current rate settings at once, as after a fresh start.
        void settleRate()
        {
            engine.updateRate();
            engine.reset();
            // The count restarts with the cycle. Otherwise a block's start would no longer tell
            // which step it falls in.
            globalSample = 0;
        }

        // Track t (0-based) gets the segments as (first, end) pairs in pattern p.
        void setSegments (int track, std::vector<std::pair<int, int>> segments, int patternIndex = 0)
        {
            auto grid = gridOf (patternIndex);
            // A segment is stored as track, first step and length: track 6 with { 2, 6 } becomes
            // "6_2_4", and the reversed { 9, 7 } becomes "6_9_-2". The end is exclusive. The
            // property number keeps rising over the rig's life, so a later call adds segments and
            // overwrites none.
            for (const auto& s : segments)
                grid.setProperty ("G_" + juce::String (nextProperty++),
                                  juce::String (track) + "_" + juce::String (s.first) + "_"
                                      + juce::String (s.second - s.first),
                                  nullptr);
            // The tree must be complete before it is read, and the changed flag comes last to tell
            // the engine to take the pattern up.
            seqData.readPatterns();
            // Filling a pattern also selects it, so a test that fills several has to choose its
            // starting pattern afterwards.
            seqData.selectedPattern = patternIndex;
            seqData.patternChanged = true;
        }

        void setProbability (int track, float probability, int patternIndex = 0)
        {
            // Names count from 1 while the arguments count from 0: track 4 of pattern 0 is "prob5"
            // in "ptrn1". The probability is stored as given, so tests can pass values outside
            // 0..1.
            auto row = juce::ValueTree ("ptrn" + juce::String (patternIndex + 1));
            row.setProperty ("prob" + juce::String (track + 1), probability, nullptr);
            tree.getChildWithName ("probptrn").appendChild (row, nullptr);
            seqData.readPatterns();
        }

        juce::ValueTree gridOf (int patternIndex)
        {
            const auto type = "gridptrn" + juce::String (patternIndex + 1);
            auto child = tree.getChildWithName (type);
            // Made once and then shared, so segments of several tracks gather in the same pattern
            // child.
            if (! child.isValid())
            {
                child = juce::ValueTree (type);
                tree.appendChild (child, nullptr);
            }
            return child;
        }

        BlockResult run (int numSamples)
        {
            engine.processBlock (numSamples);

            BlockResult r;
            // Taken before the count moves on, so it names this block's first sample and not the
            // next one's.
            r.start = globalSample;
            r.numSamples = numSamples;
            r.position = seqData.patternPosition.get();
            for (const auto& record : seqData.trackRecords)
                r.tracks.push_back ({ record.changeSample.get(), record.state.get() });

            globalSample += numSamples;
            return r;
        }

        // A first block of `offset` samples, then blocks of `blockSize` up to `total` samples.
        std::vector<BlockResult> runFor (long long total, int blockSize, int offset = 0)
        {
            std::vector<BlockResult> results;
            if (offset > 0)
                results.push_back (run (offset));
            // The total is counted from the last settleRate and not from this call, so a second
            // runFor continues up to an absolute sample. Blocks are not shortened to fit: with
            // offset 100 and blocks of 256, a total of 32768 ends at 32868.
            while (globalSample < total)
                results.push_back (run (blockSize));
            return results;
        }

        juce::ValueTree tree = PluginStateTree::createTrigSeqTree();
        GateCtrlSeqData seqData{ nullptr };
        ModDataHandler modData{ nullptr };
        // Built from seqData and modData, so it has to be declared after them; it is then also
        // destroyed before them.
        CtrlSeq_Engine engine{ seqData, modData };
        long long globalSample = 0;
        int nextProperty = 1;
    };

    // The step the cycle is in at the end of a block, from timing alone.
    int stepAtEndOf (const BlockResult& b)
    {
        // A block starting at 1892 with 256 samples ends before sample 2148, and 2148 / 1024 gives
        // step 2, which began at 2047. The remainder by 16 holds for the 16-step cycle only.
        return (int) (((b.start + b.numSamples) / samplesPerStep) % 16);
    }
} // namespace

// Plays one track through two cycles per case and checks it twice: the state after each block
// against the steps it should cover, and the exact samples of its onsets against the timing.
TEST (CtrlSeqEngine, SegmentsBecomeTrackRecordsAtTheirSteps)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int, int>> segments;
        std::set<int> onsets;    // positions at which the track switches on
        std::set<int> onAt;      // positions at which the track is on
    };
    // The damaged rows (empty, reversed, beyond the cycle) must stay silent. Touching segments
    // stay on throughout but must report a second onset at step 6, so that a listener can
    // retrigger.
    const std::vector<Case> cases{
        { "middle segment", { { 2, 6 } }, { 2 }, { 2, 3, 4, 5 } },
        { "from the first step", { { 0, 3 } }, { 0 }, { 0, 1, 2 } },
        { "last step of the cycle", { { 15, 16 } }, { 15 }, { 15 } },
        { "touching segments retrigger", { { 4, 6 }, { 6, 8 } }, { 4, 6 }, { 4, 5, 6, 7 } },
        { "whole cycle", { { 0, 16 } }, { 0 }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15 } },
        { "empty segment", { { 5, 5 } }, {}, {} },
        { "reversed segment", { { 9, 7 } }, {}, {} },
        { "beyond the cycle", { { 20, 24 } }, {}, {} },
        { "empty track", {}, {}, {} },
    };

    // Offsets put the step starts in the middle of a block, at its last
    // sample and at its first.
    for (const int offset : { 100, 768, 1023 })
    {
        // Step 1 begins at sample 1023. With offset 100 that is index 155 of the block starting at
        // 868, with 768 it is the last sample of the first 256-sample block, and with 1023 it is
        // the first sample of the second block.
        for (const auto& c : cases)
        {
            SeqRig rig;
            rig.setSegments (6, c.segments);

            const auto what = std::string (c.name) + " offset " + std::to_string (offset);
            std::vector<long long> onsets;

            for (const auto& b : rig.runFor (2 * 16 * samplesPerStep, 256, offset))
            {
                const auto& track = b.tracks[6];
                if (track.changeSample >= 0)
                {
                    // A change is published for switching on only; a track going off shows in its
                    // state alone.
                    EXPECT_TRUE (track.state) << what;
                    onsets.push_back (b.start + track.changeSample);
                }

                // A block that ends exactly on a step boundary may see either step.
                if ((b.start + b.numSamples) % samplesPerStep != 0)
                    EXPECT_EQ (track.state, c.onAt.count (stepAtEndOf (b)) == 1) << what << " block at " << b.start;

                // The other fifteen tracks have no segments, so any of them being on would mean
                // that a segment reached the wrong track.
                for (int other = 0; other < 16; ++other)
                    if (other != 6)
                        EXPECT_FALSE (b.tracks[(size_t) other].state) << what << " track " << other;
            }

            // Step p of cycle k begins with global sample 1024 (16 k + p) - 1.
            // The run's very last sample may fall either side of a boundary.
            const auto end = rig.globalSample - 1;
            std::vector<long long> expected;
            // Three cycles are listed because the run can overshoot two: with offset 100 the onset
            // at 32767 starting the third cycle is still inside. The very first step would fall at
            // sample -1 and is moved to 0, where the engine reports it.
            for (int cycle = 0; cycle < 3; ++cycle)
                for (const auto position : c.onsets)
                    if (const auto at = std::max (0LL, (long long) samplesPerStep * (16 * cycle + position) - 1); at < end)
                        expected.push_back (at);
            // Onsets on the last sample are dropped here just as they were left out of the
            // expected list, so both lists have the same limit.
            onsets.erase (std::remove_if (onsets.begin(), onsets.end(), [end] (long long at) { return at >= end; }),
                          onsets.end());

            ASSERT_EQ (onsets.size(), expected.size()) << what;
            for (size_t i = 0; i < onsets.size(); ++i)
                EXPECT_NEAR ((double) onsets[i], (double) expected[i], 1.0) << what << " onset " << i;
        }
    }
}

// After a reset the current step is -1, so entering step 0 counts as a change at once. The second
// block stays within that step and must keep the track on without reporting the onset again.
TEST (CtrlSeqEngine, FirstBlockAfterResetChangesAtSampleZero)
{
    SeqRig rig;
    rig.setSegments (0, { { 0, 2 } });

    const auto first = rig.run (64);
    EXPECT_EQ (first.position, 0);
    EXPECT_EQ (first.tracks[0].changeSample, 0);
    EXPECT_TRUE (first.tracks[0].state);

    const auto second = rig.run (64);
    EXPECT_EQ (second.tracks[0].changeSample, -1);
    EXPECT_TRUE (second.tracks[0].state);
}

TEST (CtrlSeqEngine, SequencerOffPublishesNothingAndHoldsItsPhase)
{
    SeqRig rig;
    for (int t = 0; t < 16; ++t)
        rig.setSegments (t, { { 0, 16 } });
    // Ends after 3072 samples, just inside step 3, which began at sample 3071.
    rig.runFor (3 * samplesPerStep, 256);
    ASSERT_TRUE (rig.seqData.trackRecords[3].state.get());

    rig.seqData.seqOn = false;
    // Twenty blocks of 256 samples are five steps. A phase that went on running would come back at
    // position 8 and not 3, which the last check would notice.
    for (int block = 0; block < 20; ++block)
    {
        const auto b = rig.run (256);
        EXPECT_EQ (b.position, -1);
        for (const auto& t : b.tracks)
        {
            EXPECT_EQ (t.changeSample, -1);
            EXPECT_FALSE (t.state);
        }
    }

    // The phase stood still while off: the cycle goes on from step 3.
    rig.seqData.seqOn = true;
    EXPECT_EQ (rig.run (16).position, 3);
}

TEST (CtrlSeqEngine, CycleLengthSettingSetsThePositionsVisited)
{
    struct Case
    {
        int setting;
        std::vector<int> positions; // the first 40 positions
    };

    // Builds the expected walk: a cycle of 4 gives 0, 1, 2, 3, 0 and so on for 40 entries.
    auto counting = [] (int length)
    {
        std::vector<int> p;
        for (int i = 0; i < 40; ++i)
            p.push_back (i % length);
        return p;
    };

    // The setting is the length minus one, held to 0..31: 3 plays 4 positions, 99 plays 32 and -5
    // plays 1.
    const std::vector<Case> cases{
        { 3, counting (4) }, { 15, counting (16) }, { 31, counting (32) }, { 6, counting (7) },
        { 0, counting (1) }, { 99, counting (32) }, { -5, counting (1) },
    };

    for (const auto& c : cases)
    {
        SeqRig rig;
        rig.seqData.patternLength = c.setting;

        std::vector<int> positions;
        while ((int) positions.size() < 40)
        {
            // The step is watched and not the position, because a cycle of one position stays at 0
            // while the steps go on. Blocks of half a step cannot jump over one.
            const auto before = rig.engine.getCurrentStep();
            const auto b = rig.run (512);
            if (rig.engine.getCurrentStep() != before)
                positions.push_back (b.position);
        }
        EXPECT_EQ (positions, c.positions) << c.setting;
    }
}

TEST (CtrlSeqEngine, SegmentsFollowThePositionOfALongerCycle)
{
    // With a cycle of 20 positions, a segment at 17..19 plays in the second
    // pass of the 16 steps and not in the first.
    SeqRig rig;
    // A setting of 19 means 20 positions, so position 17 falls on step 1 of the second pass. The
    // 40 steps below cover two such cycles.
    rig.seqData.patternLength = 19;
    rig.setSegments (2, { { 17, 19 } });

    std::vector<int> onPositions;
    // A position lasts about two blocks, so repeats in a row are folded into one entry.
    for (const auto& b : rig.runFor (40 * samplesPerStep, 512))
        if (b.tracks[2].state && (onPositions.empty() || onPositions.back() != b.position))
            onPositions.push_back (b.position);

    EXPECT_EQ (onPositions, (std::vector<int>{ 17, 18, 17, 18 }));
}

TEST (CtrlSeqEngine, RateFollowsSyncDivisionOrFreeSpeed)
{
    struct Case
    {
        bool sync;
        int division;
        int kind;
        float tempo;
        float freeSpeed;
        double cyclesPerSecond;
    };
    // A synced rate is one over 16 step lengths. At 90 bpm a quarter lasts 2/3 s, so a cycle takes
    // 10.67 s, or 0.09375 per second; at the floor of 10 bpm a sixteenth lasts 1.5 s and the cycle
    // 24 s. Free speed 0..1 spans 0.01 to 64 steps per second, divided by 16 for the cycle.
    const std::vector<Case> cases{
        { true, 11, 0, 120.0f, 0.0f, 0.5 },             // sixteenths at 120: 2 s per cycle
        { true, 11, 1, 120.0f, 0.0f, 0.5 / 0.666667 },  // triplet sixteenths
        { true, 11, 2, 120.0f, 0.0f, 0.5 / 1.5 },       // dotted sixteenths
        { true, 11, -3, 120.0f, 0.0f, 0.5 },            // a damaged kind plays straight
        { true, 9, 0, 90.0f, 0.0f, 0.09375 },           // quarters at 90
        { true, 11, 0, 4.0f, 0.0f, 1.0 / 24.0 },        // tempo floor of 10 bpm
        { false, 11, 0, 120.0f, 0.0f, 0.01 / 16.0 },    // slowest free rate
        { false, 11, 0, 120.0f, 1.0f, 64.0 / 16.0 },    // fastest free rate
        { false, 11, 0, 120.0f, -0.5f, 0.01 / 16.0 },   // below the range
        { false, 11, 0, 120.0f, 7.0f, 64.0 / 16.0 },    // above the range
    };

    for (const auto& c : cases)
    {
        SeqRig rig;
        rig.seqData.syncOn = c.sync;
        rig.seqData.syncSpeed = c.division;
        rig.seqData.clockType = c.kind;
        rig.seqData.tempo = c.tempo;
        rig.seqData.freeSpeed = c.freeSpeed;
        // Without this the engine would still be ramping from the constructor's rate, and the step
        // count below would be off.
        rig.settleRate();

        rig.run (512);
        EXPECT_NEAR (rig.seqData.publishedRate.get(), c.cyclesPerSecond, c.cyclesPerSecond * 1e-3) << c.division;

        // The phase really advances at that rate: count the step changes of
        // ten seconds, or time the first step when it is slower than that.
        int changes = 0;
        const auto seconds = 10.0;
        for (auto total = 0LL; total < (long long) (seconds * rigRate); total += 64)
        {
            const auto before = rig.engine.getCurrentStep();
            rig.run (64);
            // Adding 16 keeps the wrap positive: from 15 to 0 counts as 1. At the fastest rate a
            // step lasts 256 samples, so a 64-sample block passes one step boundary at most.
            changes += (rig.engine.getCurrentStep() - before + 16) % 16;
        }

        // Sixteenths at 120 bpm give 80 changes in ten seconds. The slowest free rate gives 0.1,
        // too few to compare by ratio, so there only an upper limit of one change is checked.
        const auto expectedChanges = seconds * c.cyclesPerSecond * 16.0;
        if (expectedChanges >= 4.0)
            EXPECT_NEAR (changes, expectedChanges, 1.5 + expectedChanges * 0.002) << c.division;
        else
            EXPECT_LE (changes, (int) std::ceil (expectedChanges)) << c.division;
    }
}

TEST (CtrlSeqEngine, RateChangesRampInsteadOfJumping)
{
    SeqRig rig;
    rig.run (512);
    const auto slow = rig.engine.getIncrementTarget();

    rig.seqData.tempo = 480.0f;
    // A single sample is enough for the engine to pick up the new tempo and set its target, while
    // leaving the ramp hardly begun.
    rig.run (1);
    EXPECT_FLOAT_EQ (rig.engine.getIncrementTarget(), 2.0f * slow);

    // The first increments of the new rate are still near the old one.
    const auto b = rig.run (8);
    juce::ignoreUnused (b);
    // The phase block still holds the last run's eight samples, and the difference of two
    // neighbours is the increment in use. It must lie between 1.01 and 1.5 times the old one:
    // moving, but well short of the doubled target.
    const auto* phases = rig.engine.getPhaseBlock().getChannelPointer (0);
    EXPECT_LT (phases[7] - phases[6], 1.5f * slow);
    EXPECT_GT (phases[7] - phases[6], 1.01f * slow);
}

TEST (CtrlSeqEngine, SyncedCycleFollowsTheHostPositionWhilePlaying)
{
    struct Case
    {
        bool playing;
        double ppq;
        int expectedStep; // -1: the step the free-running cycle reached
    };
    // One beat at 240 bpm spans four sixteenths, so beat b is step 4 b mod 16.
    const std::vector<Case> cases{
        { true, 2.25, 9 },  { true, 0.0, 0 },   { true, 3.9, 15 }, { true, 4.5, 2 },
        { true, -1.5, 6 },  { false, 2.25, -1 }, { true, 1e9, 0 },
    };

    for (const auto& c : cases)
    {
        SeqRig rig;
        rig.run (256); // the cycle has run one block, so it knows its increment
        const auto freeStep = rig.engine.getCurrentStep();

        rig.seqData.hostPlaying = c.playing;
        rig.seqData.hostPosition = c.ppq;
        // The block is a quarter of a step long, so a start at 3.9 beats, which is step 15.6, ends
        // at 15.85 and is still in step 15. When the host is stopped its position must be ignored,
        // and the cycle stays in the step it had reached.
        rig.run (256);

        EXPECT_EQ (rig.engine.getCurrentStep(), c.expectedStep >= 0 ? c.expectedStep : freeStep) << c.ppq;
    }
}

TEST (CtrlSeqEngine, ShuffleSplitsEveryPairOfSteps)
{
    struct Case
    {
        float shuffle;
        double firstShare; // of the pair's time
    };
    // The shares follow 0.5 * (0.51 + 0.98 * x), with x being 0 at shuffle -1, 0.5 at 0 and 1 at
    // 1. At half shuffle x is 0.625 and not 0.75, so the setting acts more gently near its middle.
    // A value that is not a number plays straight.
    const std::vector<Case> cases{
        { 0.0f, 0.5 },
        { 1.0f, 0.745 },
        { -1.0f, 0.255 },
        { 0.5f, 0.5 * (0.51 + 0.98 * 0.625) },
        { -0.5f, 0.5 * (0.51 + 0.98 * 0.375) },
        { 3.0f, 0.745 }, // beyond the range acts as its end
        { std::numeric_limits<float>::quiet_NaN(), 0.5 },
    };

    for (const auto& c : cases)
    {
        SeqRig rig;
        rig.seqData.shuffle = c.shuffle;

        // A track that switches on at every step shows where each step begins.
        rig.setSegments (0, { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 4 }, { 4, 5 }, { 5, 6 } });
        std::vector<long long> changeAt;
        for (const auto& b : rig.runFor (7 * samplesPerStep, 64))
            if (b.tracks[0].changeSample >= 0)
                changeAt.push_back (b.start + b.tracks[0].changeSample);

        // The run covers seven steps but only the first six have a segment, which gives six
        // onsets. The two pairs below use the first five.
        ASSERT_EQ (changeAt.size(), 6u) << c.shuffle;
        for (int pair = 0; pair < 2; ++pair)
        {
            const auto first = (double) (changeAt[(size_t) (2 * pair + 1)] - changeAt[(size_t) (2 * pair)]);
            const auto whole = (double) (changeAt[(size_t) (2 * pair + 2)] - changeAt[(size_t) (2 * pair)]);
            EXPECT_NEAR (first / whole, c.firstShare, 0.01) << c.shuffle << " pair " << pair;
            // Shuffle moves only the boundary inside a pair. The pair itself must keep its 2048
            // samples, or the cycle would drift from the tempo.
            EXPECT_NEAR (whole, 2.0 * samplesPerStep, 8.0) << c.shuffle << " pair " << pair;
        }
    }
}

TEST (CtrlSeqEngine, ProbabilityIsRolledOncePerSegmentWithARepeatableSeed)
{
    struct Case
    {
        float probability;
        double lowShare;
        double highShare;
    };
    // Probabilities outside 0..1 must act as the nearest end. The middle rows allow a wide share
    // because about 120 rolls scatter, but the fixed seed gives the same result on each run.
    const std::vector<Case> cases{
        { 1.0f, 1.0, 1.0 }, { 0.0f, 0.0, 0.0 }, { 0.5f, 0.38, 0.62 }, { 0.2f, 0.1, 0.3 },
        { 7.0f, 1.0, 1.0 }, { -1.0f, 0.0, 0.0 },
    };

    auto play = [] (float probability, juce::int64 seed)
    {
        SeqRig rig;
        rig.setSegments (4, { { 2, 10 } });
        rig.setProbability (4, probability);
        rig.engine.setRandomSeed (seed);

        // Per cycle: whether the segment played, after checking it held
        // the same state over all its steps.
        std::vector<bool> played;
        std::set<bool> statesInSegment;
        // The offset of half a step makes each later block end in the middle of a step, so there
        // is one clear reading per step.
        for (const auto& b : rig.runFor (120 * 16 * samplesPerStep, 1024, 512))
        {
            const auto position = b.position;
            if (position >= 2 && position < 10)
                statesInSegment.insert (b.tracks[4].state);
            // Position 10 is the first one past the segment, so the states gathered over steps 2
            // to 9 are judged here and cleared for the next cycle. More than one state would mean
            // a new roll inside the segment.
            if (position == 10 && ! statesInSegment.empty())
            {
                EXPECT_EQ (statesInSegment.size(), 1u) << "the decision changed inside a segment";
                played.push_back (*statesInSegment.begin());
                statesInSegment.clear();
            }
            if (position >= 10 || position < 2)
                EXPECT_FALSE (b.tracks[4].state);
        }
        return played;
    };

    for (const auto& c : cases)
    {
        const auto played = play (c.probability, 1234);
        ASSERT_GE (played.size(), 110u);

        const auto share = (double) std::count (played.begin(), played.end(), true) / (double) played.size();
        EXPECT_GE (share, c.lowShare) << c.probability;
        EXPECT_LE (share, c.highShare) << c.probability;

        EXPECT_EQ (play (c.probability, 1234), played) << "same seed, same decisions";
    }

    // Guards against a seed that is ignored, which the repeat check above could not tell from a
    // working one.
    EXPECT_NE (play (0.5f, 1), play (0.5f, 2));
}

TEST (CtrlSeqEngine, ResetRestartsTheCycleAndDropsHeldTracks)
{
    SeqRig rig;
    rig.setSegments (1, { { 2, 10 } });
    rig.setSegments (8, { { 0, 2 } });
    // Ends at sample 5376, inside step 5, where track 1 is held on and track 8 has already gone
    // off.
    rig.runFor (5 * samplesPerStep + 100, 256);
    ASSERT_TRUE (rig.seqData.trackRecords[1].state.get());
    ASSERT_EQ (rig.seqData.patternPosition.get(), 5);

    rig.engine.reset();
    EXPECT_EQ (rig.engine.getPatternPosition(), -1);
    EXPECT_EQ (rig.engine.getCurrentStep(), -1);

    const auto b = rig.run (256);
    EXPECT_EQ (b.position, 0);
    EXPECT_EQ (b.tracks[8].changeSample, 0);
    EXPECT_TRUE (b.tracks[8].state);
    // Its segment starts at step 2, so after the restart it may only be on if the held state
    // survived the reset.
    EXPECT_FALSE (b.tracks[1].state);
}

TEST (CtrlSeqEngine, SelectingAnotherPatternTakesEffectAtTheNextStep)
{
    SeqRig rig;
    rig.setSegments (0, { { 0, 16 } }, 0);
    rig.setSegments (5, { { 0, 16 } }, 3);
    // The setSegments calls above left pattern 3 selected, so the start is put back to pattern 0.
    rig.seqData.selectedPattern = 0;
    rig.seqData.patternChanged = true;
    // Stops halfway through step 0, so the switch below arrives within a step.
    rig.runFor (samplesPerStep / 2, 256);
    ASSERT_TRUE (rig.seqData.trackRecords[0].state.get());

    rig.seqData.selectedPattern = 3;
    rig.seqData.patternChanged = true;
    rig.runFor (3 * samplesPerStep, 256);

    // Inside the new pattern's segment but past its first step: off until
    // the segment begins again.
    EXPECT_FALSE (rig.seqData.trackRecords[0].state.get());
    EXPECT_FALSE (rig.seqData.trackRecords[5].state.get());
    // Step 0 of the next cycle begins at sample 16383, and running up to 17408 passes it, so track
    // 5 gets its onset.
    rig.runFor (17 * samplesPerStep, 256);
    EXPECT_TRUE (rig.seqData.trackRecords[5].state.get());
}

TEST (CtrlSeqEngine, UnitsReadTheirTrackAndDamagedTrackNumbersGateNothing)
{
    SeqRig rig;
    // Tracks with an even index are on from step 0 and the others only from step 8, so at step 1
    // neighbouring tracks differ and reading one too high or too low is noticed.
    for (int t = 0; t < 16; ++t)
        rig.setSegments (t, { { t % 2 == 0 ? 0 : 8, 16 } });
    rig.runFor (samplesPerStep, 256);

    struct Case
    {
        int track;
        bool read;
        bool on;
    };
    // Units count tracks from 1: number 15 is index 14 and on, number 16 is index 15 and off. Zero
    // and anything above 16 names no track and must be refused before it is used as an index.
    const std::vector<Case> cases{
        { 1, true, true },   { 2, true, false },  { 15, true, true }, { 16, true, false },
        { 0, false, false }, { 17, false, false }, { -1, false, false },
        { 1000, false, false }, { INT_MIN, false, false }, { INT_MAX, false, false },
    };

    for (const auto& c : cases)
    {
        CtrlSeqTrackState state;
        // Set to true beforehand, so a track that is off passes only if the read really writes
        // false.
        state.gateOn = true;
        EXPECT_EQ (TriggerGate::readTrack (rig.seqData, c.track, state), c.read) << c.track;
        if (c.read)
            EXPECT_EQ (state.gateOn, c.on) << c.track;
    }
}

TEST (CtrlSeqEngine, ProcessingAllocatesNothing)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    SeqRig rig (512);
    for (int t = 0; t < 16; ++t)
        rig.setSegments (t, { { t % 4, t % 4 + 3 }, { 9, 12 } });
    rig.setProbability (3, 0.5f);
    rig.setSegments (2, { { 1, 2 } }, 5);

    std::size_t allocations = 0;
    for (int block = 0; block < 400; ++block)
    {
        // Every setting moves while it runs; pattern switches happen too.
        rig.seqData.shuffle = (float) ((block % 21) - 10) / 10.0f;
        rig.seqData.syncOn = (block / 50) % 2 == 0;
        rig.seqData.freeSpeed = (float) (block % 10) / 10.0f;
        rig.seqData.hostPlaying = (block / 30) % 2 == 0;
        rig.seqData.hostPosition = block * 0.1;
        // Runs over 0..32, one past the longest valid setting.
        rig.seqData.patternLength = block % 33;
        if (block % 40 == 0)
        {
            rig.seqData.selectedPattern = (block / 40) % 2 == 0 ? 0 : 5;
            rig.seqData.patternChanged = true;
        }

        // Created after the settings are changed, so only the engine's own work is counted.
        nqtest::ScopedAllocationCounter counter;
        // Every seventh block is empty, which the engine has to accept. The longest is 400
        // samples, within the 512 prepared.
        rig.engine.processBlock (block % 7 == 0 ? 0 : 1 + block % 512);
        if (block % 97 == 0)
            rig.engine.reset();
        allocations += counter.getCount();
    }
    EXPECT_EQ (allocations, 0u);
}

TEST (CtrlSeqEngine, MainEngineRestartsTheCycleOnAHostLoopJump)
{
    FilterEngineData filterData{ nullptr };
    ModDataHandler modData{ nullptr };
    FxDataHandler fxData{ nullptr };
    GateCtrlSeqData seqData{ nullptr };
    ScopeFifo scopeFifo;
    ModulationBuffer modulation;
    auto engine = std::make_unique<MainEngine> (filterData, modData, fxData, seqData, scopeFifo);

    constexpr int blockSize = 512;
    modulation.allocate (blockSize);
    engine->setModulationBlock (modulation.getBlock());
    engine->prepare ({ 48000.0, (juce::uint32) blockSize, 2 });

    // Free-running, so that only a reset can bring the position back.
    seqData.seqOn = true;
    seqData.syncOn = false;
    seqData.freeSpeed = 1.0f;

    juce::AudioBuffer<float> buffer (2, blockSize);
    auto run = [&] (double ppq)
    {
        juce::AudioPlayHead::PositionInfo position;
        position.setIsPlaying (true);
        position.setBpm (120.0);
        position.setPpqPosition (ppq);
        position.setIsLooping (true);
        position.setLoopPoints (juce::AudioPlayHead::LoopPoints{ 0.0, 8.0 });
        buffer.clear();
        juce::dsp::AudioBlock<float> block (buffer);
        engine->process (juce::dsp::ProcessContextReplacing<float> (block), position);
        return seqData.patternPosition.get();
    };

    double ppq = 0.0;
    // At 120 bpm two beats pass per second, so each call's position follows on from the last and
    // does not look like a jump to the engine.
    const auto ppqPerBlock = blockSize / 48000.0 * 2.0;
    for (int i = 0; i < 20; ++i, ppq += ppqPerBlock)
        run (ppq);
    // At 64 steps per second a step lasts 750 samples, so these 10240 samples stay within the
    // first 16 steps. A longer run could wrap by itself and be mistaken for a restart.
    ASSERT_GT (seqData.patternPosition.get(), 2);

    struct Case
    {
        double ppq;
        bool restarts;
    };
    // The first case continues exactly where the loop above stopped; the second returns to the
    // loop start. After that jump one block of 512 is shorter than a step, so the position read
    // back is still 0.
    for (const auto& c : { Case{ ppq, false }, Case{ 0.0, true } })
    {
        const auto before = seqData.patternPosition.get();
        const auto after = run (c.ppq);
        if (c.restarts)
            EXPECT_EQ (after, 0);
        else
            EXPECT_GE (after, before);
    }
}

TEST (CtrlSeqEngine, RunsInsideTheProcessorWithoutAllocating)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    auto owner = std::make_unique<NQVantorAudioProcessor>();
    auto& p = *owner;
    constexpr int blockSize = 256;
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);
    // Readiness is waited for with the message loop running, so the blocks below are not processed
    // by a processor that is still setting up.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&p] { return p.isReadyToProcess(); }, 2000));

    juce::ValueTree grid ("gridptrn1");
    // Track 0 is on for steps 0 to 3 and off for the rest of the cycle, so both states must turn
    // up in the run.
    grid.setProperty ("G_1", "0_0_4", nullptr);
    p.trigSeqTree.appendChild (grid, nullptr);
    p.seqData.readPatterns();
    p.seqData.patternChanged = true;

    auto* power = p.valueTreeState.getParameter ("S_g0");
    ASSERT_NE (power, nullptr);
    power->setValueNotifyingHost (1.0f);
    // Confirms that the parameter reaches the sequencer's own switch before any audio is
    // processed.
    ASSERT_TRUE (p.seqData.seqOn.get());

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    std::size_t allocations = 0;
    std::set<bool> statesSeen;
    std::set<int> positionsSeen;

    // Four seconds: two cycles of sixteenths at the default 120 bpm.
    for (int block = 0; block < (int) (4.0 * 48000.0 / blockSize); ++block)
    {
        buffer.clear();
        nqtest::ScopedAllocationCounter counter;
        p.processBlock (buffer, midi);
        // Read before the sets below grow, because their inserts allocate while the counter is
        // still alive.
        allocations += counter.getCount();
        statesSeen.insert (p.seqData.trackRecords[0].state.get());
        positionsSeen.insert (p.seqData.patternPosition.get());
    }

    EXPECT_EQ (allocations, 0u);
    EXPECT_EQ (statesSeen, (std::set<bool>{ false, true }));
    // Exactly the 16 steps: a missed step would give fewer, and a block that published -1 would
    // give one more.
    EXPECT_EQ (positionsSeen.size(), 16u);
}
