// Small numeric helpers shared by the engines, their units and the value texts.
#pragma once

// e^y by the [4/4] Pade approximation: close to the library exponential for
// the small exponents of knob mappings (|y| up to about 3), and much cheaper.
float padeExp (float y) noexcept;

// (e^(x ln 20) - 1) / 19 with the Pade exponential: 0 at 0, 0.18274 at 0.5,
// 0.99896 at 1 (the approximation, not exactly 1). The curve of many time and
// rate knobs and of their value texts.
float expCurve20 (float x) noexcept;

// The step count of a linear ramp of the given length: floor(seconds x rate).
// A product that lands a rounding error below a whole number (0.008 x 48000)
// still gives that number; a negative or non-finite result gives 0.
int rampStepCount (double seconds, double sampleRate) noexcept;
