// A panel's control and the record's row of the field it edits are one fact:
// the field exists, and they agree on its kind, its range and where it
// starts. The tests describe both sides in these terms and collect every
// disagreement as a line ("M_A0_j0: range 0..13 against 0..14"); a line is
// only accepted when the test lists it as kept on purpose, and a listed line
// that no longer occurs fails too, so the list never outlives its reason.
#pragma once

#include "model/RecordFields.h"
#include "model/StoredPropertyQuery.h"
#include "model/StoredTreeCleaning.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>
#include <string>

namespace nqtest::rows
{
    // What the panel makes of a control.
    struct PanelSide
    {
        enum class Kind
        {
            knob,   // a value slider with modulation slots of its own
            number, // a slider without slots (a number box, a bar, a selector row's value)
            toggle, // a button
            slot,   // a modulation slot property of a knob (digits 1 to 4)
            text,   // a name
            unseen  // a number written on binding; no widget the test can read shows it
        };

        Kind kind = Kind::unseen;
        double low = 0.0, high = 0.0;  // sliders only
        std::optional<double> written; // what binding writes into a fresh unit
    };

    // What the record's row says about the field; found false when no row names it.
    struct RecordSide
    {
        bool found = false;
        RowKind kind = RowKind::number;
        double low = 0.0, high = 0.0, initial = 0.0;
        double fallback = 0.0; // what a non-finite stored value gives
    };

    inline RecordSide sideOf (const FieldSpec* field)
    {
        if (field == nullptr)
            return {};
        return { true, field->kind, field->low, field->high, field->initial, field->fallback };
    }

    // A rack unit's header (minimise, its states) is a property of every unit
    // and no field of a record.
    inline bool isUnitHeader (StoredPropertyQuery::Area area, const juce::String& name, const FieldSpec* field)
    {
        return field == nullptr &&
               StoredPropertyQuery::query (area, name, 0.0).kind != StoredPropertyQuery::Answer::Kind::none;
    }

    inline const char* nameOf (PanelSide::Kind kind)
    {
        switch (kind)
        {
        case PanelSide::Kind::knob:
            return "knob";
        case PanelSide::Kind::number:
            return "number";
        case PanelSide::Kind::toggle:
            return "toggle";
        case PanelSide::Kind::slot:
            return "slot";
        case PanelSide::Kind::text:
            return "text";
        case PanelSide::Kind::unseen:
            return "unseen control";
        }
        return "?";
    }

    inline const char* nameOf (RowKind kind)
    {
        switch (kind)
        {
        case RowKind::toggle:
            return "toggle";
        case RowKind::choice:
            return "choice";
        case RowKind::tableIndex:
            return "table index";
        case RowKind::number:
            return "number";
        case RowKind::knob:
            return "knob";
        case RowKind::text:
            return "text";
        }
        return "?";
    }

    inline bool kindsAgree (PanelSide::Kind panel, const RecordSide& record)
    {
        switch (panel)
        {
        case PanelSide::Kind::knob:
        case PanelSide::Kind::slot:
            return record.kind == RowKind::knob;
        case PanelSide::Kind::number:
            return record.kind != RowKind::knob && record.kind != RowKind::text;
        case PanelSide::Kind::toggle:
            // A switch stores 0 or 1: a toggle row, or any number field of 0..1.
            return record.kind == RowKind::toggle || (record.kind != RowKind::knob && record.kind != RowKind::text &&
                                                      record.low == 0.0 && record.high == 1.0);
        case PanelSide::Kind::text:
            return record.kind == RowKind::text;
        case PanelSide::Kind::unseen:
            return record.kind != RowKind::text;
        }
        return false;
    }

    inline std::string number (double value)
    {
        return juce::String (value).toStdString();
    }

    // The ways the two sides disagree, each as a line under the control's name.
    inline void compare (const std::string& name, const PanelSide& panel, const RecordSide& record,
                         std::set<std::string>& found)
    {
        if (! record.found)
        {
            found.insert (name + ": no field");
            return;
        }

        if (! kindsAgree (panel.kind, record))
            found.insert (name + ": " + nameOf (panel.kind) + " edits a " + nameOf (record.kind));

        const bool ranged = panel.kind == PanelSide::Kind::knob || panel.kind == PanelSide::Kind::number;
        if (ranged && ((float) panel.low != (float) record.low || (float) panel.high != (float) record.high))
            found.insert (name + ": range " + number (panel.low) + ".." + number (panel.high) + " against " +
                          number (record.low) + ".." + number (record.high));

        // A slot starts empty whatever its knob's value; the row's initial
        // value is the knob's.
        if (panel.kind != PanelSide::Kind::slot && panel.written.has_value() &&
            (float) *panel.written != (float) record.initial)
            found.insert (name + ": starts at " + number (*panel.written) + " against " + number (record.initial));

        // A damaged stored value must sound like the fresh unit.
        if (panel.kind != PanelSide::Kind::slot && panel.written.has_value() && record.kind != RowKind::text &&
            (float) *panel.written != (float) record.fallback)
            found.insert (name + ": fresh " + number (*panel.written) + ", damaged gives " + number (record.fallback));
    }

    // A rack as the panels left it, loaded back through the load's cleaning:
    // every unit keeps every property, with the value it had (a clean value
    // stays as it is). Returns the number of properties checked.
    inline int expectRackLoadsBackWhole (const juce::ValueTree& rack, StoredPropertyQuery::Area area,
                                         const std::string& what)
    {
        const auto loaded = StoredTreeCleaning::cleanRack (rack, area);
        int checked = 0;
        for (const auto& unit : rack)
        {
            const auto back = loaded.getChildWithName (unit.getType());
            for (int i = 0; i < unit.getNumProperties(); ++i)
            {
                const auto name = unit.getPropertyName (i);
                EXPECT_TRUE (back.hasProperty (name)) << what << ": " << name.toString() << " dropped";
                EXPECT_EQ (back[name].toString(), unit[name].toString()) << what << ": " << name.toString();
                ++checked;
            }
        }
        return checked;
    }

    // Every disagreement found is listed, and every listed one still occurs.
    inline void expectOnlyListed (const std::set<std::string>& found, const std::set<std::string>& deliberate)
    {
        for (const auto& f : found)
            EXPECT_TRUE (deliberate.count (f) > 0) << f;
        for (const auto& d : deliberate)
            EXPECT_TRUE (found.count (d) > 0) << "no longer differs: " << d;
    }
} // namespace nqtest::rows

#include "gui/BoundPropertyProbe.h"

namespace nqtest::rows
{
    // The panel's side of a property a binding wrote. The record decides what
    // a name with digit 1 to 4 is: a slot of its knob, or an entry of a table
    // the digit addresses. A slider is a knob when the panel also bound one of
    // its slots.
    inline PanelSide panelSideOf (const BoundProperty& bound, const RecordSide& record,
                                  const std::vector<BoundProperty>& all)
    {
        PanelSide side;
        if (bound.written.isString())
        {
            side.kind = PanelSide::Kind::text;
            return side;
        }
        side.written = (double) bound.written;

        const auto digit = bound.name.getLastCharacter() - '0';
        if (record.found && record.kind == RowKind::knob && digit >= 1 && digit <= 4)
        {
            side.kind = PanelSide::Kind::slot;
            return side;
        }

        switch (bound.widget)
        {
        case BoundProperty::Widget::slider:
        {
            const auto stem = bound.name.dropLastCharacters (1);
            bool slots = false;
            for (const auto& other : all)
                slots = slots || (other.name.startsWith (stem) && other.name.length() == bound.name.length() &&
                                  other.name.getLastCharacter() >= '1' && other.name.getLastCharacter() <= '4');
            side.kind = slots && record.kind == RowKind::knob ? PanelSide::Kind::knob : PanelSide::Kind::number;
            side.low = bound.low;
            side.high = bound.high;
            break;
        }
        case BoundProperty::Widget::list:
            side.kind = PanelSide::Kind::number;
            side.low = bound.low;
            side.high = bound.high;
            break;
        case BoundProperty::Widget::button:
            side.kind = PanelSide::Kind::toggle;
            break;
        case BoundProperty::Widget::none:
            side.kind = PanelSide::Kind::unseen;
            break;
        }
        return side;
    }
} // namespace nqtest::rows
