// Parameter records of the three reverbs, which share their first part.
#pragma once

#include "model/FxRecordHeader.h"

// See FxFilterRecords.h for how the records are filled. The modulated and
// tremolo reverbs extend the base, so their engines can read the common part
// through a ReverbParamsBase reference.

struct ReverbParamsBase : FxRecordHeader
{
    FxModSlot preDelay { 0.0f };                // c
    FxModSlot hiDamp { 0.5f };                  // d
    FxModSlot gain { 0.5f };                    // e
    FxModSlot highPass { 0.0f };                // f
    FxModSlot lowPass { 1.0f };                 // g
    FxModSlot mix { 0.3f };                     // h
    FxModSlot decay { 0.35f };                  // i
    RelaxedAtomic<float> duckAmount { 0.0f };   // k: ducking is active while above 0
    RelaxedAtomic<float> duckRelease { 0.5f };  // l

    void applyProperty (const juce::String& name, float value) noexcept;

protected:
    // Stores a letter of the common part; false when the letter is not one of them.
    bool applyBaseProperty (juce::juce_wchar letter, const juce::String& name, float value) noexcept;
};

struct ReverbParams : ReverbParamsBase
{
};

struct ModVerbParams : ReverbParamsBase
{
    RelaxedAtomic<int> modPosition { 0 }; // m: 0 input, 1 tail
    FxModSlot modRate { 0.3f };           // n
    FxModSlot modDepth { 0.3f };          // o

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct TremVerbParams : ReverbParamsBase
{
    RelaxedAtomic<int> tremPosition { 0 }; // m: 0 before the reverb, 1 after it, any other value none
    RelaxedAtomic<bool> sync { false };    // q
    RelaxedAtomic<int> noteKind { 0 };     // r: 0 straight, 1 triplet, 2 dotted
    FxModSlot syncedRate { 4.0f };         // p: division index, 4/1 .. 1/64
    FxModSlot rate { 0.5f };               // n: free rate
    FxModSlot depth { 0.5f };              // o

    void applyProperty (const juce::String& name, float value) noexcept;
};
