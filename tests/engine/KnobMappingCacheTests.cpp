/*
 * Checks a cache that wraps a mapping function and calls it again only when an input differs from
 * the previous call. Inputs count as equal by their bits, which matters for signed zeros and NaN.
 * The tests pass in a function that counts its runs and compare both results and counts.
 */
#include "engine/KnobMappingCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace
{
    struct Inputs
    {
        float knob;
        float rate;
        int division;
    };

    // A mapping whose result tells +0 from -0 and carries a NaN through.
    float mapping (float knob, float rate, int division) { return 1.0f / knob + rate * (float) division; }

    // With == a NaN would differ from itself and +0 would equal -0, so the bytes are compared
    // instead.
    bool sameBits (float a, float b) { return std::memcmp (&a, &b, sizeof (float)) == 0; }
} // namespace

// Every call returns what the mapping gives for its inputs; the mapping runs
// only when one of them changed since the last call.
TEST (KnobMappingCache, MapsAgainExactlyWhenAnInputChanged)
{
    struct Case
    {
        const char* what;
        std::vector<Inputs> calls;
        int expectedRuns;
    };

    const auto nan = std::numeric_limits<float>::quiet_NaN();
    // Only the latest inputs are remembered: 0.5, 0.25, 0.5 takes three runs. For the zeros the
    // mapping gives +infinity and then -infinity, so a wrong hit would show in the result.
    const Case cases[] = {
        { "the same inputs again", { { 0.5f, 48000.0f, 3 }, { 0.5f, 48000.0f, 3 }, { 0.5f, 48000.0f, 3 } }, 1 },
        { "the knob moves and comes back", { { 0.5f, 48000.0f, 3 }, { 0.25f, 48000.0f, 3 }, { 0.5f, 48000.0f, 3 } }, 3 },
        { "only the rate changes", { { 0.5f, 48000.0f, 3 }, { 0.5f, 96000.0f, 3 } }, 2 },
        { "only the division changes", { { 0.5f, 48000.0f, 3 }, { 0.5f, 48000.0f, 4 } }, 2 },
        { "+0 and -0 are different inputs", { { 0.0f, 1.0f, 1 }, { -0.0f, 1.0f, 1 }, { -0.0f, 1.0f, 1 } }, 2 },
        { "a NaN knob maps to NaN, then a number again", { { nan, 1.0f, 1 }, { nan, 1.0f, 1 }, { 2.0f, 1.0f, 1 } }, 2 },
        { "a knob creeping by one step", { { 0.5f, 1.0f, 1 }, { std::nextafter (0.5f, 1.0f), 1.0f, 1 } }, 2 },
    };

    for (const auto& c : cases)
    {
        // A new cache for each case, so its first call has to run the mapping.
        KnobMappingCache<3> cache;
        int runs = 0;
        const auto counted = [&runs] (float knob, float rate, int division)
        {
            ++runs;
            return mapping (knob, rate, division);
        };

        for (const auto& in : c.calls)
        {
            const auto result = cache (counted, in.knob, in.rate, in.division);
            EXPECT_TRUE (sameBits (result, mapping (in.knob, in.rate, in.division))) << c.what;
        }

        EXPECT_EQ (runs, c.expectedRuns) << c.what;
    }
}

TEST (KnobMappingCache, ForgetMapsAgainAndBoolKeysCount)
{
    KnobMappingCache<2> cache;
    int runs = 0;
    const auto counted = [&runs] (float knob, bool inverted)
    {
        ++runs;
        return inverted ? -knob : knob;
    };

    EXPECT_EQ (cache (counted, 0.5f, false), 0.5f);
    EXPECT_EQ (cache (counted, 0.5f, true), -0.5f);
    EXPECT_EQ (cache (counted, 0.5f, true), -0.5f);
    // The first call and the changed bool each ran the mapping. The repeat did not.
    EXPECT_EQ (runs, 2);

    // The inputs stay the same afterwards, so the third run can only come from forgetting.
    cache.forget();
    EXPECT_EQ (cache (counted, 0.5f, true), -0.5f);
    EXPECT_EQ (runs, 3);
}
