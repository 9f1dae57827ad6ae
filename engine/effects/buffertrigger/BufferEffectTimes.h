// Tempo-synced lengths shared by the buffer effects (tape stop, reverse, repeat).
#pragma once

#include <algorithm>

namespace buffereffects
{
    // Length in seconds of note division 0..9 (1/128, 1/64 .. 1/1, 2/1, 4/1)
    // of the given kind (1 triplet, 2 dotted, else straight) at the tempo
    // whose inverse is given; 0 for a division outside 0..9.
    inline float noteSeconds (int division, int kind, float inverseTempo) noexcept
    {
        if (division < 0 || division > 9)
            return 0.0f;
        const auto beats = 1.875f * (float) (1 << division); // 1/128 note = 1.875 / bpm seconds
        const auto factor = kind == 1 ? 0.666667f : (kind == 2 ? 1.5f : 1.0f);
        return beats * factor * inverseTempo;
    }

    // The longest recording or stop time the buffers are used for at a
    // tempo: 720 / bpm seconds (three bars of 4/4), between 2 and 5 s.
    inline float maxTimeForTempo (float bpm) noexcept { return std::clamp (720.0f / std::max (bpm, 1.0f), 2.0f, 5.0f); }

    // What the buffers are sized for in prepare, whatever the tempo becomes.
    constexpr float worstCaseSeconds = 5.0f;
} // namespace buffereffects
