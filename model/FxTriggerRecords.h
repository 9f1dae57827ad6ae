// Parameter records of the buffer and trigger effects: tape stop, reverse, repeat and triggered envelope.
#pragma once

#include "model/FxRecordHeader.h"

// See FxRecordHeader.h for how the records are filled. The "engaged" and
// trigger knobs are slots whose value the panel writes as a switch (0 or 1);
// the engines compare value plus modulation with 0.5.

struct TapeStopParams : FxRecordHeader
{
    RelaxedAtomic<bool> sync; // stop time from the synced time and the note kind instead of the free time
    FxModSlot time;
    FxModSlot syncedTime; // division index, 1/64 .. 4/1
    FxModSlot engaged;
    RelaxedAtomic<int> noteKind; // 0 straight, 1 triplet, 2 dotted

    TapeStopParams() noexcept { fields().initialise (*this); }
    static FieldTable<TapeStopParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

// Shared by the reverse and the repeat effect.
struct ReverseParams : FxRecordHeader
{
    RelaxedAtomic<bool> sync; // duration from the synced duration and the note kind instead of the free one
    FxModSlot duration;
    FxModSlot syncedDuration;    // division index, 1/128 .. 4/1
    RelaxedAtomic<int> noteKind; // 0 straight, 1 triplet, 2 dotted
    FxModSlot engaged;
    FxModSlot playSpeed;
    FxModSlot volume;
    FxModSlot mix;
    FxModSlot pan;
    RelaxedAtomic<float> lowPass;
    RelaxedAtomic<float> highPass;

    ReverseParams() noexcept { fields().initialise (*this); }
    static FieldTable<ReverseParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct RepeatParams : ReverseParams
{
};

struct EnvTrigParams : FxRecordHeader
{
    FxModSlot trigger;
    FxModSlot attack;
    FxModSlot hold;
    FxModSlot decay;
    FxModSlot mix;
    FxModSlot shape;
    FxModSlot level;

    EnvTrigParams() noexcept { fields().initialise (*this); }
    static FieldTable<EnvTrigParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};
