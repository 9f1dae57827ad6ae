// Decides when a feedback unit's tail has fallen far below hearing, so its owner can end it in exact zeros.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cstdint>

// A feedback loop left alone on silent input never ends: each pass shrinks
// its samples, but they fall toward float underflow (-180 dBFS and below
// after many seconds) instead of reaching 0, and hosts and the engine's own
// silence checks want true digital silence once a musician stops playing.
//
// The owner reports, once per block, whether what entered its memory and
// what came out of it stayed within the floor. Once both have for the
// unit's reach in a row (the longest time it can keep a sample before that
// sample shows at its output), everything it still holds came from samples
// below the floor, and the owner clears it (or opens its loop and silences
// its output, where clearing would cost too much in one block).
//
// The floor is 2^-24, -144.5 dBFS: half a step of a 24-bit output, so what
// is dropped rounds to 0 in a 24-bit file anyway and lies 48 dB under the
// step of a 16-bit one, far below what a listener can hear; the step the
// output takes when it is dropped is just as small, so it cannot click.
// Checking is two vectorised min/max passes per block, no work per sample.
class TailSilence
{
public:
    static constexpr float floor = 5.9604645e-8f; // 2^-24

    // A resonant filter at the edge of self-oscillation is a loop whose gain
    // rounds to 1: fed silence, it keeps whatever ring it holds, loud or far
    // under the floor, and only its level tells a tone the user hears from
    // rounding residue. Such a ring under -100 dBFS, with silence going in,
    // is ended; anything louder plays on.
    static constexpr float ringFloor = 1.0e-5f; // -100 dBFS

    // True when every sample of every channel lies within +-level.
    static bool isBelow (const juce::dsp::AudioBlock<const float>& block, float level = floor) noexcept
    {
        const auto n = static_cast<int> (block.getNumSamples());
        if (n == 0)
            return true;

        for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        {
            const auto range = juce::FloatVectorOperations::findMinAndMax (block.getChannelPointer (ch), n);
            if (! (range.getStart() >= -level && range.getEnd() <= level))
                return false;
        }
        return true;
    }

    // One block of numSamples: whether input and output stayed within the
    // floor, and the unit's reach in samples. True in the one block where the
    // quiet run first covers the reach: the owner drops its tail then.
    bool update (bool quiet, int numSamples, double reachSamples) noexcept
    {
        if (! quiet)
        {
            reset();
            return false;
        }

        quietSamples = std::min (quietSamples + static_cast<std::int64_t> (std::max (numSamples, 0)), longestCount);
        const auto endsNow = ! ended && static_cast<double> (quietSamples) >= reachSamples;
        ended = ended || endsNow;
        return endsNow;
    }

    // The tail has ended and nothing above the floor came in since.
    bool hasEnded() const noexcept { return ended; }

    void reset() noexcept
    {
        quietSamples = 0;
        ended = false;
    }

private:
    static constexpr std::int64_t longestCount = std::int64_t (1) << 40;
    std::int64_t quietSamples = 0;
    bool ended = false;
};
