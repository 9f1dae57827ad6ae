/*
 * Tests the shaper in two layers. The static functions turn a list of points into a curve and are
 * called directly, with phases going in and levels coming out of the same array. The engine tests
 * go through a rig: points are handed to the unit record, process plays them at a tempo-synced
 * rate, and publishDisplayState makes the current position readable. Points are written as
 * curvature, level and position, and the last segment leads back to the first point's level at the
 * end of the cycle.
 */
#include "engine/modulators/NqShaperEngine.h"
#include "support/AllocationCounter.h"
#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

using nqtest::ModulatorEngineRig;

namespace
{
    // Keeps the points exactly as given, without sorting or limiting them, because the tests of
    // damaged lists depend on that. The caller must not pass more points than the list can store.
    ShaperPointList listOf (std::initializer_list<ShaperPoint> points)
    {
        ShaperPointList list;
        for (const auto& p : points)
            list.points[(size_t) list.size++] = p;
        return list;
    }

    // Takes the phases by value because renderShape overwrites them in place, so the caller's copy
    // stays available for messages.
    std::vector<float> render (const ShaperPointList& list, std::vector<float> phases)
    {
        NqShaperEngine::renderShape (list, phases.data(), (int) phases.size());
        return phases;
    }

    // (curvature, level, position)
    const ShaperPointList triangle = listOf ({ { 0.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.5f } });
} // namespace

TEST (NqShaperEngine, CurvePassesThroughThePointsAndWrapsToTheFirstLevel)
{
    struct Case
    {
        const char* name;
        ShaperPointList list;
        std::vector<float> phases, expected;
    };

    // In the triangle, phase 0.75 is halfway from level 1 at 0.5 back to level 0 at 1, hence 0.5.
    // When the first point is late, the curve rises from 0 to it: 0.1 / 0.25 x 0.4 = 0.16. In the
    // wrapping case the phase falls from 0.95 to 0.02 within one call, so the segment search must
    // return to the start. Lists with fewer than two points leave the phases unchanged.
    const Case cases[] = {
        { "triangle", triangle, { 0.0f, 0.25f, 0.5f, 0.75f, 0.99f }, { 0.0f, 0.5f, 1.0f, 0.5f, 0.02f } },
        { "wrapping phases", triangle, { 0.9f, 0.95f, 0.02f, 0.3f }, { 0.2f, 0.1f, 0.04f, 0.6f } },
        { "single point: phases pass", listOf ({ { 0.3f, 0.7f, 0.2f } }), { 0.1f, 0.6f, 0.9f }, { 0.1f, 0.6f, 0.9f } },
        { "no points: phases pass", ShaperPointList{}, { 0.1f, 0.6f }, { 0.1f, 0.6f } },
        { "first point late: from level 0 at the start",
          listOf ({ { 0.0f, 0.4f, 0.25f }, { 0.0f, 0.8f, 0.75f } }),
          { 0.1f, 0.5f, 0.875f, 0.05f },
          { 0.16f, 0.6f, 0.6f, 0.08f } },
        { "three points", listOf ({ { 0.0f, 1.0f, 0.0f }, { 0.0f, 0.0f, 0.25f }, { 0.0f, 0.5f, 0.5f } }),
          { 0.125f, 0.375f, 0.75f }, { 0.5f, 0.25f, 0.75f } },
    };

    for (const auto& c : cases)
    {
        const auto out = render (c.list, c.phases);
        for (size_t i = 0; i < out.size(); ++i)
            EXPECT_NEAR (out[i], c.expected[i], 1.0e-4f) << c.name << " at " << c.phases[i];
    }
}

TEST (NqShaperEngine, CurvatureBendsSegmentsSymmetrically)
{
    struct Case
    {
        float v, k;
    };
    // The expected values follow 3v² - 2v³ with the sign of v kept: for -0.25 that is -(0.1875 -
    // 0.03125) = -0.15625.
    for (const auto c : { Case{ 0.0f, 0.0f }, Case{ 1.0f, 1.0f }, Case{ -1.0f, -1.0f }, Case{ 0.5f, 0.5f }, Case{ -0.25f, -0.15625f } })
        EXPECT_NEAR (NqShaperEngine::shapeCurvature (c.v), c.k, 1.0e-6f) << c.v;

    // Rising segment over 0 .. 0.5: +1 bends below the line, -1 above it,
    // point-symmetric about the segment's centre.
    const auto up = listOf ({ { 1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.5f } });
    const auto down = listOf ({ { -1.0f, 0.0f, 0.0f }, { 0.0f, 1.0f, 0.5f } });

    for (const auto x : { 0.05f, 0.125f, 0.25f, 0.4f })
    {
        // Both lists rise from 0 to 1; they differ in the direction of the bend. Mirrored about
        // the centre at 0.25, their levels must add up to 1, as on the straight line where 2x +
        // 2(0.5 - x) = 1.
        const auto a = render (up, { x })[0];
        const auto b = render (down, { 0.5f - x })[0];
        EXPECT_NEAR (a + b, 1.0f, 1.0e-4f) << x;
        EXPECT_LT (a, 2.0f * x - 0.01f) << x;
    }
}

TEST (NqShaperEngine, DamagedPointListsStayInsideTheListAndTheRange)
{
    const auto nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<ShaperPointList> lists;

    // NaN appears once in each field: curvature, level and position.
    lists.push_back (listOf ({ { nan, 0.5f, 0.0f }, { 0.5f, nan, 0.3f }, { 0.0f, 1.0f, nan } }));
    lists.push_back (listOf ({ { 0.0f, 5.0f, 0.9f }, { 3.0f, -2.0f, 0.1f }, { -9.0f, 0.5f, 0.5f } })); // unsorted, out of range
    auto oversized = triangle;
    oversized.size = 100000; // a count beyond the storage reads only the storage
    lists.push_back (oversized);
    auto negative = triangle;
    negative.size = -4;
    lists.push_back (negative);

    std::vector<float> phases;
    // The phases cover a little more than two cycles, so wrapping is exercised on damaged lists as
    // well.
    for (int i = 0; i < 3000; ++i)
        phases.push_back (std::fmod ((float) i * 0.0007f, 1.0f));

    for (size_t l = 0; l < lists.size(); ++l)
        for (const auto v : render (lists[l], phases))
        {
            ASSERT_TRUE (std::isfinite (v)) << "list " << l;
            ASSERT_GE (v, 0.0f) << "list " << l;
            ASSERT_LE (v, 1.0f) << "list " << l;
        }
}

namespace
{
    // The unit reference is bound after the base class has created its records and before the
    // constructor body runs, so the body can already use it. Four beats at 120 bpm last 2 seconds,
    // which gives the 0.5 Hz.
    struct ShaperRig : ModulatorEngineRig
    {
        ShaperRig() : ModulatorEngineRig (ModSourceId::shaperFirst)
        {
            // One bar per cycle at 120 bpm: 0.5 Hz.
            gate->tempo = 120.0f;
            unit.tempoSync = true;
            unit.syncDivision.value = 7.0f;
        }

        // The engine runs once with the record's settings and is then reset, so that the cycle
        // starts at phase 0.
        void start()
        {
            process (1);
            engine->reset();
        }

        // Two points are needed: with a single one the phases would pass through instead of
        // holding the level.
        void setConstantShape (float level)
        {
            const std::vector<ShaperPoint> points{ { 0.0f, level, 0.0f }, { 0.0f, level, 0.5f } };
            unit.setPoints (points);
        }

        ShaperUnitRecord& unit = mod->shaperUnits[0];
        static constexpr int channel = ModSourceId::shaperFirst;
    };
} // namespace

TEST (NqShaperEngine, HandedOverShapesReachTheNextBlockWithoutAllocating)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    struct Case
    {
        float level;
        bool bipolar;
        float expected;
    };

    const Case cases[] = { { 0.7f, false, 0.7f }, { 0.2f, false, 0.2f }, { 1.0f, true, 0.5f }, { 0.0f, true, -0.5f }, { 0.5f, true, 0.0f } };

    ShaperRig rig;
    rig.start();
    std::size_t allocations = 0;

    for (const auto& c : cases)
    {
        rig.setConstantShape (c.level);
        rig.unit.bipolar = c.bipolar;

        // Counting starts after the shape is handed over, because building the vector of points
        // allocates. The count is read straight after process, before any assertion could add to
        // it.
        nqtest::ScopedAllocationCounter counter;
        rig.process (512);
        allocations += counter.getCount();

        // Checking from sample 0 shows that the new shape applies to the whole block, without a
        // crossfade from the previous one.
        for (int i = 0; i < 512; ++i)
            ASSERT_NEAR (rig.sample (rig.channel, i), c.expected * 0.9999999f, 1.0e-5f) << c.level << " " << i;
    }

    EXPECT_EQ (allocations, 0u);
}

TEST (NqShaperEngine, PlaysTheDrawnTriangleAndPublishesItsPosition)
{
    ShaperRig rig;
    rig.unit.setPoints (std::vector<ShaperPoint> (triangle.begin(), triangle.end()));
    rig.start();

    // 0.5 Hz at 48 kHz: a cycle of 96000 samples, blocks of 480 move it by 0.005.
    for (int block = 1; block <= 200; ++block)
    {
        rig.process (480);
        rig.engine->publishDisplayState();

        const auto position = (float) block * 0.005f;
        // Single-precision phase accumulation drifts by about 1e-6 per
        // block; the distance is taken around the cycle.
        const auto distance = std::abs (rig.unit.displayPosition.get() - std::fmod (position, 1.0f));
        // Block 200 ends exactly one cycle, where a tiny drift may publish 0.999 instead of 0.
        // Around the cycle that is a distance of 0.001.
        EXPECT_LT (std::min (distance, 1.0f - distance), 2.0e-3f) << block;

        // The last sample is the triangle at the published phase.
        const auto phase = rig.unit.displayPosition.get();
        // Using the published phase instead of the calculated position keeps the accumulated drift
        // out of this comparison.
        const auto expected = phase <= 0.5f ? 2.0f * phase : 2.0f - 2.0f * phase;
        EXPECT_NEAR (rig.sample (rig.channel, 479), expected * 0.9999999f, 1.0e-4f) << block;
    }
}

TEST (NqShaperEngine, PoweredOffLeavesASilentChannel)
{
    ShaperRig rig;
    rig.unit.power = false;
    // The old value makes the difference between writing zeros and not writing at all visible.
    rig.fillChannel (rig.channel, 0.7f);
    rig.process (256);

    for (int i = 0; i < 256; ++i)
        ASSERT_EQ (rig.sample (rig.channel, i), 0.0f);
}
