// Parameter records of the three reverbs, which share their first part.
#pragma once

#include "model/FxRecordHeader.h"

// See FxRecordHeader.h for how the records are filled. The modulated and
// tremolo reverbs extend the base, so their engines can read the common part
// through a ReverbParamsBase reference.

struct ReverbParamsBase : FxRecordHeader
{
    FxModSlot preDelay;
    FxModSlot hiDamp;
    FxModSlot gain;
    FxModSlot highPass;
    FxModSlot lowPass;
    FxModSlot mix;
    FxModSlot decay;
    RelaxedAtomic<float> duckAmount; // ducking is active while above 0
    RelaxedAtomic<float> duckRelease;

    ReverbParamsBase() noexcept { fields().initialise (*this); }
    static FieldTable<ReverbParamsBase> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct ReverbParams : ReverbParamsBase
{
};

struct ModVerbParams : ReverbParamsBase
{
    RelaxedAtomic<int> modPosition; // 0 input, 1 tail
    FxModSlot modRate;
    FxModSlot modDepth;

    ModVerbParams() noexcept { fields().initialise (*this); }
    static FieldTable<ModVerbParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct TremVerbParams : ReverbParamsBase
{
    RelaxedAtomic<int> tremPosition; // 0 before the reverb, 1 after it, any other value none
    RelaxedAtomic<bool> sync;
    RelaxedAtomic<int> noteKind; // 0 straight, 1 triplet, 2 dotted
    FxModSlot syncedRate;        // division index, 4/1 .. 1/64
    FxModSlot rate;              // free rate
    FxModSlot depth;

    TremVerbParams() noexcept { fields().initialise (*this); }
    static FieldTable<TremVerbParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};
