/*
 * Works out how fast the 16-step cycle runs and where in it the host position falls. A caller gets
 * a rate in cycles per second, with modulation from modulatedRate or without from restingRate, and
 * hands it to setRate or alignToPosition, which turn it into the phasor's increment per sample. No
 * state is kept here: it lives in the caller's Phasor, and stepOfPhase reads a step back from a
 * phase.
 */
#include "engine/modulators/StepCycleClock.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/TempoSyncRate.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/modulators/ModulatorRate.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float knobLow = 1.0e-7f;
    constexpr float knobHigh = 0.9999999f;

    float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }

    int divisionIndex (float division) noexcept
    {
        // Truncated like the stored knob; a damaged value reads as a division
        // outside the table, which the rate helpers answer with their default.
        return std::isfinite (division) && std::abs (division) < 1.0e6f ? static_cast<int> (division) : -1;
    }
} // namespace

float StepCycleClock::modulatedRate (const CurveTableSet& curves, const SharedFxCurveTables& slotTables,
                                     const juce::dsp::AudioBlock<float>& modulationBlock, const Settings& settings,
                                     const FxModSlot& freeRate, float tempo, int numSamples) noexcept
{
    // The finite check has to come first, since std::max would pass a NaN tempo through.
    const auto bpm = std::max (finiteOr (tempo, 120.0f), TempoSyncRate::minimumTempo);

    if (settings.sync)
    {
        // Modulation moves a synced rate in steps of 1/32 notes per second.
        const auto perUnit = bpm / 7.5f * 0.0625f;
        const auto m = evaluateModulationSlot (slotTables, modulationBlock, freeRate, numSamples,
                                               ModulationReadIndex::modulator, 2, 1);
        // A damaged division, read as -1, becomes division 0 here, while restingRate passes the -1
        // on.
        const auto division = std::clamp (divisionIndex (settings.division), 0, highestSyncDivision);
        const auto rate = getSyncedStepRate (division, std::max (settings.syncKind, 0), bpm) + m * perUnit;
        // Written so that a NaN rate fails the comparison and takes the lower limit.
        return rate > 0.001f ? std::min (rate, 20.0f) : 0.001f;
    }

    const auto m = evaluateModulationSlot (slotTables, modulationBlock, freeRate, numSamples,
                                           ModulationReadIndex::modulator, 2, 0);
    const auto t = ModulatorKnob::limit (finiteOr (settings.freeRateKnob, 0.0f) + 0.8f * m, knobLow, knobHigh);
    const auto stepsPerSecond = std::clamp (curves.get (freeStepRateTable) (t), 0.01f, 64.0f);
    // The curve gives steps, the phasor needs cycles: 64 steps per second are 4 cycles per second.
    return stepsPerSecond / (float) stepsPerCycle;
}

float StepCycleClock::restingRate (const CurveTableSet& curves, const Settings& settings, float tempo) noexcept
{
    const auto bpm = std::max (finiteOr (tempo, 120.0f), TempoSyncRate::minimumTempo);

    if (settings.sync)
        return getSyncedStepRate (divisionIndex (settings.division), std::max (settings.syncKind, 0), bpm);

    const auto t = ModulatorKnob::limit (settings.freeRateKnob, 0.0f, 1.0f);
    return curves.get (freeStepRateTable) (t) / (float) stepsPerCycle;
}

void StepCycleClock::setRate (Phasor& phasor, float cyclesPerSecond, float tempo) noexcept
{
    phasor.setTempo (finiteOr (tempo, 120.0f));
    const auto target = std::abs (cyclesPerSecond) * phasor.reciprocalSampleRate;

    if (target != phasor.increment.getTargetValue())
        phasor.increment.setTargetValue (target);
}

void StepCycleClock::alignToPosition (Phasor& phasor, const Settings& settings, bool recompute, bool realignFree,
                                      float restingCyclesPerSecond, float position) noexcept
{
    // Done before the phase is placed, since a free cycle is placed by the new target. A position
    // that is not finite still gets the new rate but leaves the phase alone.
    if (recompute)
    {
        const auto target = std::abs (restingCyclesPerSecond) * phasor.reciprocalSampleRate;

        if (target != phasor.increment.getTargetValue())
            phasor.increment.setTargetValue (target);
    }

    if (! std::isfinite (position))
        return;

    // With an increment of 1/96000 and 24000 samples per beat a beat is a quarter cycle, so
    // position 5 gives 1.25 cycles, phase 0.25 and step 4.
    if (settings.sync)
        phasor.phase = PhaseMath::wrapUnit (std::abs (position) * phasor.workingIncrement * phasor.samplesPerBeat);
    else if (realignFree && position >= 0.0f)
        phasor.phase = PhaseMath::wrapUnit (std::abs (position) * phasor.increment.getTargetValue()
                                            * phasor.samplesPerBeat);
}

int StepCycleClock::stepOfPhase (float phase) noexcept
{
    const auto scaled = phase > 0.0f ? phase * (float) stepsPerCycle : 0.0f;
    // Compared as a float before the cast, so a phase of 1 or more, even infinity, lands on step
    // 15 without an out-of-range conversion.
    return scaled < (float) (stepsPerCycle - 1) ? static_cast<int> (scaled) : stepsPerCycle - 1;
}
