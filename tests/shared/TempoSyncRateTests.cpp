/*
 * Checks two tempo conversions: getSyncedRateHz turns a division, a kind and a tempo into cycles
 * per second, and getSyncedStepRate gives the rate of a 16-step cycle from the same arguments. Two
 * tables pin single values and edge inputs, and a sweep over the divisions pins the ratios between
 * them.
 */
#include "shared/TempoSyncRate.h"

#include <gtest/gtest.h>

#include <cmath>

TEST (TempoSyncRate, SyncedRateHzTable)
{
    struct Case
    {
        int division;
        int kind;
        float bpm;
        float expectedHz;
    };

    // Straight rows with a valid division follow bpm / 240 * 2^(division - 7): division 11 at 120
    // bpm gives 0.5 * 16 = 8 Hz. Dotted divides that by 1.5, giving 5.33333.
    const Case cases[] = {
        { 7, 0, 120.0f, 0.5f },         // one bar at 120 bpm lasts 2 s
        { 11, 0, 120.0f, 8.0f },        // sixteenths
        { 11, 1, 120.0f, 11.99999f },   // triplet factor 0.666667, not exactly 2/3
        { 11, 2, 120.0f, 5.33333f },    // dotted
        { 0, 0, 120.0f, 0.00390625f },  // 128 bars
        { 14, 0, 120.0f, 64.0f },       // 1/128
        { 9, 1, 120.0f, 2.99999f },     //
        { 9, 2, 120.0f, 1.33333f },     //
        { 9, 7, 120.0f, 2.0f },         // unknown kinds are straight
        { 9, -1, 120.0f, 2.0f },        //
        { 7, 0, 90.0f, 0.375f },        //
        { 7, 0, 5.0f, 10.0f / 240.0f }, // slower than 10 bpm runs at 10
        { 7, 0, 0.0f, 10.0f / 240.0f }, //
        { 7, 0, std::nanf (""), 10.0f / 240.0f },
        { 7, 0, 999.0f, 999.0f / 240.0f }, // no upper limit
        { 15, 0, 120.0f, 1.0f },           // outside the divisions
        { -1, 0, 120.0f, 1.0f },           //
    };

    for (const auto& c : cases)
        EXPECT_NEAR (getSyncedRateHz (c.division, c.kind, c.bpm), c.expectedHz, c.expectedHz * 1.0e-5f)
            << "division " << c.division << " kind " << c.kind << " bpm " << c.bpm;
}

TEST (TempoSyncRate, KindsScaleEveryDivisionAlikeAndDivisionsDoubleTheRate)
{
    for (int d = 0; d < TempoSyncRate::numDivisions; ++d)
    {
        const auto straight = getSyncedRateHz (d, 0, 133.0f);
        EXPECT_NEAR (getSyncedRateHz (d, 1, 133.0f) / straight, 1.0f / 0.666667f, 1.0e-5f) << d;
        EXPECT_NEAR (getSyncedRateHz (d, 2, 133.0f) / straight, 1.0f / 1.5f, 1.0e-5f) << d;

        // Division 0 has no slower neighbour: d - 1 would be -1, which yields the fixed 1 Hz of an
        // out-of-range division.
        if (d > 0)
            EXPECT_NEAR (straight / getSyncedRateHz (d - 1, 0, 133.0f), 2.0f, 1.0e-5f) << d;

        // A 16-step cycle of this division.
        EXPECT_NEAR (getSyncedStepRate (d, 2, 133.0f), getSyncedRateHz (d, 2, 133.0f) / 16.0f, straight * 1.0e-6f) << d;
    }
}

TEST (TempoSyncRate, SyncedStepRateTable)
{
    struct Case
    {
        int division;
        int kind;
        float bpm;
        float expected;
    };

    // Out-of-range divisions give 1 Hz / 16 = 0.0625 whatever the kind: the dotted row is not
    // divided by 1.5.
    const Case cases[] = {
        { 11, 0, 120.0f, 0.5f },               // sixteen sixteenths last 2 s
        { 7, 0, 120.0f, 0.03125f },            //
        { 11, 1, 120.0f, 0.7499994f },         //
        { 7, 0, 5.0f, 5.0f / 240.0f / 16.0f }, // no lower tempo limit here
        { 11, 0, 0.0f, 0.0f },                 // a stopped tempo stops the cycle
        { 15, 0, 120.0f, 0.0625f },            //
        { -1, 2, 120.0f, 0.0625f },            //
    };

    // The added 1.0e-12 keeps the tolerance above zero for the row that expects 0.
    for (const auto& c : cases)
        EXPECT_NEAR (getSyncedStepRate (c.division, c.kind, c.bpm), c.expected, c.expected * 1.0e-5f + 1.0e-12f)
            << "division " << c.division << " kind " << c.kind << " bpm " << c.bpm;
}
