// The fields that every effect parameter record begins with.
#pragma once

#include "model/FxModSlot.h"
#include "model/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

// Written by the rack's data handler on the message thread and read by the
// effect engine at the start of each block, so every plain field is a
// RelaxedAtomic; the slots are FxModSlot records.
struct FxRecordHeader
{
    RelaxedAtomic<int> track { 0 };     // control-sequencer track: 0 none, 1..16
    RelaxedAtomic<bool> power { true };

protected:
    // Stores the track (bare suffix "0") or the power flag (suffix "a") and
    // returns true; any other suffix letter is left to the record.
    bool applyHeaderProperty (juce::juce_wchar suffixLetter, float value) noexcept;
};
