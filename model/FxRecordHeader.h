// The fields that every effect parameter record begins with.
#pragma once

#include "model/FxModSlot.h"
#include "model/RecordFields.h"
#include "model/RelaxedAtomic.h"
#include "model/UnitPropertyScheme.h"

#include <juce_core/juce_core.h>

#include <array>

// Written by the rack's data handler on the message thread and read by the
// effect engine at the start of each block, so every plain field is a
// RelaxedAtomic; the slots are FxModSlot records.
//
// Each record lists its fields once, in a table its static fields() returns:
// the handler limits a property by the row of its suffix letter (character 5
// of the name) and stores it there, the constructor takes the rows' initial
// values. Letters a record does not list are the panel's own state and are
// ignored. Synced times and rates are a division index in a slot value plus
// a note kind (0 straight, 1 triplet, 2 dotted).
struct FxRecordHeader
{
    static constexpr float maxTrack = 16.0f;
    static constexpr int noteKinds = 3;

    RelaxedAtomic<int> track; // control-sequencer track: 0 none, 1..16
    RelaxedAtomic<bool> power;

    // The rows every record begins with: the track (bare suffix "0") and the
    // power switch ("a").
    template <typename Record> static constexpr auto headerRows() noexcept
    {
        using F = Fields<Record>;
        return std::array{ F::number ('0', &FxRecordHeader::track, 0.0f, maxTrack, 0.0f),
                           F::toggle ('a', &FxRecordHeader::power, true) };
    }

    // Stores an already limited value in the field its name's letter selects.
    template <typename Record> static void storeField (Record& record, const juce::String& name, float value) noexcept
    {
        Record::fields().store (record, UnitPropertyScheme::suffixLetter (name), name, value);
    }
};
