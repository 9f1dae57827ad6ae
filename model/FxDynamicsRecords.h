// Parameter records of the dynamics effects: compressor, gate, envelope shaper and limiter.
#pragma once

#include "model/FxRecordHeader.h"

#include "shared/DynamicsMeter.h"

// See FxFilterRecords.h for how the records are filled.

struct CompParams : FxRecordHeader
{
    RelaxedAtomic<bool> autoMakeup { false }; // i
    FxModSlot threshold { 0.8728f };          // c
    FxModSlot ratio { 0.552f };               // d
    FxModSlot outGain { 0.5f };               // e
    FxModSlot mix { 1.0f };                   // f
    RelaxedAtomic<float> attack { 0.15f };    // g
    RelaxedAtomic<float> release { 0.43f };   // h

    // The unit's meter: the engine publishes the input-level history and the
    // gain reduction without locks; the panel's timer drains them.
    DynamicsMeter meter;

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct GateParams : FxRecordHeader
{
    FxModSlot threshold { 0.5f };           // c
    FxModSlot ratio { 0.5f };               // d
    RelaxedAtomic<float> attack { 0.03f };  // e
    RelaxedAtomic<float> release { 0.5f };  // f

    DynamicsMeter meter; // level history and reduction, as for the compressor

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct EnvShaperParams : FxRecordHeader
{
    FxModSlot attack { 0.5f };  // c: emphasis of transients
    FxModSlot sustain { 0.5f }; // d
    FxModSlot mix { 1.0f };     // e

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct LimiterParams : FxRecordHeader
{
    FxModSlot threshold { 0.96138f }; // c
    FxModSlot release { 0.5f };       // e
    FxModSlot inGain { 0.5f };        // d

    void applyProperty (const juce::String& name, float value) noexcept;
};
