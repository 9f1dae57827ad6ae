// Parameter records of the buffer and trigger effects: tape stop, reverse, repeat and triggered envelope.
#pragma once

#include "model/FxRecordHeader.h"

// See FxFilterRecords.h for how the records are filled. The "engaged" and
// trigger knobs are slots whose value the panel writes as a switch (0 or 1);
// the engines compare value plus modulation with 0.5.

struct TapeStopParams : FxRecordHeader
{
    RelaxedAtomic<bool> sync { false };  // f: stop time from d and g instead of c
    FxModSlot time { 0.5f };             // c
    FxModSlot syncedTime { 4.0f };       // d: division index, 1/64 .. 4/1
    FxModSlot engaged { 0.0f };          // e
    RelaxedAtomic<int> noteKind { 0 };   // g: 0 straight, 1 triplet, 2 dotted

    void applyProperty (const juce::String& name, float value) noexcept;
};

// Shared by the reverse and the repeat effect.
struct ReverseParams : FxRecordHeader
{
    RelaxedAtomic<bool> sync { false };     // f: duration from d and g instead of c
    FxModSlot duration { 0.4f };            // c
    FxModSlot syncedDuration { 2.0f };      // d: division index, 1/128 .. 4/1
    RelaxedAtomic<int> noteKind { 0 };      // g: 0 straight, 1 triplet, 2 dotted
    FxModSlot engaged { 0.0f };             // e
    FxModSlot playSpeed { 0.5f };           // h
    FxModSlot volume { 0.5f };              // i
    FxModSlot mix { 1.0f };                 // j
    FxModSlot pan { 0.5f };                 // m
    RelaxedAtomic<float> lowPass { 1.0f };  // k
    RelaxedAtomic<float> highPass { 0.0f }; // l

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct RepeatParams : ReverseParams
{
};

struct EnvTrigParams : FxRecordHeader
{
    FxModSlot trigger { 0.0f }; // g
    FxModSlot attack { 0.0f };  // c
    FxModSlot hold { 0.25f };   // d
    FxModSlot decay { 0.5f };   // e
    FxModSlot mix { 1.0f };     // f
    FxModSlot shape { 0.5f };   // h
    FxModSlot level { 1.0f };   // i

    void applyProperty (const juce::String& name, float value) noexcept;
};
