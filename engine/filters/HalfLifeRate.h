// Knob-to-coefficient mapping of the filter models' cutoff smoothing.
#pragma once

// The one-pole coefficient that halves the distance to a target in a time
// set by the knob: T = 2e-6 + 7.8e-5 x (1 + x + ... + x^11) seconds, so
// 0.00008 s at the bottom and about 0.000938 s at the top, and the
// coefficient is ln 2 / max(0.1, T x rate). x is held to 1e-7 .. 0.999999.
// The result never exceeds 1: a larger step would overshoot the target and,
// at very low rates, swing further out every update instead of settling.
float halfLifeRateFromKnob (float x, float rate) noexcept;
