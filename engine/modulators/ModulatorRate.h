// Knob reading and the free or tempo-synced rate shared by the modulator engines.
#pragma once

#include "model/FxModSlot.h"

#include <juce_dsp/juce_dsp.h>

class CurveTableSet;
class SharedFxCurveTables;
class Phasor;

struct ModulatorKnob
{
    static constexpr float lowest = 1.0e-7f;
    static constexpr float highest = 0.9999999f;

    // v limited to lo..hi; NaN (a damaged state) reads lo.
    static float limit (float v, float lo, float hi) noexcept { return v > lo ? (v < hi ? v : hi) : lo; }

    // The knob's value plus its first source, read once per block at sample
    // min(numSamples - 1, 35), limited to lo..hi.
    static float read (const SharedFxCurveTables& tables, const juce::dsp::AudioBlock<float>& modulationBlock,
                       const FxModSlot& knob, int numSamples, float lo = lowest, float hi = highest) noexcept;

    // A stored index truncated toward zero and kept within lo..hi (NaN reads lo).
    static int index (float v, int lo, int hi) noexcept;
};

// A rate is either the free-rate knob through a 0.01 .. 20 Hz curve or a note
// division of the host tempo. Each knob's own modulation moves its rate; a
// unit whose synced knob has no slots of its own (syncedRate null) moves a
// synced rate with the free-rate knob's modulation.
struct ModulatorRate
{
    static constexpr float maxHz = 20.0f;
    static constexpr float minSyncedHz = 0.001f;
    static constexpr float minFreeHz = 0.01f;
    static constexpr int maxDivision = 13;

    struct Settings
    {
        bool sync = false;
        int kind = 0;              // 0 straight, 1 triplet, 2 dotted
        float division = 0.0f;     // the division knob's value, an index
        const FxModSlot* freeRate = nullptr;
        const FxModSlot* syncedRate = nullptr;
    };

    // The modulation slots of the rate in use.
    static const FxModSlot& slotInUse (const Settings& s) noexcept
    {
        return s.sync && s.syncedRate != nullptr ? *s.syncedRate : *s.freeRate;
    }

    // The rate fields of a unit record (tempoSync, syncKind, syncDivision, freeRate),
    // each knob with its own slots.
    template <typename UnitRecord>
    static Settings settingsOf (const UnitRecord& unit) noexcept
    {
        Settings s;
        s.sync = unit.tempoSync;
        s.kind = unit.syncKind;
        s.division = unit.syncDivision.value;
        s.freeRate = &unit.freeRate;
        s.syncedRate = &unit.syncDivision;
        return s;
    }

    // The host tempo as the modulators use it: at least 10 bpm, and finite.
    static float tempoOf (float hostTempo) noexcept;

    // Rate in Hz of this block, with the free-rate knob's modulation.
    static float modulatedHz (const CurveTableSet& curves, const SharedFxCurveTables& amountTables,
                              const juce::dsp::AudioBlock<float>& modulationBlock, const Settings& settings,
                              float tempo, int numSamples) noexcept;

    // Rate in Hz without modulation; the division is not limited to the
    // table (one outside it runs at 1 Hz) and the rate is not bounded.
    static float unmodulatedHz (const CurveTableSet& curves, const Settings& settings, float tempo) noexcept;

    // Sync flag, tempo and the increment target of a phasor; a changed target
    // is reached over the phasor's increment ramp.
    static void applyTo (Phasor& phasor, const Settings& settings, float tempo, float rateHz) noexcept;
};
