#include "engine/filters/ResonatorStepSequencer.h"
#include "model/FilterEngineData.h"
#include "model/GateCtrlSeqData.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 64;

    std::vector<int> sequence (int direction, int length, uint32_t first, int count)
    {
        juce::Random random (3);
        std::vector<int> out;
        for (int i = 0; i < count; ++i)
            out.push_back (ResonatorStepSequencer::positionFor (direction, first + (uint32_t) i, length, random));
        return out;
    }

    struct SequencerRig
    {
        SequencerRig()
        {
            data.resoSeqSize = 3;
            data.resoSeqSpeed = 11; // a sixteenth note per step
            data.resoSeqDirection = ResonatorStepSequencer::forward;
            gate.tempo = 120.0f;
            sequencer.prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        juce::UndoManager undoManager;
        FilterEngineData data{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        ResonatorStepSequencer sequencer{ data, gate };
    };
} // namespace

TEST (ResonatorStepSequencer, DirectionOrders)
{
    using S = ResonatorStepSequencer;

    struct Case
    {
        int direction, length;
        uint32_t first;
        std::vector<int> expected;
    };

    const Case cases[] = {
        { S::forward, 4, 0, { 0, 1, 2, 3, 0, 1 } },
        { S::backward, 4, 0, { 3, 2, 1, 0, 3, 2 } },
        // Three steps do not divide 2^32: the order still runs 2 1 0 where
        // the running count wraps.
        { S::backward, 3, 0, { 2, 1, 0, 2, 1, 0, 2 } },
        { S::backward, 3, 4294967292u, { 2, 1, 0 } },
        { S::backward, 5, 4294967291u, { 3, 2, 1, 0 } },
        { S::pingPong, 4, 0, { 0, 1, 2, 3, 2, 1, 0, 1 } },
        { S::pingPongRepeatedEnds, 4, 0, { 0, 1, 2, 3, 3, 2, 1, 0, 0, 1 } },
        { S::pingPong, 1, 0, { 0, 0, 0 } },
        { S::pingPongRepeatedEnds, 1, 0, { 0, 0, 0 } },
        { S::backward, 1, 0, { 0, 0, 0 } },
        { S::randomOrder, 1, 0, { 0, 0, 0 } },
        { 9, 4, 5, { 1, 2, 3 } }, // an unknown direction plays forward
    };

    for (const auto& c : cases)
        EXPECT_EQ (sequence (c.direction, c.length, c.first, (int) c.expected.size()), c.expected)
            << "direction " << c.direction << ", " << c.length << " steps from " << c.first;

    for (const auto p : sequence (S::randomOrder, 5, 0, 200))
        EXPECT_TRUE (p >= 0 && p < 5);
}

TEST (ResonatorStepSequencer, FollowsTheHostsSixteenthsAlsoAfterAJump)
{
    SequencerRig rig;
    rig.gate.hostPlaying = true;

    // A block at each of these song positions (quarter notes) plays the
    // sixteenth the block ends in, counted forward over four steps.
    const auto blockQuarters = blockSize / (rate * 0.5); // 120 bpm: 0.5 s per quarter
    struct Case
    {
        double quarter;
        int position;
    };

    for (const auto& c : { Case{ 0.0, 0 }, Case{ 0.25, 1 }, Case{ 0.5, 2 }, Case{ 0.75, 3 }, Case{ 1.0, 0 },
                           Case{ 1.25, 1 }, Case{ 7.5, 2 }, Case{ 3.0, 0 }, Case{ 3.25, 1 } })
    {
        rig.gate.hostPosition = c.quarter + 0.01 - blockQuarters;
        EXPECT_EQ (rig.sequencer.advance (blockSize), c.position) << "at quarter " << c.quarter;
    }
}

TEST (ResonatorStepSequencer, StoppedTransportRunsFreelyFromWhereItWas)
{
    SequencerRig rig;

    // Not playing: the first block after a reset syncs once, then the phase runs.
    rig.gate.hostPosition = 0.0;
    std::vector<int> positions;
    const auto samplesPerStep = (int) (rate * 0.125); // a sixteenth at 120 bpm
    for (int b = 0; b < 4 * samplesPerStep / blockSize + 3; ++b)
    {
        const auto p = rig.sequencer.advance (blockSize);
        if (positions.empty() || positions.back() != p)
            positions.push_back (p);
    }
    EXPECT_EQ (positions, (std::vector<int>{ 0, 1, 2, 3, 0 }));

    // The host's position is not read while it is stopped.
    rig.gate.hostPosition = 2.6;
    const auto before = rig.sequencer.getPhasor().phase;
    rig.sequencer.advance (blockSize);
    EXPECT_NEAR (rig.sequencer.getPhasor().phase, before + blockSize / (rate * 2.0), 1e-4);
}

TEST (ResonatorStepSequencer, StoredSettingsOutsideTheirRangesAreHeld)
{
    SequencerRig rig;
    rig.gate.hostPlaying = true;
    rig.data.resoSeqSize = 99;     // 16 steps
    rig.data.resoSeqSpeed = -4;    // the slowest division
    rig.data.resoSeqDirection = 2; // ping-pong
    rig.data.resoSeqClockType = -3;

    for (double quarter = 0.0; quarter < 600.0; quarter += 37.3)
    {
        rig.gate.hostPosition = quarter;
        const auto p = rig.sequencer.advance (blockSize);
        EXPECT_TRUE (p >= 0 && p < 16) << quarter;
    }
}
