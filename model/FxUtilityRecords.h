// Parameter records of the utility effects: utility, Haas widener, bass mono and scope.
#pragma once

#include "model/FxRecordHeader.h"

// See FxFilterRecords.h for how the records are filled.

struct UtilParams : FxRecordHeader
{
    FxModSlot gain { 0.5f };  // c
    FxModSlot pan { 0.5f };   // d
    FxModSlot width { 0.5f }; // e

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct HaasParams : FxRecordHeader
{
    FxModSlot delay { 0.5f }; // c

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct BassMonoParams : FxRecordHeader
{
    FxModSlot freq { 0.5f };     // c: crossover below which the signal becomes mono
    FxModSlot bassGain { 0.5f }; // d

    void applyProperty (const juce::String& name, float value) noexcept;
};

// The scope follows no control-sequencer track, so its record has only the
// power flag before its own field; the panel's zoom stays in the tree.
struct ScopeParams
{
    RelaxedAtomic<bool> power { true };  // a
    RelaxedAtomic<int> source { 0 };     // c: source channel choice, limited by the engine

    void applyProperty (const juce::String& name, float value) noexcept;
};
