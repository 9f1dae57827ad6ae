// Parameter records of the pitch shifter and the frequency shifter.
#pragma once

#include "model/FxRecordHeader.h"

// See FxFilterRecords.h for how the records are filled.

struct PchShifterParams : FxRecordHeader
{
    FxModSlot tune { 0.0f };      // c: semitone shift
    FxModSlot fine { 0.5f };      // d: cent shift
    FxModSlot grainSize { 0.5f }; // e
    FxModSlot mix { 1.0f };       // f

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct FreqShifterParams : FxRecordHeader
{
    FxModSlot freq { 0.5f };     // c
    FxModSlot fine { 0.5f };     // d
    FxModSlot lrOffset { 0.0f }; // e
    FxModSlot sideband { 1.0f }; // g: balance between the lower and the upper sideband
    FxModSlot mix { 1.0f };      // f

    void applyProperty (const juce::String& name, float value) noexcept;
};
