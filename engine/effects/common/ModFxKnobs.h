// Knob-reading constants shared by the modulation-effect engines.
#pragma once

namespace ModFxKnobs
{
    // Tables of the effect curve set that shape a knob's modulation amounts.
    constexpr int sCurve = 0;       // 3x^2.3 - 2x^3.3: most knobs
    constexpr int cubicCurve = 1;   // x^3: rates
    constexpr int quarticCurve = 2; // x^4: delays and centres

    // The lowest reading of most knobs.
    constexpr float knobLow = 1.0e-5f;

    // 20 x 50^x Hz and 800 x 25^x Hz: the band-limiting high- and low-pass knobs.
    float highPassHz (float knob) noexcept;
    float lowPassHz (float knob) noexcept;

    // A stored choice (waveform, stage count, shape) held to 0 .. count - 1,
    // so a damaged state can never index past a table.
    int choice (int stored, int count) noexcept;

    // A float-stored index (a synced note length) truncated and held to
    // 0 .. count - 1; not a number reads 0.
    int truncatedChoice (float stored, int count) noexcept;
} // namespace ModFxKnobs
