// Parameter records of the dynamics effects: compressor, gate, envelope shaper and limiter.
#pragma once

#include "model/FxRecordHeader.h"

#include "shared/DynamicsMeter.h"

// See FxRecordHeader.h for how the records are filled.

struct CompParams : FxRecordHeader
{
    RelaxedAtomic<bool> autoMakeup;
    FxModSlot threshold;
    FxModSlot ratio;
    FxModSlot outGain;
    FxModSlot mix;
    RelaxedAtomic<float> attack;
    RelaxedAtomic<float> release;

    // The unit's meter: the engine publishes the input-level history and the
    // gain reduction without locks; the panel's timer drains them.
    DynamicsMeter meter;

    CompParams() noexcept { fields().initialise (*this); }
    static FieldTable<CompParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct GateParams : FxRecordHeader
{
    FxModSlot threshold;
    FxModSlot ratio;
    RelaxedAtomic<float> attack;
    RelaxedAtomic<float> release;

    DynamicsMeter meter; // level history and reduction, as for the compressor

    GateParams() noexcept { fields().initialise (*this); }
    static FieldTable<GateParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct EnvShaperParams : FxRecordHeader
{
    FxModSlot attack; // emphasis of transients
    FxModSlot sustain;
    FxModSlot mix;

    EnvShaperParams() noexcept { fields().initialise (*this); }
    static FieldTable<EnvShaperParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct LimiterParams : FxRecordHeader
{
    FxModSlot threshold;
    FxModSlot release;
    FxModSlot inGain;

    LimiterParams() noexcept { fields().initialise (*this); }
    static FieldTable<LimiterParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};
