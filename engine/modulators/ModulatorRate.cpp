/*
 * Turns knob values and modulation into a rate in Hz for the modulators, then hands it to a phasor
 * as an increment. The rate comes either from a note division of the tempo or from a curve over
 * the free-rate knob. Modulation is added in Hz to a synced rate, but to the knob position ahead
 * of the curve for a free one.
 */
#include "engine/modulators/ModulatorRate.h"

#include "engine/CurveTables.h"
#include "engine/ModulationSlotEvaluation.h"
#include "shared/TempoSyncRate.h"
#include "engine/dsp/CurveFunctions.h"
#include "engine/dsp/Phasor.h"

#include <cmath>
#include <limits>

float ModulatorKnob::read (const SharedFxCurveTables& tables, const juce::dsp::AudioBlock<float>& modulationBlock,
                           const FxModSlot& knob, int numSamples, float lo, float hi) noexcept
{
    const auto modulation = evaluateModulationSlot (tables, modulationBlock, knob, numSamples,
                                                    ModulationReadIndex::modulator, 1, 0);
    // Limiting comes after the sum: with the default range, a knob at 0.9 plus 0.3 reads
    // 0.9999999.
    return limit (knob.value + modulation, lo, hi);
}

int ModulatorKnob::index (float v, int lo, int hi) noexcept
{
    // Limited before the conversion: a float beyond int's range has no int value.
    return static_cast<int> (limit (v, static_cast<float> (lo), static_cast<float> (hi)));
}

float ModulatorRate::tempoOf (float hostTempo) noexcept
{
    // An infinite tempo (a host double beyond float's range) would turn the
    // beat length into 0 and the synced rate into inf x 0.
    constexpr auto highest = std::numeric_limits<float>::max();
    // A NaN tempo fails the comparison and so gets the minimum too.
    return hostTempo > TempoSyncRate::minimumTempo ? std::min (hostTempo, highest) : TempoSyncRate::minimumTempo;
}

namespace
{
    float sourceModulation (const SharedFxCurveTables& tables, const juce::dsp::AudioBlock<float>& block,
                            const FxModSlot& slot, bool secondTable, int numSamples) noexcept
    {
        if (! slot.enabled)
            return 0.0f;

        // Each amount passes through a bipolar table before it scales its source; the synced rate
        // picks the second table, the free rate the first.
        const auto shape = [&] (float amount)
        { return secondTable ? lookupBipolarSecond (tables, amount) : lookupBipolar (tables, amount); };

        return combineModulation (block, slot.rowA, shape (slot.amountA), slot.rowB, shape (slot.amountB),
                                  numSamples, ModulationReadIndex::modulator);
    }
} // namespace

float ModulatorRate::modulatedHz (const CurveTableSet& curves, const SharedFxCurveTables& amountTables,
                                  const juce::dsp::AudioBlock<float>& modulationBlock, const Settings& s,
                                  float tempo, int numSamples) noexcept
{
    jassert (s.freeRate != nullptr);
    const auto& freeRate = *s.freeRate;

    if (s.sync)
    {
        // Modulation of a synced rate counts in 1/32 notes per second.
        const auto thirtySecondsHz = tempo / 7.5f;
        // At 120 bpm there are 120 / 7.5 = 16 thirty-second notes per second, so a modulation of
        // 0.25 adds 4 Hz.
        const auto m = sourceModulation (amountTables, modulationBlock, slotInUse (s), true, numSamples);
        const auto division = ModulatorKnob::index (s.division, 0, maxDivision);
        const auto rate = getSyncedRateHz (division, std::max (s.kind, 0), tempo) + m * thirtySecondsHz;
        // Negative modulation can pull the sum below zero, hence the small positive floor.
        return rate < minSyncedHz ? minSyncedHz : std::min (rate, maxHz);
    }

    const auto m = sourceModulation (amountTables, modulationBlock, freeRate, false, numSamples);
    // Modulation is scaled by 0.8 in knob units: a knob at 0.1 with modulation 0.5 reads the curve
    // at 0.5.
    const auto t = ModulatorKnob::limit (freeRate.value + 0.8f * m, ModulatorKnob::lowest, ModulatorKnob::highest);
    return juce::jlimit (minFreeHz, maxHz, curves[0].processSample (t));
}

float ModulatorRate::unmodulatedHz (const CurveTableSet& curves, const Settings& s, float tempo) noexcept
{
    if (s.sync)
    {
        // Kept one beyond the table on each side, where the rate reads 1 Hz.
        const auto division = ModulatorKnob::index (s.division, -1, TempoSyncRate::numDivisions);
        // A negative kind counts as 0, straight.
        return getSyncedRateHz (division, std::max (s.kind, 0), tempo);
    }

    // The free-rate slot is read only when sync is off, so here its pointer must not be null.
    const auto t = ModulatorKnob::limit (s.freeRate->value, 0.0f, 1.0f);
    return curves[0].processSample (t);
}

void ModulatorRate::applyTo (Phasor& phasor, const Settings& s, float tempo, float rateHz) noexcept
{
    phasor.sync = s.sync;
    phasor.setTempo (tempo);
    // Hz times the reciprocal sample rate is cycles per sample: 2 Hz at 48000 Hz is about
    // 0.0000417. The sign is dropped, so the target is not negative.
    phasor.increment.setTargetValue (std::abs (rateHz) * phasor.reciprocalSampleRate);
}
