// The fields every rack unit carries besides its controls, defined once for the effects, the modulators and the racks.
#pragma once

#include "model/RecordFields.h"
#include "model/RelaxedAtomic.h"

#include <array>

// Every effect unit and every modulator begins with its control-sequencer
// track (the bare suffix "0": 0 none, 1 to 16) and its power switch ("a", on
// when fresh); the racks' own switch and track read the same rows. Each unit
// also keeps its panel's header: minimised ("z0") and the two header states
// ("z1", "b0"), which no record reads.
struct UnitHeaderRows
{
    static constexpr float maxTrack = 16.0f;

    static constexpr FieldSpec track{ '0', RowKind::number, 0.0f, maxTrack, 0.0f };
    static constexpr FieldSpec power{ 'a', RowKind::toggle, 0.0f, 1.0f, 1.0f };

    // The track row of a record whose track is the given field.
    template <typename Record, typename Owner>
    static constexpr auto trackRow (RelaxedAtomic<int> Owner::*field) noexcept
    {
        return Fields<Record>::number (track.letter, field, track.low, track.high, track.initial);
    }

    // The track and power rows of a record with these fields.
    template <typename Record, typename Owner>
    static constexpr auto rows (RelaxedAtomic<int> Owner::*trackField, RelaxedAtomic<bool> Owner::*powerField) noexcept
    {
        return std::array{ trackRow<Record> (trackField),
                           Fields<Record>::toggle (power.letter, powerField, power.initial > 0.5f) };
    }

    // The panel's header; a unit's own row of the same letter comes first.
    static constexpr FieldSpec panelRows[] = { { 'z', RowKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, 0 },
                                               { 'z', RowKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, 1 },
                                               { 'b', RowKind::toggle, 0.0f, 1.0f, 0.0f, 0.0f, 0 } };

    static const FieldSpec* panelRow (juce::juce_wchar letter, int digit) noexcept
    {
        for (const auto& row : panelRows)
            if (row.names (letter, digit))
                return &row;

        return nullptr;
    }

    // The rack's own rows under its prefix ("M_Z0_a0", "M_Z0_0"), of digit 0 only.
    static const FieldSpec* rackRow (juce::juce_wchar letter, int digit) noexcept
    {
        if (digit != 0)
            return nullptr;

        if (letter == power.letter)
            return &power;

        return letter == track.letter ? &track : nullptr;
    }
};
