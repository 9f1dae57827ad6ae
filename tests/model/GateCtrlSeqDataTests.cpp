/*
 * Checks how the gate sequencer's data takes in host parameters and a value tree and turns them
 * into stored patterns, track probabilities and a working pattern. Tests without a tree build the
 * handler alone; most of the others go through BoundSeq, edit its tree, then either call
 * readPatterns directly or run the message loop until the deferred reload has happened. The
 * selected pattern decides which probabilities a track value property changes and which stored
 * pattern loadSelectedPattern copies. The patternChanged flag links the two sides: reloads and
 * selections raise it, and loadSelectedPattern lowers it.
 */
#include "model/GateCtrlSeqData.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateTree.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

namespace
{
    // Flattens a track to (first, end) pairs so that whole lists compare with ==. The end is
    // exclusive: a segment of 2 steps from step 4 gives { 4, 6 }.
    std::vector<std::pair<int, int>> segmentsOf (const TrackSegmentList& list)
    {
        std::vector<std::pair<int, int>> result;
        for (const auto& s : list)
            result.emplace_back (s.first, s.end);
        return result;
    }

    // Counts over all tracks, so a segment that lands on the wrong track still shows up in the
    // total.
    int totalSegments (const CtrlSeqPattern& pattern)
    {
        int n = 0;
        for (const auto& track : pattern.tracks)
            n += track.size();
        return n;
    }

    // A handler bound to a fresh "trigseq" tree, as the processor binds it.
    struct BoundSeq
    {
        // Both members are declared further down but are already constructed when this body runs,
        // so the tree is valid at binding.
        BoundSeq() { data.bindToTree (tree); }

        juce::ValueTree grid (int patternIndex)
        {
            // Indices here count from 0 and the child names from 1: grid (0) is "gridptrn1" and
            // grid (11) is "gridptrn12".
            const auto type = "gridptrn" + juce::String (patternIndex + 1);
            auto child = tree.getChildWithName (type);
            if (! child.isValid())
            {
                child = juce::ValueTree (type);
                tree.appendChild (child, nullptr);
            }
            // A ValueTree is a handle to shared data, so a property set on the returned child
            // changes the bound tree itself.
            return child;
        }

        // Appends a new row on every call and does not look for an existing one, so call it once
        // per pattern. It relies on the tree having a "probptrn" child.
        juce::ValueTree probabilityRow (int patternIndex)
        {
            auto row = juce::ValueTree ("ptrn" + juce::String (patternIndex + 1));
            tree.getChildWithName ("probptrn").appendChild (row, nullptr);
            return row;
        }

        // Declared before the handler so that it outlives it: members are destroyed in reverse
        // order.
        juce::ValueTree tree = PluginStateTree::createTrigSeqTree();
        GateCtrlSeqData data{ nullptr };
    };
} // namespace

TEST (GateCtrlSeqData, ParametersReachTheirFields)
{
    using Reader = std::function<float (const GateCtrlSeqData&)>;
    struct Case
    {
        const char* id;
        float value;
        float expected;
        Reader read;
    };
    // The values show the conversions: a switch needs more than 0.5 to turn on, so 0.5 reads as
    // off and 0.6 as on; whole-number fields drop the fraction, so 7.9 becomes 7; the real fields
    // keep the value, negative ones included.
    const Case cases[] = {
        { "S_b0", 0.5f, 0.0f, [] (auto& d) { return (float) d.syncOn.get(); } },
        { "S_c0", 2.0f, 2.0f, [] (auto& d) { return (float) d.clockType.get(); } },
        { "S_d0", 7.9f, 7.0f, [] (auto& d) { return (float) d.syncSpeed.get(); } },
        { "S_e0", 0.3f, 0.3f, [] (auto& d) { return d.freeSpeed.get(); } },
        { "S_f0", -0.4f, -0.4f, [] (auto& d) { return d.shuffle.get(); } },
        { "S_g0", 0.6f, 1.0f, [] (auto& d) { return (float) d.seqOn.get(); } },
        { "S_h0", 3.0f, 3.0f, [] (auto& d) { return (float) d.patternLength.get(); } },
        { "S_i0", 5.0f, 5.0f, [] (auto& d) { return (float) d.selectedPattern.get(); } },
    };

    for (const auto& c : cases)
    {
        GateCtrlSeqData data (nullptr);
        // Lowered first, so that the check below sees what this one parameter change did to the
        // flag.
        data.patternChanged = false;
        data.handleParameterChange (c.id, c.value);
        EXPECT_FLOAT_EQ (c.read (data), c.expected) << c.id;
        EXPECT_TRUE (data.takeChanged()) << c.id;
        // Selecting a pattern is the one change in the table that asks for a new copy of the
        // pattern.
        EXPECT_EQ (data.patternChanged.load(), juce::String (c.id) == "S_i0") << c.id;
    }

    // An unknown letter and an id too short to hold one leave the fields checked here at their
    // defaults, yet the general changed flag still goes up.
    GateCtrlSeqData data (nullptr);
    data.handleParameterChange ("S_z0", 1.0f);
    data.handleParameterChange ("S", 1.0f);
    EXPECT_TRUE (data.takeChanged());
    EXPECT_TRUE (data.syncOn.get());
    EXPECT_EQ (data.selectedPattern.get(), 0);
}

TEST (GateCtrlSeqData, SegmentTextsParseIntoTrackSegments)
{
    struct Case
    {
        // A var rather than a string, because a tree property can hold another type; the last case
        // stores the integer 342.
        juce::var text;
        // The track expected to hold the segments, or -1 when the text must give none.
        int track;
        std::vector<std::pair<int, int>> expected;
    };
    // The parts are track, first step and number of steps. "3_30_5" would end at 35 and is cut to
    // 32, while "3_32_1" starts at 32 and is dropped whole.
    const std::vector<Case> cases{
        { "3_4_2", 3, { { 4, 6 } } },
        { "3_30_5", 3, { { 30, 32 } } }, // cut at the last step
        { "3_4_-2", -1, {} },            // no steps
        { "3_4_0", -1, {} },
        { "3_32_1", -1, {} }, // starts past the last step
        { "3_-1_2", -1, {} },
        { "0_15_1", 0, { { 15, 16 } } },
        { "15_0_16", 15, { { 0, 16 } } },
        { " 3 _ 4 _ 2 ", 3, { { 4, 6 } } },
        { "3_4", -1, {} },     // two parts
        { "3_4_2_1", -1, {} }, // four parts
        { "16_0_2", -1, {} },  // no track 17
        { "-1_0_2", -1, {} },
        { "x_1_2", -1, {} }, // not numbers
        { "3_1.5_2", -1, {} },
        { "3__2", -1, {} },
        { "3_1_99999999999", -1, {} }, // beyond any pattern, and beyond int
        { "\"3_4\"_2", -1, {} },       // quotes group text
        { 342, -1, {} },
    };

    for (const auto& c : cases)
    {
        BoundSeq s;
        s.grid (0).setProperty ("G_1", c.text, nullptr);
        s.data.readPatterns();

        const auto pattern = s.data.getStoredPattern (0);
        // Checked for rejected texts too, where the total over all tracks must be 0.
        EXPECT_EQ (totalSegments (pattern), (int) c.expected.size()) << c.text.toString();
        if (c.track >= 0)
            EXPECT_EQ (segmentsOf (pattern.tracks[(size_t) c.track]), c.expected) << c.text.toString();
    }
}

TEST (GateCtrlSeqData, ReadPatternsFillsEveryGridAndEmptiesMissingOnes)
{
    BoundSeq s;
    s.grid (0).setProperty ("G_1", "2_0_4", nullptr);
    s.grid (0).setProperty ("G_2", "2_8_2", nullptr);
    s.grid (11).setProperty ("G_1", "15_3_1", nullptr);
    s.data.readPatterns();

    EXPECT_EQ (segmentsOf (s.data.getStoredPattern (0).tracks[2]),
               (std::vector<std::pair<int, int>>{ { 0, 4 }, { 8, 10 } }));
    EXPECT_EQ (segmentsOf (s.data.getStoredPattern (11).tracks[15]), (std::vector<std::pair<int, int>>{ { 3, 4 } }));
    // Index 12 is one past the last stored pattern and reads as an empty one.
    EXPECT_EQ (totalSegments (s.data.getStoredPattern (12)), 0);

    // A track overfilled by a damaged state keeps what fits.
    for (int i = 0; i < 40; ++i)
        s.grid (3).setProperty ("G_" + juce::String (i), "1_" + juce::String (i) + "_1", nullptr);

    // Pattern 3 now has 40 texts for track 1, of which starts 32 to 39 lie past the last step.
    // Removing the other two grids shows that a reload clears what they had filled earlier.
    s.tree.removeChild (s.grid (0), nullptr);
    s.tree.removeChild (s.grid (11), nullptr);
    s.data.patternChanged = false;
    s.data.readPatterns();

    for (int p = 0; p < GateCtrlSeqData::numStoredPatterns; ++p)
        EXPECT_EQ (totalSegments (s.data.getStoredPattern (p)), p == 3 ? TrackSegmentList::capacity : 0) << p;
    EXPECT_TRUE (s.data.patternChanged.load());
}

TEST (GateCtrlSeqData, SegmentEditsReloadOnceAfterTheBurst)
{
    BoundSeq s;
    s.data.handleParameterChange ("S_i0", 2.0f);
    // The selection above raised the flag; lowering it lets the later checks tie it to the reload
    // alone.
    s.data.patternChanged = false;

    s.grid (2).setProperty ("G_1", "0_0_4", nullptr);
    s.grid (2).setProperty ("G_2", "1_4_4", nullptr);

    // The reload is deferred to the message loop, never done inside the edit.
    EXPECT_EQ (totalSegments (s.data.getStoredPattern (2)), 0);
    EXPECT_FALSE (s.data.patternChanged.load());

    // Waits for both segments, so the reload has to pick up the second edit as well as the first.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return totalSegments (s.data.getStoredPattern (2)) == 2; }, 1000));
    EXPECT_TRUE (s.data.patternChanged.load());
}

TEST (GateCtrlSeqData, EditOfAnotherPatternsGridIsNotLost)
{
    // An undo can change a grid that is not the selected one.
    BoundSeq s;
    s.data.handleParameterChange ("S_i0", 0.0f);
    s.grid (6).setProperty ("G_1", "4_2_3", nullptr);

    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return totalSegments (s.data.getStoredPattern (6)) == 1; }, 1000));
    EXPECT_EQ (segmentsOf (s.data.getStoredPattern (6).tracks[4]), (std::vector<std::pair<int, int>>{ { 2, 5 } }));
}

TEST (GateCtrlSeqData, TrackValuePropertiesSetTheSelectedPatternsProbabilities)
{
    struct Case
    {
        const char* property;
        double value;
        int track;
    };
    // With "l" the digit is the track itself, with "m" it is 10 plus the digit: m3 is track 13, m5
    // is track 15, and m7 would be track 17, which does not exist.
    const Case cases[] = {
        { "A6_m3", 0.25, 13 }, { "A6_l0", 0.5, 0 },    { "A6_l9", 0.75, 9 },
        { "A6_m5", 0.0, 15 },  { "A6_m7", 0.1, -1 }, // no track 18
        { "A6_j3", 0.1, -1 },                        // a track name
        { "A6_k1", 0.1, -1 },  { "pattern", 0.1, -1 },
    };

    for (const auto& c : cases)
    {
        BoundSeq s;
        s.data.handleParameterChange ("S_i0", 4.0f);
        s.tree.setProperty (c.property, c.value, nullptr);

        // Scans every pattern and track, so a value written to the wrong place fails too. With
        // track -1 nothing matches and all of them must still read 1.
        for (int p = 0; p < GateCtrlSeqData::numStoredPatterns; ++p)
            for (int t = 0; t < GateCtrlSeqData::numTracks; ++t)
                EXPECT_FLOAT_EQ (s.data.getTrackProbability (p, t), p == 4 && t == c.track ? (float) c.value : 1.0f)
                    << c.property << " pattern " << p << " track " << t;
    }
}

TEST (GateCtrlSeqData, SelectingAPatternReloadsItsProbabilities)
{
    struct Case
    {
        bool hasProbChild;
        bool hasRow;
        float expectedTrack2;
        float expectedTrack7;
    };
    const Case cases[] = {
        { true, true, 0.2f, 1.0f },   // the row's value, 1 where the row lacks one
        { true, false, 1.0f, 1.0f },  // no row: all back to 1
        { false, false, 0.3f, 0.3f }, // no "probptrn": unchanged
    };

    for (const auto& c : cases)
    {
        BoundSeq s;
        // The row's names count from 1, so "prob3" belongs to track 2.
        if (c.hasRow)
            s.probabilityRow (5).setProperty ("prob3", 0.2, nullptr);
        if (! c.hasProbChild)
            s.tree.removeChild (s.tree.getChildWithName ("probptrn"), nullptr);

        // The order matters: the two 0.3 values are written after the selection but before the
        // message loop runs. The deferred reload then replaces them with the row's values, or
        // leaves them when there is no "probptrn".
        s.data.handleParameterChange ("S_i0", 5.0f);
        s.tree.setProperty ("A6_l2", 0.3, nullptr);
        s.tree.setProperty ("A6_l7", 0.3, nullptr);
        // Runs for a fixed time instead of waiting for a result, because the last case expects no
        // change that could end a wait.
        nqtest::runMessageLoopFor (60);

        EXPECT_FLOAT_EQ (s.data.getTrackProbability (5, 2), c.expectedTrack2);
        EXPECT_FLOAT_EQ (s.data.getTrackProbability (5, 7), c.expectedTrack7);
    }
}

TEST (GateCtrlSeqData, ReadPatternsTakesEveryProbabilityRow)
{
    BoundSeq s;
    s.probabilityRow (0).setProperty ("prob1", 0.1, nullptr);
    // Stored as text on purpose: a probability may be a string in the tree and must still read as
    // 0.6.
    s.probabilityRow (11).setProperty ("prob16", "0.6", nullptr);
    s.data.readPatterns();

    EXPECT_FLOAT_EQ (s.data.getTrackProbability (0, 0), 0.1f);
    EXPECT_FLOAT_EQ (s.data.getTrackProbability (0, 1), 1.0f);
    EXPECT_FLOAT_EQ (s.data.getTrackProbability (11, 15), 0.6f);
    // Pattern 12 and track 16 are both one past the end; such reads give 1 instead of touching the
    // arrays.
    EXPECT_FLOAT_EQ (s.data.getTrackProbability (12, 0), 1.0f);
    EXPECT_FLOAT_EQ (s.data.getTrackProbability (0, 16), 1.0f);
}

TEST (GateCtrlSeqData, PatternSelectionFromTheAudioThreadIsServedOnTheMessageThread)
{
    BoundSeq s;
    s.probabilityRow (7).setProperty ("prob1", 0.4, nullptr);

    // Built outside the counted scope, since making the string may allocate and would be charged
    // to the handler.
    const juce::String id ("S_i0");
    // Starts at 1 so that the check for 0 fails unless the thread really stored its count.
    std::size_t allocations = 1;
    std::thread audio (
        [&]
        {
            nqtest::ScopedAllocationCounter counter;
            s.data.handleParameterChange (id, 7.0f);
            allocations = counter.getCount();
        });
    audio.join();

    EXPECT_EQ (allocations, 0u);
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return s.data.getTrackProbability (7, 0) == 0.4f; }, 3000));
}

TEST (GateCtrlSeqData, LoadSelectedPatternCopiesOnlyWhenChanged)
{
    BoundSeq s;
    s.grid (1).setProperty ("G_1", "9_1_2", nullptr);
    s.data.readPatterns();

    // An index outside the stored patterns copies nothing.
    for (auto selection : { -1.0f, 12.0f, 40.0f })
    {
        s.data.handleParameterChange ("S_i0", selection);
        s.data.loadSelectedPattern();
        // The flag goes down even though nothing was copied, so an invalid selection is not tried
        // again on every call.
        EXPECT_FALSE (s.data.patternChanged.load());
        EXPECT_EQ (totalSegments (s.data.getWorkingPattern()), 0) << selection;
    }

    s.data.handleParameterChange ("S_i0", 1.0f);
    {
        nqtest::ScopedAllocationCounter counter;
        s.data.loadSelectedPattern();
        EXPECT_EQ (counter.getCount(), 0u);
    }
    EXPECT_FALSE (s.data.patternChanged.load());
    EXPECT_EQ (segmentsOf (s.data.getWorkingPattern().tracks[9]), (std::vector<std::pair<int, int>>{ { 1, 3 } }));

    // Without a new change the working pattern stays as the engine left it.
    s.grid (1).setProperty ("G_1", "9_5_1", nullptr);
    s.data.patternChanged = false;
    s.data.loadSelectedPattern();
    EXPECT_EQ (segmentsOf (s.data.getWorkingPattern().tracks[9]), (std::vector<std::pair<int, int>>{ { 1, 3 } }));
}

TEST (GateCtrlSeqData, AudioThreadNeverSeesAHalfRebuiltPattern)
{
    // Two versions of the grid of pattern 0 that differ in every track; any
    // mixture of the two in the working pattern is a torn hand-over.
    auto makeVersion = [] (int version)
    {
        juce::ValueTree grid ("gridptrn1");
        for (int t = 0; t < GateCtrlSeqData::numTracks; ++t)
            for (int k = 0; k < 2 + version * 6; ++k)
                grid.setProperty ("G_" + juce::String (t * 10 + k),
                                  juce::String (t) + "_" + juce::String (k + version) + "_1", nullptr);
        return grid;
    };

    auto isWholeVersion = [] (const CtrlSeqPattern& pattern)
    {
        // Only a guess from track 0: a size other than 2 is taken as version 1, and the loop below
        // then rejects it unless every track has 8 segments.
        const auto version = pattern.tracks[0].size() == 2 ? 0 : 1;
        for (const auto& track : pattern.tracks)
        {
            // Version 0 has 2 segments per track starting at steps 0 and 1, version 1 has 8
            // starting at steps 1 to 8, so both the sizes and the starts tell them apart.
            if (track.size() != 2 + version * 6)
                return false;
            int k = 0;
            for (const auto& segment : track)
                if (segment.first != k++ + version)
                    return false;
        }
        return true;
    };

    BoundSeq s;
    const juce::ValueTree versions[] = { makeVersion (0), makeVersion (1) };
    s.tree.appendChild (versions[0], nullptr);
    s.data.readPatterns();
    // Must come before the thread starts: an empty working pattern matches neither version and
    // would be counted as torn.
    s.data.loadSelectedPattern();

    std::atomic<bool> done{ false };
    std::atomic<int> torn{ 0 }, copies{ 0 };
    std::size_t allocations = 1;

    // The engine side asks for a copy before every block, as if the pattern
    // had always just changed, so copies and rebuilds overlap as often as possible.
    std::thread audio (
        [&]
        {
            nqtest::ScopedAllocationCounter counter;
            while (! done.load())
            {
                s.data.patternChanged = true;
                s.data.loadSelectedPattern();
                // A flag still up means the copy may not have been made in this pass, or that a
                // rebuild raised it again straight after, so this count can come out too low but
                // is enough to show that copies happen.
                if (! s.data.patternChanged.load())
                    copies.fetch_add (1);
                if (! isWholeVersion (s.data.getWorkingPattern()))
                    torn.fetch_add (1);
            }
            allocations = counter.getCount();
        });

    for (int i = 1; i <= 2000; ++i)
    {
        // Swaps the attached version: i = 1 removes version 0 and adds version 1, i = 2 does the
        // reverse. The reload runs after both steps, so it never reads a tree without the grid.
        s.tree.removeChild (versions[(i + 1) % 2], nullptr);
        s.tree.appendChild (versions[i % 2], nullptr);
        s.data.readPatterns();
    }

    // Has to be set before the join, as the thread loops until it sees it.
    done = true;
    audio.join();

    EXPECT_EQ (torn.load(), 0);
    // Without at least one copy, a torn count of 0 would prove nothing.
    EXPECT_GT (copies.load(), 0);
    EXPECT_EQ (allocations, 0u);
}

TEST (GateCtrlSeqData, ProcessorRoutesParametersTreeAndSidechainBlock)
{
    NQVantorAudioProcessor p;
    auto* param = p.valueTreeState.getParameter ("S_h0");
    ASSERT_NE (param, nullptr);
    // The host-side call takes a normalised value, so the plain 7 is converted first. The next
    // check runs no message loop, so the value must arrive within this call.
    param->setValueNotifyingHost (param->convertTo0to1 (7.0f));
    EXPECT_EQ (p.seqData.patternLength.get(), 7);

    p.trigSeqTree.setProperty ("A6_l2", 0.5, nullptr);
    EXPECT_FLOAT_EQ (p.seqData.getTrackProbability (0, 2), 0.5f);

    p.prepareToPlay (48000.0, 256);
    const auto& block = p.seqData.getSidechainBlock();
    ASSERT_EQ (block.getNumChannels(), 1u);
    EXPECT_EQ (block.getNumSamples(), 256u);
    // Comparing addresses shows that the sequencer views the processor's own sidechain memory and
    // not a copy of it.
    EXPECT_EQ (block.getChannelPointer (0), p.getSidechainBlock().getChannelPointer (0));
}
