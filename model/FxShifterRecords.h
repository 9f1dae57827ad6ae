// Parameter records of the pitch shifter and the frequency shifter.
#pragma once

#include "model/FxRecordHeader.h"

// See FxRecordHeader.h for how the records are filled.

struct PchShifterParams : FxRecordHeader
{
    FxModSlot tune; // semitone shift
    FxModSlot fine; // cent shift
    FxModSlot grainSize;
    FxModSlot mix;

    PchShifterParams() noexcept { fields().initialise (*this); }
    static FieldTable<PchShifterParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct FreqShifterParams : FxRecordHeader
{
    FxModSlot freq;
    FxModSlot fine;
    FxModSlot lrOffset;
    FxModSlot sideband; // balance between the lower and the upper sideband
    FxModSlot mix;

    FreqShifterParams() noexcept { fields().initialise (*this); }
    static FieldTable<FreqShifterParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};
