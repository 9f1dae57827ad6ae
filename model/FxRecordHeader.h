// The fields that every effect parameter record begins with.
#pragma once

#include "model/FxModSlot.h"
#include "model/RecordFields.h"
#include "model/RelaxedAtomic.h"
#include "model/StoredName.h"
#include "model/UnitHeaderRows.h"

#include <juce_core/juce_core.h>

#include <array>

// Written by the rack's data handler on the message thread and read by the
// effect engine at the start of each block, so every plain field is a
// RelaxedAtomic; the slots are FxModSlot records.
//
// Each record lists its fields once, in a table its static fields() returns:
// the handler limits a property by the row of its field letter (StoredName)
// and stores it there, the constructor takes the rows' initial
// values. Letters a record does not list are the panel's own state and are
// ignored. Synced times and rates are a division index in a slot value plus
// a note kind (0 straight, 1 triplet, 2 dotted).
struct FxRecordHeader
{
    static constexpr float maxTrack = UnitHeaderRows::maxTrack;
    static constexpr int noteKinds = 3;

    RelaxedAtomic<int> track; // control-sequencer track: 0 none, 1..16
    RelaxedAtomic<bool> power;

    // The rows every record begins with: the track (bare suffix "0") and the
    // power switch ("a").
    template <typename Record> static constexpr auto headerRows() noexcept
    {
        return UnitHeaderRows::rows<Record> (&FxRecordHeader::track, &FxRecordHeader::power);
    }

    // Stores an already limited value in the field its name selects.
    template <typename Record> static void storeField (Record& record, const StoredName& name, float value) noexcept
    {
        Record::fields().store (record, name, value);
    }

    // The same for a name not read yet (an effect unit's "F_C0_c0").
    template <typename Record> static void storeField (Record& record, const juce::String& name, float value) noexcept
    {
        storeField (record, StoredName::read (StoredName::Area::effectRack, name), value);
    }
};
