// Every effect panel's control table against its record's rows: a control
// and the field it edits are one fact, so the field exists and they agree on
// its kind and range, unless the difference is listed below as kept on
// purpose. Defaults are not compared: what a fresh unit and "Initialize"
// write is the panel's, the record only starts somewhere before the first
// property arrives.
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/FxPanelKit.h"
#include "model/FxDataHandler.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <type_traits>
#include <utility>

namespace
{
    struct RowView
    {
        bool found = false;
        RowKind kind = RowKind::number;
        float low = 0.0f, high = 0.0f, initial = 0.0f;
        bool integer = false; // stored in an int member
    };

    RowView rowOf (int type, juce::juce_wchar letter)
    {
        RowView view;
        FxDataHandler::visitRecord (
            type,
            [&] (auto member)
            {
                using Record = std::remove_reference_t<decltype (std::declval<FxDataHandler&>().*member)>;
                if (const auto* row = Record::fields().find (letter))
                    view = { true, row->kind, row->low, row->high, row->initial, row->index != nullptr };
            });
        return view;
    }

    bool kindsAgree (FxControl::Kind control, const RowView& row)
    {
        switch (control)
        {
        case FxControl::Kind::modKnob:
            return row.kind == RowKind::knob;
        case FxControl::Kind::toggle:
        case FxControl::Kind::syncToggle:
            return row.kind == RowKind::toggle || (row.integer && row.low == 0.0f && row.high == 1.0f);
        case FxControl::Kind::numberBox:
            return row.kind != RowKind::knob && row.kind != RowKind::text;
        case FxControl::Kind::choice:
            return row.kind == RowKind::choice || row.kind == RowKind::tableIndex || row.integer;
        }
        return false;
    }

    std::string describe (int type, const juce::String& suffix, const juce::String& what)
    {
        return std::to_string (type) + " " + suffix.toStdString() + ": " + what.toStdString();
    }

    const char* nameOf (FxControl::Kind kind)
    {
        switch (kind)
        {
        case FxControl::Kind::modKnob:
            return "knob";
        case FxControl::Kind::numberBox:
            return "number box";
        case FxControl::Kind::toggle:
            return "toggle";
        case FxControl::Kind::syncToggle:
            return "sync toggle";
        case FxControl::Kind::choice:
            return "choice";
        }
        return "?";
    }

    const char* nameOf (const RowView& row)
    {
        switch (row.kind)
        {
        case RowKind::toggle:
            return "toggle";
        case RowKind::choice:
            return "choice";
        case RowKind::tableIndex:
            return "table index";
        case RowKind::number:
            return row.integer ? "integer" : "number";
        case RowKind::knob:
            return "knob";
        case RowKind::text:
            return "text";
        }
        return "?";
    }
} // namespace

TEST (PanelRecordRows, EveryControlEditsAFieldOfItsKindAndRange)
{
    const std::set<std::string> deliberate = {
        // Plain boxes for fields the record keeps modulatable: the panel
        // offers no slots, a state or unit preset may still carry them.
        "17 c0: number box edits a knob",
        "17 d0: number box edits a knob",
        "17 e0: number box edits a knob",
        "17 f0: number box edits a knob",
        "17 g0: number box edits a knob",
        "17 h0: number box edits a knob",
        "41 h0: number box edits a knob",
        "41 i0: number box edits a knob",
        // Selector rows for a modulatable knob's value.
        "18 l0: choice edits a knob",
        "26 g0: choice edits a knob",
        "31 i0: choice edits a knob",
        "32 i0: choice edits a knob",
        "33 i0: choice edits a knob",
        // Synced times: the record keeps the wider stored range the engine
        // clamps, the panel offers the divisions it shows.
        "38 d: range 0..6 against 0..8",
        "39 d: range 0..7 against 0..9",
        "40 d: range 0..7 against 0..9",
    };

    juce::UndoManager undo;
    FxDataHandler data (&undo);
    std::set<std::string> found;
    int checked = 0;

    for (int type = 1; type < FxDataHandler::numUnitTypes; ++type)
    {
        std::unique_ptr<FX_UnitPanelBase> panel (createFxUnitPanel (type, data));
        ASSERT_NE (panel, nullptr) << type;
        auto* kit = dynamic_cast<FxKitPanel*> (panel.get());
        if (kit == nullptr)
            continue;

        for (const auto& control : kit->getControls())
        {
            const auto row = rowOf (type, control.suffix[0]);
            ++checked;

            if (! row.found)
            {
                found.insert (describe (type, control.suffix, "no field"));
                continue;
            }

            if (! kindsAgree (control.kind, row))
                found.insert (
                    describe (type, control.suffix, juce::String (nameOf (control.kind)) + " edits a " + nameOf (row)));

            if ((control.kind == FxControl::Kind::modKnob || control.kind == FxControl::Kind::numberBox) &&
                ((float) control.range.start != row.low || (float) control.range.end != row.high))
                found.insert (describe (type, control.suffix,
                                        "range " + juce::String (control.range.start) + ".." +
                                            juce::String (control.range.end) + " against " + juce::String (row.low) +
                                            ".." + juce::String (row.high)));
        }
    }

    EXPECT_GT (checked, 100);

    for (const auto& f : found)
        EXPECT_TRUE (deliberate.count (f) > 0) << f;
    for (const auto& d : deliberate)
        EXPECT_TRUE (found.count (d) > 0) << "no longer differs: " << d;
}
