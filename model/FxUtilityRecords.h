// Parameter records of the utility effects: utility, Haas widener, bass mono and scope.
#pragma once

#include "model/FxRecordHeader.h"

// See FxRecordHeader.h for how the records are filled; the rows are in
// FxUtilityRecords.cpp.

struct UtilParams : FxRecordHeader
{
    FxModSlot gain;
    FxModSlot pan;
    FxModSlot width;

    UtilParams() noexcept { fields().initialise (*this); }
    static FieldTable<UtilParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct HaasParams : FxRecordHeader
{
    FxModSlot delay;

    HaasParams() noexcept { fields().initialise (*this); }
    static FieldTable<HaasParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct BassMonoParams : FxRecordHeader
{
    FxModSlot freq; // crossover below which the signal becomes mono
    FxModSlot bassGain;

    BassMonoParams() noexcept { fields().initialise (*this); }
    static FieldTable<BassMonoParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

// The scope follows no control-sequencer track, so its record has only the
// power flag before its own field; the panel's zoom stays in the tree.
struct ScopeParams
{
    RelaxedAtomic<bool> power;
    RelaxedAtomic<int> source; // source channel choice, limited by the engine

    // No track: the scope is not driven by the control sequencer.
    ScopeParams() noexcept { fields().initialise (*this); }
    static FieldTable<ScopeParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept
    {
        FxRecordHeader::storeField (*this, name, value);
    }
};
