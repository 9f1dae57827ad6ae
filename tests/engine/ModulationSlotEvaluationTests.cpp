/*
 * Pins down how a modulation slot becomes a single number for a block: up to two source channels
 * are read at one sample, scaled by their amounts, added and held inside full scale. Rows count
 * from 1, so row 6 reads channel 5 and row 0 means no source. evaluateModulationSlot() also obeys
 * the slot's enabled flag and kind and shapes the amounts with a curve from the shared tables,
 * while combineModulation() is given plain amounts. Buffers are tagged or filled with constants so
 * that each expected number can be worked out by hand.
 */
#include "engine/CurveTables.h"
#include "engine/ModulationBuffer.h"
#include "engine/ModulationSlotEvaluation.h"
#include "support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

namespace
{
    // A buffer whose sample i of channel c holds a value that names both, so a
    // read at the wrong channel or index shows up as a different number.
    struct TaggedModulation
    {
        explicit TaggedModulation (int maxBlockSize = 256)
        {
            buffer.allocate (maxBlockSize);
            auto block = buffer.getBlock();

            for (size_t c = 0; c < block.getNumChannels(); ++c)
                for (size_t i = 0; i < block.getNumSamples(); ++i)
                    block.setSample ((int) c, (int) i, tag ((int) c, (int) i));
        }

        // Channel 5, sample 35 gives 0.05 + 0.00035 = 0.05035. Up to 1000 samples per channel, the
        // sample part stays below the 0.01 step between channels, so no two tags are meant to be
        // equal; longer blocks would make them collide. Neighbouring samples differ by 1e-5, ten
        // times the 1e-6 tolerance of the comparisons.
        static float tag (int channel, int sample) { return (float) channel / 100.0f + (float) sample / 1.0e5f; }

        ModulationBuffer buffer;
    };

    FxModSlot makeSlot (int rowA, float amountA, int rowB = 0, float amountB = 0.0f)
    {
        FxModSlot slot;
        slot.rowA = rowA;
        slot.amountA = amountA;
        slot.rowB = rowB;
        slot.amountB = amountB;
        // Refreshes the flag once the rows and amounts are final; a disabled slot evaluates to 0.
        slot.updateEnabled();
        return slot;
    }
} // namespace

//==============================================================================
TEST (ModulationSlotEvaluation, ReadsOneSampleAtTheEngineIndexLimitedToTheBlock)
{
    struct Case
    {
        int blockLength;
        int readIndex;
        int expectedSample;
    };

    // The expected sample is the smaller of readIndex and blockLength - 1: index 128 fits a block
    // of 129, but a block of 128 falls back to 127. The buffer holds 256 samples throughout, so
    // the limit has to come from the blockLength argument, not from the allocation.
    const Case cases[] = {
        { 256, ModulationReadIndex::effect, 128 },  { 256, ModulationReadIndex::modulator, 35 },
        { 129, ModulationReadIndex::effect, 128 },  { 128, ModulationReadIndex::effect, 127 },
        { 64, ModulationReadIndex::effect, 63 },    { 64, ModulationReadIndex::modulator, 35 },
        { 36, ModulationReadIndex::modulator, 35 }, { 20, ModulationReadIndex::effect, 19 },
        { 20, ModulationReadIndex::modulator, 19 }, { 1, ModulationReadIndex::effect, 0 },
    };

    TaggedModulation mod;
    // Holding this pointer keeps the shared tables alive for as long as the calls below use them.
    const juce::SharedResourcePointer<SharedFxCurveTables> tables;
    const auto slot = makeSlot (6, 1.0f); // channel 5, full amount (every curve maps 1 to 1)

    for (const auto& c : cases)
    {
        const auto result =
            evaluateModulationSlot (*tables, mod.buffer.getBlock(), slot, c.blockLength, c.readIndex, 2, 0);
        EXPECT_NEAR (result, TaggedModulation::tag (5, c.expectedSample), 1.0e-6f)
            << "block " << c.blockLength << " index " << c.readIndex;
    }
}

TEST (ModulationSlotEvaluation, RowsOutsideTheSourcesReadAsNoSource)
{
    TaggedModulation mod (64);
    const juce::SharedResourcePointer<SharedFxCurveTables> tables;
    const auto block = mod.buffer.getBlock();

    // Row 57 would be channel 56, one past the last. INT_MIN is included because row - 1 overflows
    // a signed int there, so the range must be checked before subtracting.
    for (int badRow : { -1, -56, 57, 58, 1000, INT_MAX, INT_MIN })
    {
        // As first source, as second source beside a good one, and both bad.
        EXPECT_EQ (evaluateModulationSlot (*tables, block, makeSlot (badRow, 1.0f), 64, 35, 2, 0), 0.0f) << badRow;
        EXPECT_NEAR (evaluateModulationSlot (*tables, block, makeSlot (3, 1.0f, badRow, 1.0f), 64, 35, 2, 0),
                     TaggedModulation::tag (2, 35), 1.0e-6f)
            << badRow;
        // Called without a slot, so no enabled flag is involved and the zero comes from the
        // handling of the rows themselves.
        EXPECT_EQ (combineModulation (block, badRow, 0.5f, badRow, 0.5f, 64, 35), 0.0f) << badRow;
    }

    // The last valid row is channel 55.
    EXPECT_NEAR (evaluateModulationSlot (*tables, block, makeSlot (56, 1.0f), 64, 35, 2, 0),
                 TaggedModulation::tag (55, 35), 1.0e-6f);
}

TEST (ModulationSlotEvaluation, CombinesTwoSourcesAndClampsJustInsideFullScale)
{
    ModulationBuffer buffer;
    buffer.allocate (32);
    auto block = buffer.getBlock();
    block.getSingleChannelBlock (0).fill (1.0f);
    block.getSingleChannelBlock (1).fill (1.0f);
    block.getSingleChannelBlock (2).fill (0.4f);
    block.getSingleChannelBlock (3).fill (-1.0f);

    struct Case
    {
        int rowA;
        float amountA;
        int rowB;
        float amountB;
        float expected;
    };

    constexpr float limit = 1.0f - 1.0f / 8388608.0f; // 1 - 2^-23
    // Row 3 is channel 2, so 0.4 * -0.5 gives -0.2. Rows 1 and 4 hold 1 and -1 and cancel at equal
    // amounts. Row 4 in both places counts twice, and its sum of -2 is limited at the negative
    // end.
    const Case cases[] = {
        { 0, 0.8f, 3, -0.5f, -0.2f },                              // no first source, second source scaled
        { 3, 0.5f, 0, 0.0f, 0.2f },   { 1, 1.0f, 2, 1.0f, limit }, // 2.0 clamps just below 1
        { 4, 1.0f, 4, 1.0f, -limit }, { 1, 0.25f, 4, 0.25f, 0.0f }, { 1, 0.0f, 2, 0.0f, 0.0f },
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (combineModulation (block, c.rowA, c.amountA, c.rowB, c.amountB, 32, 10), c.expected)
            << c.rowA << "/" << c.amountA << " + " << c.rowB << "/" << c.amountB;
}

TEST (ModulationSlotEvaluation, KindAndEnabledSelectWhatIsRead)
{
    ModulationBuffer buffer;
    buffer.allocate (16);
    auto block = buffer.getBlock();
    block.getSingleChannelBlock (0).fill (0.25f);
    block.getSingleChannelBlock (1).fill (0.5f);

    const juce::SharedResourcePointer<SharedFxCurveTables> tables;
    const auto slot = makeSlot (1, 1.0f, 2, 1.0f);
    // The copy keeps its rows and amounts and only the flag is cleared, without another
    // updateEnabled(), so a zero result can only be due to the flag.
    auto disabled = slot;
    disabled.enabled = false;

    struct Case
    {
        const FxModSlot* slot;
        int kind;
        float expected;
    };

    // Kind 1 ignores the second source even though its row and amount are set; kind 2 adds it,
    // 0.25 + 0.5 = 0.75. The kinds on either side, 0 and 3, read nothing.
    const Case cases[] = {
        { &slot, 1, 0.25f }, // first source only
        { &slot, 2, 0.75f }, // both
        { &slot, 0, 0.0f },     { &slot, 3, 0.0f },
        { &disabled, 2, 0.0f }, // a disabled slot reads nothing whatever it holds
    };

    for (const auto& c : cases)
        EXPECT_FLOAT_EQ (evaluateModulationSlot (*tables, block, *c.slot, 16, 128, c.kind, 0), c.expected)
            << "kind " << c.kind << " enabled " << c.slot->enabled;
}

TEST (ModulationSlotEvaluation, CurveTypeChoosesTheShapingTableAndNegativeAmountsMirror)
{
    ModulationBuffer buffer;
    buffer.allocate (16);
    auto block = buffer.getBlock();
    // A source of 1.0 makes the result equal to the shaped amount itself.
    block.getSingleChannelBlock (0).fill (1.0f);

    const juce::SharedResourcePointer<SharedFxCurveTables> tables;
    // Curve types 0 to 3 use the table of the same number and 6 uses table 5; the others listed,
    // including the out-of-range -1, fall back to table 0.
    const std::pair<int, int> curveToTable[] = { { 0, 0 }, { 1, 1 }, { 2, 2 }, { 3, 3 }, { 4, 0 },
                                                 { 5, 0 }, { 6, 5 }, { 7, 0 }, { -1, 0 } };

    for (const auto& [curveType, table] : curveToTable)
    {
        for (float amount : { 0.3f, -0.3f, 0.7f, -0.7f })
        {
            // The table is read at the magnitude and the sign is put back afterwards, so -0.3
            // gives exactly the negative of what 0.3 gives.
            const auto shaped = std::copysign (tables->get (table).processSample (std::abs (amount)), amount);
            EXPECT_FLOAT_EQ (evaluateModulationSlot (*tables, block, makeSlot (1, amount), 16, 0, 1, curveType), shaped)
                << "curve " << curveType << " amount " << amount;
        }
    }

    // Table choice matters: cubic and stretched smoothstep differ at 0.3.
    EXPECT_NE (tables->get (1).processSample (0.3f), tables->get (0).processSample (0.3f));
}

TEST (ModulationSlotEvaluation, DegenerateInputsReadZero)
{
    const juce::SharedResourcePointer<SharedFxCurveTables> tables;
    const auto slot = makeSlot (1, 1.0f);

    // Before the first allocation the block is empty.
    ModulationBuffer unprepared;
    // The arguments alone look valid here (64 samples, row 1), so the size of the block itself has
    // to be checked before reading.
    EXPECT_EQ (evaluateModulationSlot (*tables, unprepared.getBlock(), slot, 64, 128, 2, 0), 0.0f);

    TaggedModulation mod (64);
    // Limiting index 128 to a length of 0 would give sample -1, so an empty block needs its own
    // answer.
    EXPECT_EQ (evaluateModulationSlot (*tables, mod.buffer.getBlock(), slot, 0, 128, 2, 0), 0.0f);
    EXPECT_EQ (evaluateModulationSlot (*tables, mod.buffer.getBlock(), slot, 64, -5, 2, 0), 0.0f);

    // A block length beyond the allocation reads the allocation's last sample.
    EXPECT_NEAR (evaluateModulationSlot (*tables, mod.buffer.getBlock(), slot, 4096, 128, 2, 0),
                 TaggedModulation::tag (0, 63), 1.0e-6f);

    // A NaN amount from a damaged state must not turn into NaN audio.
    auto nanSlot = makeSlot (1, std::numeric_limits<float>::quiet_NaN(), 2, 0.5f);
    // NaN compares false with every number, so a clamp built on comparisons can let it through.
    // Only NaN is ruled out here; the value returned is left open.
    const auto result = evaluateModulationSlot (*tables, mod.buffer.getBlock(), nanSlot, 64, 35, 2, 0);
    EXPECT_FALSE (std::isnan (result));
}

TEST (ModulationSlotEvaluation, EvaluationDoesNotAllocate)
{
    TaggedModulation mod (256);
    const juce::SharedResourcePointer<SharedFxCurveTables> tables;
    const auto slot = makeSlot (9, 0.6f, 40, -0.4f);
    float sum = 0.0f;

    // Starts after the buffer, tables and slot exist, so that their own allocations are not
    // counted.
    const nqtest::ScopedAllocationCounter counter;
    // i % 7 runs through curve types 0 to 6, so the curve lookup is covered as well.
    for (int i = 0; i < 100; ++i)
        sum += evaluateModulationSlot (*tables, mod.buffer.getBlock(), slot, 256, 128, 2, i % 7);

    EXPECT_EQ (counter.getCount(), 0u);
    // Using the sum shows that the counted calls did real work instead of returning 0 early.
    EXPECT_NE (sum, 0.0f);
}
