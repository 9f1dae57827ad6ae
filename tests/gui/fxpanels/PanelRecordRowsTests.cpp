// Every effect panel's control table against its record's rows: a control
// and the field it edits are one fact, so the field exists and they agree on
// its kind, its range and where a fresh unit starts, unless the difference
// is listed below as kept on purpose. Where a fresh unit starts is what the
// panel's binding writes into it; the record's initial value is the same
// fact unless listed.
#include "gui/PanelRecordRows.h"
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/fxpanels/FxPanelKit.h"
#include "model/FxDataHandler.h"
#include "model/PropertyBinder.h"
#include "model/StoredPropertyQuery.h"

#include <gtest/gtest.h>

#include <functional>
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
        float fallback = 0.0f; // what a non-finite stored value gives
        bool integer = false;  // stored in an int member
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
                    view = { true, row->kind, row->low, row->high, row->initial, row->fallback,
                             row->template fills<RelaxedAtomic<int>>() };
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
        return row.kind == RowKind::number && row.integer ? "integer" : nqtest::rows::nameOf (row.kind);
    }

    // Every effect panel built from the kit, bound to a fresh unit as the
    // rack binds it.
    void forEachBoundKitPanel (const std::function<void (int type, FxKitPanel&)>& check)
    {
        juce::UndoManager undo;
        FxDataHandler data (&undo);
        PropertyBinder binder;
        binder.undoManager = &undo;

        for (int type = 1; type < FxDataHandler::numUnitTypes; ++type)
        {
            std::unique_ptr<FX_UnitPanelBase> panel (createFxUnitPanel (type, data));
            ASSERT_NE (panel, nullptr) << type;
            if (auto* kit = dynamic_cast<FxKitPanel*> (panel.get()))
            {
                juce::ValueTree fxMain ("fxmain");
                kit->bindToModel (fxMain, binder);
                check (type, *kit);
            }
        }
    }
} // namespace

TEST (PanelRecordRows, EveryEffectControlEditsAFieldOfItsKindRangeAndStart)
{
    const std::set<std::string> deliberate = {
        // The three-band EQ's six band values are plain boxes, and the
        // envelope trigger's shape and level plain numbers: the panel offers
        // no slots, the record keeps them modulatable and a state or unit
        // preset may still carry slots for them.
        "17 c0: number box edits a knob",
        "17 d0: number box edits a knob",
        "17 e0: number box edits a knob",
        "17 f0: number box edits a knob",
        "17 g0: number box edits a knob",
        "17 h0: number box edits a knob",
        "41 h0: number box edits a knob",
        "41 i0: number box edits a knob",
        // Synced times: the synced knob stops at "1/1" (tape stop) or "2/1"
        // (reverse, repeat); the record keeps every division the engine
        // names, up to "4/1".
        "38 d: range 0..6 against 0..8",
        "39 d: range 0..7 against 0..9",
        "40 d: range 0..7 against 0..9",
        // Mode rows: the record keeps any small mode index whose meaning the
        // engine defines, and the engine limits it to its own table.
        "11 i0: range 0..2 against 0..31",
        "15 f0: range 0..6 against 0..31",
        "20 i0: range 0..2 against 0..31",
        "21 h0: range 0..3 against 0..31",
        "22 f0: range 0..2 against 0..31",
        "32 m0: range 0..1 against 0..31",
        "33 m0: range 0..1 against 0..31",
        "37 c0: range 0..1 against 0..31",
        // The sweep waveform row's slider reaches one past its two buttons;
        // the engine picks one of two curves by the index, so the record
        // keeps it to those.
        "10 i0: range 0..2 against 0..1",
        "12 i0: range 0..2 against 0..1",
        // Where a fresh unit starts: binding writes every control's default
        // when the unit is added, so the unit starts where its panel puts
        // it; the record holds its own start only until then.
        "1 g: starts at 0.8616 against 1",
        "1 l: starts at 0.416667 against 0.5",
        "1 u: starts at 0.91 against 0.9",
        "2 g: starts at 0.8616 against 1",
        "2 l: starts at 0.416667 against 0.5",
        "2 u: starts at 0.91 against 0.9",
        "3 g: starts at 0.8616 against 1",
        "3 l: starts at 0.416667 against 0.5",
        "3 u: starts at 0.91 against 0.9",
        "4 g: starts at 0.8616 against 1",
        "4 l: starts at 0.416667 against 0.5",
        "4 u: starts at 0.91 against 0.9",
        "5 g: starts at 0.8616 against 1",
        "5 l: starts at 0.416667 against 0.5",
        "5 u: starts at 0.91 against 0.9",
        "6 g: starts at 0.8616 against 1",
        "6 l: starts at 0.416667 against 0.5",
        "6 q: starts at 0.905 against 0.5",
        "6 r: starts at 0.5 against 0",
        "6 u: starts at 0.91 against 0.9",
        "7 c: starts at 0.738 against 0.5",
        "7 d: starts at 0.25 against 0.5",
        "7 e: starts at 0.4 against 0.5",
        "7 h: starts at 1 against 0.5",
        "8 f: starts at 0.7 against 0.5",
        "8 h: starts at 1 against 0.5",
        "9 j0: starts at 0 against 0.1033",
        "9 k0: starts at 1 against 0.96731",
        "10 c: starts at 0.3 against 0.2",
        "10 d: starts at 0.5 against 0.25",
        "10 e: starts at 0.9 against 0.5",
        "10 f: starts at 0.7 against 0.6",
        "10 g: starts at 0 against 0.3",
        "10 h: starts at 1 against 0.5",
        "10 i0: starts at 1 against 0",
        "10 j0: starts at 0.2 against 0",
        "10 n: starts at 8 against 0",
        "11 n: starts at 8 against 0",
        "12 c: starts at 0.41 against 0.4",
        "12 e: starts at 0.8 against 0.5",
        "12 f: starts at 0.15 against 0.4",
        "12 g: starts at 0 against 0.1",
        "12 n: starts at 8 against 0",
        "13 d: starts at 0.3 against 0",
        "15 c: starts at 0.5 against 1",
        "15 d: starts at 0.5 against 0",
        "24 j0: starts at 0.1033 against 0",
        "24 k0: starts at 0.96731 against 1",
        "26 e: starts at 0.5 against 0",
        "30 c: starts at 0.84 against 0.96138",
        "30 e: starts at 0.7 against 0.5",
        "41 i0: starts at 0.5 against 1",
        "42 c: starts at 0.5 against 0.3",
        "42 e: starts at 1 against 0.5",
    };

    std::set<std::string> found;
    int checked = 0;

    forEachBoundKitPanel (
        [&] (int type, FxKitPanel& panel)
        {
            auto* kit = &panel;
            const auto unitTree = kit->getUnitTree();

            for (const auto& control : kit->getControls())
            {
                const auto row = rowOf (type, control.suffix[0]);
                ++checked;

                // A choice row keeps its value in a slider (a selector row's
                // hidden one, or a bar); one with a slot pair of its own (a morph
                // strip, a decay bar) is a knob drawn another way.
                auto kind = control.kind;
                auto range = control.range;
                auto* slider = dynamic_cast<juce::Slider*> (control.widget);
                if (auto* selector = dynamic_cast<SelectorRow*> (control.widget))
                    slider = &selector->getValueSlider();
                const auto stem = kit->getPrefix() + control.suffix.substring (0, 1);
                const bool ranged = kind == FxControl::Kind::choice && slider != nullptr;
                if (ranged)
                    range = { slider->getMinimum(), slider->getMaximum() };
                if (ranged && unitTree.hasProperty (stem + "1"))
                    kind = FxControl::Kind::modKnob;

                if (! row.found)
                {
                    found.insert (describe (type, control.suffix, "no field"));
                    continue;
                }

                if (! kindsAgree (kind, row))
                    found.insert (
                        describe (type, control.suffix, juce::String (nameOf (kind)) + " edits a " + nameOf (row)));

                if ((kind == FxControl::Kind::modKnob || kind == FxControl::Kind::numberBox || ranged) &&
                    ((float) range.start != row.low || (float) range.end != row.high))
                    found.insert (describe (type, control.suffix,
                                            "range " + juce::String (range.start) + ".." + juce::String (range.end) +
                                                " against " + juce::String (row.low) + ".." + juce::String (row.high)));

                // What binding wrote into the fresh unit is where the unit starts.
                const auto property =
                    kit->getPrefix() + (kind == FxControl::Kind::modKnob && control.suffix.length() == 1
                                            ? control.suffix + "0"
                                            : control.suffix);
                if (const auto written = (float) (double) unitTree[juce::Identifier (property)]; written != row.initial)
                    found.insert (
                        describe (type, control.suffix,
                                  "starts at " + juce::String (written) + " against " + juce::String (row.initial)));

                // A damaged stored value sounds like the fresh unit, never
                // like the record's own start: no exceptions.
                if (const auto written = (float) (double) unitTree[juce::Identifier (property)];
                    written != row.fallback)
                    ADD_FAILURE() << type << " " << control.suffix << ": fresh " << written << ", damaged gives "
                                  << row.fallback;
            }
        });

    EXPECT_GT (checked, 100);
    nqtest::rows::expectOnlyListed (found, deliberate);
}

// What the panels bind beside their control tables (trigger buttons and
// their slot pairs, the morph vowels, a display's own values): the same
// check, read from what binding writes into a fresh unit (see
// PanelRecordRows.h).
TEST (PanelRecordRows, EveryEffectPropertyBoundBesideTheControlTableIsAFieldOfItsKindRangeAndStart)
{
    const std::set<std::string> deliberate = {
        // The chorus's waveform and the pulse modulation's rectifier rows:
        // the record keeps any small mode index, the engine limits it.
        "7 i0: range 0..2 against 0..31",
        "24 i0: range 0..2 against 0..31",
        // Trigger buttons: the button writes 0 or 1 into the trigger knob's
        // value, and its slot pair modulates it (the effect fires while the
        // sum is at least one half).
        "38 e0: toggle edits a knob",
        "39 e0: toggle edits a knob",
        "40 e0: toggle edits a knob",
        "41 g0: toggle edits a knob",
    };

    std::set<std::string> found;
    int checked = 0;

    forEachBoundKitPanel (
        [&] (int type, FxKitPanel& panel)
        {
            const auto* kit = &panel;
            const auto bound = nqtest::probeTreeProperties ({ &panel }, kit->getUnitTree());

            for (const auto& property : bound)
            {
                const auto suffix = property.name.substring (kit->getPrefix().length());
                if (kit->findControl (suffix.substring (0, 1)) != nullptr || kit->findControl (suffix) != nullptr)
                    continue;

                const auto* field = FxDataHandler::findUnitField (type, property.name);
                if (nqtest::rows::isUnitHeader (StoredPropertyQuery::Area::effectRack, property.name, field))
                    continue;

                const auto record = nqtest::rows::sideOf (field);
                nqtest::rows::compare (std::to_string (type) + " " + suffix.toStdString(),
                                       nqtest::rows::panelSideOf (property, record, bound), record, found);
                ++checked;
            }
        });

    EXPECT_GT (checked, 50);
    nqtest::rows::expectOnlyListed (found, deliberate);
}

// Every property an effect panel writes, on binding and on its reset, comes
// back from a state or a unit preset: the load's cleaning drops none.
TEST (PanelRecordRows, EveryPropertyAnEffectPanelOrItsResetWritesLoadsBack)
{
    juce::UndoManager undo;
    FxDataHandler data (&undo);
    PropertyBinder binder;
    binder.undoManager = &undo;
    int checked = 0;

    for (int type = 1; type < FxDataHandler::numUnitTypes; ++type)
    {
        std::unique_ptr<FX_UnitPanelBase> panel (createFxUnitPanel (type, data));
        ASSERT_NE (panel, nullptr) << type;
        juce::ValueTree fxMain ("fxmain");
        panel->setSize (400, 300);
        panel->bindToModel (fxMain, binder);
        checked += nqtest::rows::expectRackLoadsBackWhole (fxMain, StoredPropertyQuery::Area::effectRack,
                                                           std::to_string (type) + " bound");
        panel->resetToDefaults();
        checked += nqtest::rows::expectRackLoadsBackWhole (fxMain, StoredPropertyQuery::Area::effectRack,
                                                           std::to_string (type) + " reset");
    }
    EXPECT_GT (checked, 1000);
}
