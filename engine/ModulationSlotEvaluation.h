// The per-block evaluation of a parameter's modulation assignment.
#pragma once

#include "model/FxModSlot.h"

#include <juce_dsp/juce_dsp.h>

class SharedFxCurveTables;

// Where in a block the engines read their knob modulation; a shorter block
// reads its last sample.
struct ModulationReadIndex
{
    static constexpr int effect = 128;   // effect and filter engines
    static constexpr int modulator = 35; // modulator engines
};

// One sample (at min(sampleIndex, numSamples - 1)) of up to two source
// channels scaled by their amounts, clamped to +-(1 - 2^-23). A row that is
// 0, outside 1..56 or beyond the block's channels, or a zero amount,
// contributes nothing; an empty block reads 0.
float combineModulation (const juce::dsp::AudioBlock<float>& modulationBlock, int rowA, float amountA, int rowB,
                         float amountB, int numSamples, int sampleIndex) noexcept;

// Evaluates a slot for the current block: kind 1 reads source A only, kind 2
// both; any other kind or a disabled slot gives 0. The amounts are first
// shaped (symmetrically for negative amounts) by a table of the effect curve
// set chosen by curveType: 0, 1, 2, 3 pick that table, 6 picks table 5, any
// other curveType table 0. The caller adds the result to slot.value and
// applies its own limits.
float evaluateModulationSlot (const SharedFxCurveTables& curveTables,
                              const juce::dsp::AudioBlock<float>& modulationBlock, const FxModSlot& slot,
                              int numSamples, int sampleIndex, int kind, int curveType) noexcept;
