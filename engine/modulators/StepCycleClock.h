// Rate and host alignment of the 16-step cycle shared by the step and gate sequencers.
#pragma once

#include "engine/CurveTables.h"
#include "model/FxModSlot.h"
#include "engine/dsp/Phasor.h"

#include <juce_dsp/juce_dsp.h>

// The sequencers run one phasor cycle per 16 steps. Free rates come from the
// step-rate curve (0.01..64 steps per second); synced rates step once per
// note division.
struct StepCycleClock
{
    static constexpr int stepsPerCycle = 16;
    static constexpr int freeStepRateTable = 2;
    static constexpr int highestSyncDivision = 13;

    struct Settings
    {
        bool sync = false;
        int syncKind = 0;
        float division = 0.0f;    // the division knob's value, an index
        float freeRateKnob = 0.0f;
    };

    // The rate fields of a sequencer's unit record.
    template <typename UnitRecord>
    static Settings settingsOf (const UnitRecord& r) noexcept
    {
        return { r.tempoSync.get(), r.syncKind.get(), r.syncDivision.value.get(), r.freeRate.value.get() };
    }

    // Cycles per second with the free-rate knob's modulation, read once per
    // block: synced 0.001..20, free 0.01..64 steps per second over 16.
    static float modulatedRate (const CurveTableSet& curves, const SharedFxCurveTables& slotTables,
                                const juce::dsp::AudioBlock<float>& modulationBlock, const Settings& settings,
                                const FxModSlot& freeRate, float tempo, int numSamples) noexcept;

    // The same without modulation, for aligning to the host position.
    static float restingRate (const CurveTableSet& curves, const Settings& settings, float tempo) noexcept;

    // Sets the phasor's tempo and heads its increment for the rate (a 5 ms ramp).
    static void setRate (Phasor& phasor, float cyclesPerSecond, float tempo) noexcept;

    // Puts the phase where the host position says. recompute: the increment
    // first heads for restingRate; realignFree: a free cycle is moved too
    // (a synced one always is, by the increment of the last block).
    static void alignToPosition (Phasor& phasor, const Settings& settings, bool recompute, bool realignFree,
                                 float restingCyclesPerSecond, float position) noexcept;

    // The step (0..15) of a cycle phase; below 0 or NaN reads step 0.
    static int stepOfPhase (float phase) noexcept;
};
