// Frequencies of tempo-synced note divisions.
#pragma once

// Division d (0..14) is a note of 2^(7 - d) bars of four beats: 0 = 128 bars,
// 7 = one bar, 11 = 1/16, 14 = 1/128. Kind 1 (triplet) multiplies the length
// by 0.666667, kind 2 (dotted) by 1.5, any other kind by 1, at every division.
struct TempoSyncRate
{
    static constexpr int numDivisions = 15;
    static constexpr float tripletFactor = 0.666667f; // as stored by the rate controls, not exactly 2/3
    static constexpr float dottedFactor = 1.5f;
    static constexpr float minimumTempo = 10.0f;

    // The length factor of a kind.
    static float kindFactor (int kind) noexcept;
};

// Frequency of one cycle per division at the tempo (bpm, taken as at least
// 10); 1 Hz for a division outside 0..14.
float getSyncedRateHz (int division, int kind, float bpm) noexcept;

// Rate in cycles per second of a 16-step cycle whose steps last one division
// each (the division's frequency / 16); 0.0625 for a division outside 0..14.
// The tempo is not limited: 0 bpm gives 0.
float getSyncedStepRate (int division, int kind, float bpm) noexcept;
