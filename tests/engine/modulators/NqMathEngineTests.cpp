/*
 * Feeds constant values into source channels and checks what a math unit writes to its own
 * channel, 52 plus the unit index. The unit starts from source A, applies B and then C with their
 * operations, scales by level, optionally smooths, and keeps the result within -1 to 1. The
 * helpers prepare one record and three source channels; a test then processes blocks and reads
 * samples back. Slots may name rows 1 to 52, which ends just before the math outputs, so a unit
 * cannot read itself or another math unit.
 */
#include "engine/modulators/NqMathEngine.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>

using nqtest::ModulatorEngineRig;

namespace
{
    constexpr int add = NqMathEngine::add;
    constexpr int sub = NqMathEngine::subtract;
    constexpr int mul = NqMathEngine::multiply;

    // Source rows name buffer channel row - 1: rows 1, 2 and 3 hold these.
    constexpr float sourceValues[] = { 0.5f, 0.25f, -0.8f };

    // A has no operation because it starts the running value; B and C each bring an operation, and
    // their amounts scale the source before it is applied.
    struct MathSetup
    {
        int rowA;
        float amountA;
        int rowB;
        int operationB;
        float amountB;
        int rowC;
        int operationC;
        float amountC;
    };

    // Writes the source slots alone. Power, level and smooth keep the record's defaults unless a
    // test sets them afterwards.
    void apply (MathUnitRecord& unit, const MathSetup& s)
    {
        unit.sourceA = s.rowA;
        unit.amountA = s.amountA;
        unit.sourceB = s.rowB;
        unit.operationB = s.operationB;
        unit.amountB = s.amountB;
        unit.sourceC = s.rowC;
        unit.operationC = s.operationC;
        unit.amountC = s.amountC;
    }

    // One fill is enough for several blocks, since the engine writes to its own channel and leaves
    // these as they are.
    void fillSources (ModulatorEngineRig& rig)
    {
        for (int c = 0; c < 3; ++c)
            rig.fillChannel (c, sourceValues[c]);
    }
} // namespace

TEST (NqMathEngine, OperationsCombineUpToThreeSources)
{
    struct Case
    {
        MathSetup setup;
        float expected;
    };

    // Evaluation runs strictly left to right, without precedence: 0.5 + 0.25 is taken first and
    // then multiplied by -0.4, giving -0.3. With no A the running value starts at 0. A slot that
    // names no readable row is skipped together with its operation, so multiplying by row 57
    // leaves 0.5 instead of turning it into 0.
    const Case cases[] = {
        { { 1, 1.0f, 0, add, 0.0f, 0, add, 0.0f }, 0.5f },           // A alone
        { { 1, 2.0f, 0, add, 0.0f, 0, add, 0.0f }, 1.0f },           // clipped at +1
        { { 3, 2.0f, 0, add, 0.0f, 0, add, 0.0f }, -1.0f },          // clipped at -1
        { { 1, 1.0f, 1, sub, 1.0f, 0, add, 0.0f }, 0.0f },           // A minus itself
        { { 1, 1.0f, 1, mul, 1.0f, 0, add, 0.0f }, 0.25f },          // 0.5 x 0.5
        { { 1, 1.0f, 2, add, 1.0f, 0, add, 0.0f }, 0.75f },          // 0.5 + 0.25
        { { 1, 1.0f, 2, sub, 2.0f, 0, add, 0.0f }, 0.0f },           // 0.5 - 2 x 0.25
        { { 1, 1.0f, 2, add, 1.0f, 3, mul, 0.5f }, -0.3f },          // (0.5 + 0.25) x (0.5 x -0.8)
        { { 1, 1.0f, 2, mul, 1.0f, 3, sub, 0.5f }, 0.525f },         // 0.125 - 0.5 x -0.8
        { { 0, 1.0f, 2, add, 0.5f, 0, add, 0.0f }, 0.125f },         // no A: B alone, scaled
        { { 0, 1.0f, 2, sub, 0.5f, 0, add, 0.0f }, -0.125f },        // no A: minus B
        { { 0, 1.0f, 2, mul, 0.5f, 3, add, 1.0f }, -0.8f },          // no A: 0 x B stays 0, then + C
        { { 1, 1.0f, 2, 3, 1.0f, 3, -1, 1.0f }, 0.5f },              // unknown operations change nothing
        { { 1, -1.0f, 0, add, 0.0f, 0, add, 0.0f }, -0.5f },         // negative amount
        { { 57, 1.0f, 2, add, 1.0f, 0, add, 0.0f }, 0.25f },         // rows outside 1..52 read nothing
        { { -1, 1.0f, 1000, add, 1.0f, -7, add, 1.0f }, 0.0f },
        { { 1, 1.0f, 57, mul, 1.0f, 99, sub, 1.0f }, 0.5f },
        { { 53, 1.0f, 0, add, 0.0f, 0, add, 0.0f }, 0.0f },          // its own channel reads nothing
    };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::mathFirst);
        fillSources (rig);
        apply (rig.mod->mathUnits[0], c.setup);

        // From the second block on, channel 52 still holds the previous result. A unit that read
        // or added to its own output would drift away from the expected value here.
        for (int block = 0; block < 3; ++block)
        {
            if (block == 0)
                rig.fillChannel (52, 0.0f);

            rig.process (256);

            for (const int i : { 0, 128, 255 })
                ASSERT_NEAR (rig.sample (52, i), c.expected, 1e-6f)
                    << "rows " << c.setup.rowA << " " << c.setup.rowB << " " << c.setup.rowC << " ops "
                    << c.setup.operationB << " " << c.setup.operationC << " block " << block;
        }

        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ (rig.sample (ch, 100), sourceValues[ch]) << "a source is read, never changed";
    }
}

TEST (NqMathEngine, MathOutputsAndRowsPastTheSourcesReadAsNone)
{
    // Every math output holds a value, so a slot that read one would show it.
    struct Case
    {
        // Row 52 is channel 51, the highest readable one. Rows 53 to 56 are the math outputs and
        // hold 0.9, so reading one of them would give 0.9 where 0 is expected.
        int row;
        float expected;
    };

    for (const auto c : { Case { 52, 0.4f }, Case { 53, 0.0f }, Case { 54, 0.0f }, Case { 56, 0.0f },
                          Case { 57, 0.0f }, Case { 64, 0.0f } })
    {
        ModulatorEngineRig rig (ModSourceId::mathFirst + 1);
        rig.fillChannel (51, 0.4f); // gate sequencer 4, the last source a slot may name
        for (int ch = 52; ch < 56; ++ch)
            rig.fillChannel (ch, 0.9f);

        // A has amount 0 and adds nothing, which leaves B alone to decide the result.
        apply (rig.mod->mathUnits[1], { 1, 0.0f, c.row, add, 1.0f, 0, add, 0.0f });
        rig.process (64);

        EXPECT_NEAR (rig.sample (53, 10), c.expected, 1e-6f) << "row " << c.row;
        EXPECT_EQ (rig.sample (52, 10), 0.9f) << "another math unit's channel is left alone";
    }
}

TEST (NqMathEngine, LevelScalesAndPowerOffSilences)
{
    struct Case
    {
        bool power;
        float level;
        float expected; // source 0.5 with amount 1
    };

    // Level multiplies the combined value: 0.5 x 0.5 = 0.25. A unit without power must write
    // zeros, not leave the old 9 in its channel.
    const Case cases[] = { { true, 1.0f, 0.5f }, { true, 0.5f, 0.25f }, { true, 0.0f, 0.0f }, { false, 1.0f, 0.0f } };

    for (int instance = 0; instance < 4; ++instance)
    {
        for (const auto& c : cases)
        {
            ModulatorEngineRig rig (ModSourceId::mathFirst + instance);
            rig.fillAll (9.0f);
            // Has to come after fillAll, which would otherwise overwrite the three source channels
            // with 9.
            fillSources (rig);

            auto& unit = rig.mod->mathUnits[(size_t) instance];
            apply (unit, { 1, 1.0f, 0, add, 0.0f, 0, add, 0.0f });
            unit.power = c.power;
            unit.level.value = c.level;
            rig.process (128);

            const int channel = 52 + instance;
            EXPECT_NEAR (rig.sample (channel, 64), c.expected, 1e-6f) << "unit " << instance << " level " << c.level;

            for (int ch = 52; ch < 56; ++ch)
                if (ch != channel)
                {
                    EXPECT_EQ (rig.sample (ch, 0), 9.0f) << "unit " << instance << " wrote channel " << ch;
                }
        }
    }
}

TEST (NqMathEngine, SmoothKnobTurnsSmoothingOnAboveItsFloor)
{
    struct Case
    {
        float smooth;
        bool active;
    };

    // The switching point lies between 1e-5, still off, and 2e-5, already on. Negative values
    // count as off.
    const Case cases[] = { { 0.0f, false }, { 5.0e-8f, false }, { 1.0e-5f, false }, { 2.0e-5f, true },
                           { 0.5f, true },  { 1.0f, true },     { -1.0f, false } };

    for (const auto& c : cases)
    {
        ModulatorEngineRig rig (ModSourceId::mathFirst);
        fillSources (rig);
        auto& unit = rig.mod->mathUnits[0];
        apply (unit, { 1, 1.0f, 0, add, 0.0f, 0, add, 0.0f });
        unit.smooth.value = c.smooth;
        rig.process (256);

        // The cast is unchecked and holds because the rig was built with a math source id. The
        // state is read after a block, once the engine has seen the knob.
        EXPECT_EQ (static_cast<NqMathEngine&> (*rig.engine).getSmoother().isActive(), c.active) << c.smooth;

        if (c.active)
        {
            // A step from 0 to 0.5 rises without overshoot.
            EXPECT_LT (rig.sample (52, 0), 0.5f * 0.2f) << c.smooth;
            EXPECT_GT (rig.sample (52, 255), rig.sample (52, 0));
            EXPECT_LT (rig.sample (52, 255), 0.5f);
        }
        else
        {
            // Without smoothing the result is there at the very first sample, with no fade-in.
            EXPECT_EQ (rig.sample (52, 0), 0.5f) << c.smooth;
        }
    }
}

TEST (NqMathEngine, ExtremeAmountsNeverGiveNaNOrInfinity)
{
    // Products such as 1e30 x 1e30 exceed the float range and become infinite. Adding infinities
    // of opposite sign, or multiplying one by the zero in channel 2, would then give NaN.
    const float amounts[] = { 1.0e30f, -1.0e30f, 3.0e38f, 0.0f, 1.0f };

    for (const auto a : amounts)
        for (const auto b : amounts)
            for (int operation = 0; operation < 3; ++operation)
            {
                ModulatorEngineRig rig (ModSourceId::mathFirst);
                rig.fillChannel (0, 1.0e30f);
                rig.fillChannel (1, -1.0e30f);
                rig.fillChannel (2, 0.0f);

                auto& unit = rig.mod->mathUnits[0];
                apply (unit, { 1, a, 2, operation, b, 3, operation, b });
                // Smoothing is on because a smoother carries state from sample to sample: a single
                // NaN let in would stay in later output. Running four blocks gives it time to
                // show.
                unit.smooth.value = 0.3f;
                rig.run (1024, 256);

                for (int i = 0; i < 256; ++i)
                {
                    const auto v = rig.sample (52, i);
                    ASSERT_TRUE (std::isfinite (v)) << a << " " << b << " op " << operation;
                    ASSERT_LE (std::abs (v), 1.0f);
                }
            }
}
