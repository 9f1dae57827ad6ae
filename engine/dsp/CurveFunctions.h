// Curve helpers shared by the engines and their displays.
#pragma once

#include <juce_dsp/juce_dsp.h>

// A segment from (x1, y1) to (x2, y2) bent by curve (-1..1, clamped; NaN is
// straight). The input span is never below 1: callers scale positions by 1000.
float bipolarCurve (float x, float x1, float y1, float x2, float y2, float curve) noexcept;

// A 0..1 table applied symmetrically to signed values: 0 at 0, table(x) for
// positive x, -table(|x|) for negative x.
float lookupBipolar (const juce::dsp::LookupTableTransform<float>& table, float x) noexcept;

// The modulation-amount shaping of SharedFxCurveTables table 0 and table 1.
class SharedFxCurveTables;
float lookupBipolar (const SharedFxCurveTables& tables, float x) noexcept;
float lookupBipolarSecond (const SharedFxCurveTables& tables, float x) noexcept;

// The cubic Bezier easing from (0, 0) to (1, 1) with control points (p1x, p1y)
// and (p2x, p2y), solved for x by five Newton steps.
float cubicBezierEase (float x, float p1x, float p1y, float p2x, float p2y) noexcept;

// The six figures of the 2-D LFO: reads phase[i] and the bend value y[i],
// then writes x[i] and y[i] (x may be the phase buffer). A figure outside
// 0..5 leaves both buffers unchanged.
void renderTwodLfoShape (int figure, float* x, float* y, const float* phase, int numSamples) noexcept;
