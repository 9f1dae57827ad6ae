// Table-driven checks for effect parameter records: every record type lists its
// fields (suffix, kind, initial value), and the same three checks run over each.
#pragma once

#include "model/FxModSlot.h"
#include "model/FxDataHandler.h"
#include "model/FxDataHandler.h"
#include "model/RelaxedAtomic.h"
#include "processor/NQVantorAudioProcessor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

enum class FieldKind
{
    track,   // bare suffix "0", int
    power,   // "a0", bool
    toggle,  // bool switch
    integer, // truncated toward zero
    real,    // stored unchanged
    slot,    // FxModSlot, digits 0..4
    display  // written by the engine only: no property may touch it
};

template <typename Record> struct RecordField
{
    juce::String suffix; // letter and digit ("f0"), "0" for the track, empty for display fields
    FieldKind kind;
    float initial;
    std::function<float (const Record&)> scalar;
    std::function<const FxModSlot&(const Record&)> slot;
    std::optional<std::pair<int, int>> intRange; // limits applied when the record is filled

    // The values a loaded state may leave in the field: low..high as the
    // unit's record and engine define them. Unset: 0..16 for the track, 0..1
    // for everything else; an integer field always names its range. An open
    // range is a mode index whose meaning the engine defines: low..high are
    // the values the panel writes, a stored value past them is the engine's
    // to read (it stays past the end it passed).
    std::optional<std::pair<float, float>> storedRange;
    bool openRange = false;

    RecordField clampedTo (int low, int high) const
    {
        auto copy = *this;
        copy.intRange = std::make_pair (low, high);
        return copy;
    }

    RecordField within (float low, float high) const
    {
        auto copy = *this;
        copy.storedRange = std::make_pair (low, high);
        return copy;
    }

    RecordField openChoice (int panelLow, int panelHigh) const
    {
        auto copy = within ((float) panelLow, (float) panelHigh);
        copy.openRange = true;
        return copy;
    }
};

// Each record type specialises this with its unit prefix, its name and its field list.
template <typename Record> struct RecordTable;

//==============================================================================
template <typename Record, typename T, typename Owner>
RecordField<Record> scalarField (const char* suffix, FieldKind kind, float initial, RelaxedAtomic<T> Owner::*member)
{
    return { suffix, kind, initial, [member] (const Record& r) { return static_cast<float> ((r.*member).get()); },
             {},     {} };
}

template <typename Record, typename Owner>
RecordField<Record> displayFlag (bool initial, std::atomic<bool> Owner::*member)
{
    return { {},
             FieldKind::display,
             initial ? 1.0f : 0.0f,
             [member] (const Record& r) { return (r.*member).load() ? 1.0f : 0.0f; },
             {},
             {} };
}

template <typename Record, typename Owner>
RecordField<Record> slotField (const char* letter, float initial, FxModSlot Owner::*member)
{
    return {
        letter, FieldKind::slot, initial, {}, [member] (const Record& r) -> const FxModSlot& { return r.*member; }, {}
    };
}

template <typename Record> std::vector<RecordField<Record>> withHeader (std::vector<RecordField<Record>> own)
{
    own.insert (own.begin(), { scalarField<Record> ("0", FieldKind::track, 0.0f, &Record::track),
                               scalarField<Record> ("a0", FieldKind::power, 1.0f, &Record::power) });
    return own;
}

//==============================================================================
namespace fxrecordtest
{
    template <typename Record>
    void appendValues (const RecordField<Record>& field, const Record& record, std::vector<float>& out)
    {
        if (field.kind != FieldKind::slot)
        {
            out.push_back (field.scalar (record));
            return;
        }

        const auto& s = field.slot (record);
        out.insert (out.end(), { s.value, s.amountA, s.amountB, static_cast<float> (s.rowA),
                                 static_cast<float> (s.rowB), s.enabled ? 1.0f : 0.0f });
    }

    // Every stored value of the record except those of the field at skipIndex.
    template <typename Record> std::vector<float> snapshot (const Record& record, int skipIndex = -1)
    {
        std::vector<float> values;
        const auto fields = RecordTable<Record>::fields();

        for (int i = 0; i < static_cast<int> (fields.size()); ++i)
            if (i != skipIndex)
                appendValues (fields[static_cast<size_t> (i)], record, values);

        return values;
    }

    inline juce::String letterOf (const juce::String& suffix)
    {
        return suffix.substring (0, 1);
    }

    // The handler's record of a record type.
    template <typename Record> const Record& recordIn (const FxDataHandler& h)
    {
        using H = FxDataHandler;
        static constexpr std::tuple members{
            &H::smpDlParams,       &H::grnDlParams,       &H::resoDlParams,     &H::modDlParams,
            &H::mTapDlParams,      &H::filterDlParams,    &H::chorusParams,     &H::triChorusParams,
            &H::vibratoParams,     &H::flangerParams,     &H::bbpFlangerParams, &H::phaserParams,
            &H::dualCombParams,    &H::trePanParams,      &H::biquadParams,     &H::ladderParams,
            &H::threeBandEqParams, &H::vowelParams,       &H::tiltEqParams,     &H::lofiParams,
            &H::clipperParams,     &H::odDistParams,      &H::wavefolderParams, &H::pulseModParams,
            &H::pchShifterParams,  &H::freqShifterParams, &H::compParams,       &H::gateParams,
            &H::envShaperParams,   &H::limiterParams,     &H::reverbParams,     &H::modVerbParams,
            &H::tremVerbParams,    &H::utilParams,        &H::haasParams,       &H::bassMonoParams,
            &H::scopeParams,       &H::tapeStopParams,    &H::reverseParams,    &H::repeatParams,
            &H::envTrigParams,     &H::ringModParams,
        };
        return h.*std::get<Record H::*> (members);
    }

    // The range a loaded state may leave in a field (see RecordField::storedRange).
    template <typename Record> std::pair<float, float> storedRangeOf (const RecordField<Record>& field)
    {
        if (field.storedRange.has_value())
            return *field.storedRange;
        return { 0.0f, field.kind == FieldKind::track ? 16.0f : 1.0f };
    }

    template <typename Record> float storedValueOf (const RecordField<Record>& field, const Record& record)
    {
        return field.kind == FieldKind::slot ? field.slot (record).value.get() : field.scalar (record);
    }

    template <typename Record> void apply (Record& record, const juce::String& suffix, float value)
    {
        record.applyProperty (juce::String (RecordTable<Record>::prefix) + suffix, value);
    }

    template <typename Record> void expectFieldTakesProbes (const RecordField<Record>& field, int fieldIndex)
    {
        Record record;
        const auto others = snapshot (record, fieldIndex);
        const auto& suffix = field.suffix;
        const auto read = [&] { return field.scalar (record); };

        switch (field.kind)
        {
        case FieldKind::track:
        case FieldKind::integer:
            for (const float probe : { 2.9f, -1.9f, 7.2f, 0.0f })
            {
                apply (record, suffix, probe);
                auto expected = static_cast<int> (probe);
                if (field.intRange.has_value())
                    expected = std::clamp (expected, field.intRange->first, field.intRange->second);
                EXPECT_EQ (read(), static_cast<float> (expected)) << suffix << " = " << probe;
            }
            break;

        case FieldKind::power:
        case FieldKind::toggle:
            for (const auto& [probe, expected] : std::initializer_list<std::pair<float, float>>{
                     { 1.0f, 1.0f }, { 0.5f, 0.0f }, { 0.51f, 1.0f }, { 0.0f, 0.0f } })
            {
                apply (record, suffix, probe);
                EXPECT_EQ (read(), expected) << suffix << " = " << probe;
            }
            break;

        case FieldKind::real:
            // No range test and no scaling: the engines map the stored value.
            for (const float probe : { 1.75f, -0.4f, 0.37f })
            {
                apply (record, suffix, probe);
                EXPECT_EQ (read(), probe) << suffix << " = " << probe;
            }
            break;

        case FieldKind::slot:
        {
            const auto letter = letterOf (suffix);
            apply (record, letter + "0", -3.25f);
            apply (record, letter + "1", 3.9f);
            apply (record, letter + "2", 0.25f);
            apply (record, letter + "3", 5.0f);
            apply (record, letter + "4", -0.5f);
            apply (record, letter + "7", 9.0f); // digits past 4 select no member

            const auto& s = field.slot (record);
            EXPECT_EQ (s.value, -3.25f) << suffix;
            EXPECT_EQ (s.rowA, 3) << suffix;
            EXPECT_EQ (s.amountA, 0.25f) << suffix;
            EXPECT_EQ (s.rowB, 5) << suffix;
            EXPECT_EQ (s.amountB, -0.5f) << suffix;
            EXPECT_TRUE (s.enabled) << suffix;
            break;
        }

        case FieldKind::display:
            return;
        }

        EXPECT_EQ (snapshot (record, fieldIndex), others) << suffix << " also changed another field";
    }

    inline std::vector<juce::String> suffixCharacters()
    {
        std::vector<juce::String> result;
        const juce::String all ("0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ");

        for (int i = 0; i < all.length(); ++i)
            result.push_back (all.substring (i, i + 1));

        return result;
    }
} // namespace fxrecordtest

//==============================================================================
template <typename Record> class FxRecordFields : public ::testing::Test
{
};

TYPED_TEST_SUITE_P (FxRecordFields);

TYPED_TEST_P (FxRecordFields, StartAtTheirInitialValues)
{
    const TypeParam record;

    for (const auto& field : RecordTable<TypeParam>::fields())
    {
        if (field.kind != FieldKind::slot)
        {
            EXPECT_EQ (field.scalar (record), field.initial) << "field " << field.suffix;
            continue;
        }

        const auto& s = field.slot (record);
        EXPECT_EQ (s.value, field.initial) << "slot " << field.suffix;
        EXPECT_EQ (s.amountA, 0.0f);
        EXPECT_EQ (s.amountB, 0.0f);
        EXPECT_EQ (s.rowA, 0);
        EXPECT_EQ (s.rowB, 0);
        EXPECT_FALSE (s.enabled);
    }
}

TYPED_TEST_P (FxRecordFields, EachPropertySetsOnlyItsOwnField)
{
    const auto fields = RecordTable<TypeParam>::fields();

    for (int i = 0; i < static_cast<int> (fields.size()); ++i)
        fxrecordtest::expectFieldTakesProbes (fields[static_cast<size_t> (i)], i);
}

// Every field of the record through the real state load (a host state, as a
// reopened project gives it to the processor) at both ends of its range,
// inside it and past both ends: a value in range arrives as it was saved, one
// past an end arrives at that end. An open mode index past the panel's values
// stays past them, for the engine to read.
TYPED_TEST_P (FxRecordFields, LoadedStatesKeepEveryValueInItsRangeAndHoldTheRestAtItsEnds)
{
    using namespace fxrecordtest;
    const juce::String prefix (RecordTable<TypeParam>::prefix);
    const auto fields = RecordTable<TypeParam>::fields();

    struct Probe
    {
        const char* name;
        float (*value) (float low, float high);
    };
    const Probe probes[] = {
        { "low end", [] (float low, float) { return low; } },
        { "high end", [] (float, float high) { return high; } },
        { "inside", [] (float low, float high) { return low + 0.375f * (high - low); } },
        { "below", [] (float low, float high) { return low - (high - low) - 1.5f; } },
        { "above", [] (float low, float high) { return high + (high - low) + 1.5f; } },
    };

    for (const auto& field : fields)
        if (field.kind == FieldKind::integer)
            ASSERT_TRUE (field.storedRange.has_value()) << field.suffix << ": an integer field names its range";

    NQVantorAudioProcessor saved, reopened;
    for (const auto& probe : probes)
    {
        auto unit = saved.fxMainTree.getOrCreateChildWithName (prefix, nullptr);
        for (const auto& field : fields)
        {
            if (field.kind == FieldKind::display)
                continue;
            const auto [low, high] = storedRangeOf (field);
            const auto suffix = field.kind == FieldKind::slot ? letterOf (field.suffix) + "0" : field.suffix;
            unit.setProperty (prefix + suffix, probe.value (low, high), nullptr);
        }

        juce::MemoryBlock chunk;
        saved.getStateInformation (chunk);
        reopened.setStateInformation (chunk.getData(), (int) chunk.getSize());
        const auto& record = recordIn<TypeParam> (reopened.fxData);

        for (const auto& field : fields)
        {
            if (field.kind == FieldKind::display)
                continue;

            const auto [low, high] = storedRangeOf (field);
            const auto sent = probe.value (low, high);
            const auto stored = storedValueOf (field, record);
            const auto context = prefix + field.suffix + " = " + juce::String (sent) + " (" + probe.name + " of " +
                                 juce::String (low) + " .. " + juce::String (high) + ")";

            switch (field.kind)
            {
            case FieldKind::power:
            case FieldKind::toggle:
                EXPECT_EQ (stored, std::clamp (sent, low, high) > 0.5f ? 1.0f : 0.0f) << context;
                break;

            case FieldKind::track:
            case FieldKind::integer:
            {
                const auto keep = [&] (int value) {
                    return field.intRange.has_value()
                               ? std::clamp (value, field.intRange->first, field.intRange->second)
                               : value;
                };
                if (field.openRange && sent < low)
                    EXPECT_LE (stored, low) << context;
                else if (field.openRange && sent > high)
                    EXPECT_GE (stored, (float) keep ((int) high)) << context;
                else
                    EXPECT_EQ (stored, (float) keep ((int) std::clamp (sent, low, high))) << context;
                break;
            }

            case FieldKind::real:
            case FieldKind::slot:
                EXPECT_EQ (stored, std::clamp (sent, low, high)) << context;
                break;

            case FieldKind::display:
                break;
            }
        }
    }
}

// Letters the unit does not list belong to the panel ("z0", "z1", "b0") or to
// other unit types, and names too short to hold a suffix carry nothing.
TYPED_TEST_P (FxRecordFields, UnlistedSuffixesChangeNothing)
{
    using namespace fxrecordtest;
    const auto fields = RecordTable<TypeParam>::fields();

    std::vector<juce::String> listed;
    for (const auto& field : fields)
        if (field.suffix.isNotEmpty())
            listed.push_back (letterOf (field.suffix));

    for (const float value : { 0.77f, 0.0f, 3.0f })
    {
        TypeParam record;
        const auto initial = snapshot (record);

        for (const auto& letter : suffixCharacters())
        {
            if (std::find (listed.begin(), listed.end(), letter) != listed.end())
                continue;

            for (const auto* digit : { "0", "1", "2", "3", "4" })
                apply (record, letter + digit, value);
        }

        for (const auto* damaged : { "", "F", "F_D0", "F_Z0_" })
            record.applyProperty (damaged, value);

        EXPECT_EQ (snapshot (record), initial) << "value " << value;
    }
}

// What a damaged state, preset or property change can carry reaches the record
// through the rack's limits: a non-finite value as what a fresh unit holds
// (the row's fallback, the field's initial value unless the panel starts a
// unit elsewhere),
// any other number inside a finite range, a source row past the table as no
// source, an amount at most full scale.
TYPED_TEST_P (FxRecordFields, DamagedValuesArriveFiniteAndInRange)
{
    using namespace fxrecordtest;
    const juce::String prefix (RecordTable<TypeParam>::prefix);
    const auto type = FxDataHandler::effectTypeOfProperty (prefix + "c0");
    ASSERT_GT (type, 0);

    const auto applyLimited = [&] (TypeParam& record, const juce::String& suffix, float value)
    {
        const auto name = prefix + suffix;
        record.applyProperty (name, FxDataHandler::limitUnitProperty (type, name, value));
    };

    constexpr float inf = std::numeric_limits<float>::infinity();
    const float nonFinite[] = { std::numeric_limits<float>::quiet_NaN(), inf, -inf };
    const float huge[] = { 1.0e10f, -1.0e10f, 7.49771e19f, -7.2e28f };

    for (const auto& field : RecordTable<TypeParam>::fields())
    {
        if (field.kind == FieldKind::display)
            continue;

        const auto letter = letterOf (field.suffix);
        const auto* row = FxDataHandler::findUnitField (type, prefix + letter + "0");
        const auto fresh = row != nullptr ? row->fallback : field.initial;

        if (field.kind != FieldKind::slot)
        {
            for (const auto value : nonFinite)
            {
                TypeParam record;
                applyLimited (record, letter + "5", 0.75f); // a first, ordinary value
                applyLimited (record, field.suffix, value);
                EXPECT_EQ (field.scalar (record), fresh) << field.suffix << " = " << value;
            }
            for (const auto value : huge)
            {
                TypeParam record;
                applyLimited (record, field.suffix, value);
                const auto stored = field.scalar (record);
                EXPECT_TRUE (std::isfinite (stored) && std::abs (stored) <= 72.0f) << field.suffix << " = " << value;
                EXPECT_EQ (value > 0 ? stored >= field.initial : stored <= field.initial, true)
                    << field.suffix << " = " << value << " stored " << stored;
            }
            continue;
        }

        for (const auto value : nonFinite)
        {
            TypeParam record;
            for (const auto* digit : { "0", "1", "2", "3", "4" })
                applyLimited (record, letter + digit, value);

            const auto& s = field.slot (record);
            EXPECT_EQ (s.value, fresh) << field.suffix << " = " << value;
            EXPECT_EQ (s.rowA, 0);
            EXPECT_EQ (s.rowB, 0);
            EXPECT_EQ (s.amountA, 0.0f);
            EXPECT_EQ (s.amountB, 0.0f);
            EXPECT_FALSE (s.enabled);
        }

        for (const auto value : huge)
        {
            TypeParam record;
            for (const auto* digit : { "0", "1", "2", "3", "4" })
                applyLimited (record, letter + digit, value);

            const auto& s = field.slot (record);
            EXPECT_TRUE (std::isfinite (s.value) && std::abs (s.value) <= 72.0f) << field.suffix << " = " << value;
            EXPECT_EQ (s.rowA, 0) << "a row past the source table names no source";
            EXPECT_EQ (s.rowB, 0);
            EXPECT_EQ (s.amountA, value > 0 ? 1.0f : -1.0f);
            EXPECT_EQ (s.amountB, value > 0 ? 1.0f : -1.0f);
        }

        // The last row of the source table still names a source.
        TypeParam record;
        applyLimited (record, letter + "1", 56.0f);
        applyLimited (record, letter + "3", 57.0f);
        EXPECT_EQ (field.slot (record).rowA, 56) << field.suffix;
        EXPECT_EQ (field.slot (record).rowB, 0) << field.suffix;
    }
}

REGISTER_TYPED_TEST_SUITE_P (FxRecordFields, StartAtTheirInitialValues, EachPropertySetsOnlyItsOwnField,
                             UnlistedSuffixesChangeNothing, DamagedValuesArriveFiniteAndInRange,
                             LoadedStatesKeepEveryValueInItsRangeAndHoldTheRestAtItsEnds);

// Names the instantiated tests after the record type.
struct FxRecordTypeNames
{
    template <typename Record> static std::string GetName (int) { return RecordTable<Record>::name; }
};
