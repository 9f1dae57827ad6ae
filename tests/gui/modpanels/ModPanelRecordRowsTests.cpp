// Every modulator panel against its record's rows (see PanelRecordRows.h):
// what a fresh unit's binding writes, and the widget that shows it, against
// the row ModDataHandler limits that property by.
#include "gui/PanelRecordRows.h"
#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_UnitPanelBase.h"
#include "gui/modpanels/ModPanelFactory.h"
#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"
#include "model/StoredPropertyQuery.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

TEST (PanelRecordRows, EveryModulatorControlEditsAFieldOfItsKindRangeAndStart)
{
    const std::set<std::string> deliberate = {
        // The rate control names fourteen divisions, "128/1" to "1/64"; the
        // record keeps every division the rate helper plays, up to "1/128".
        "M_A#_j0: range 0..13 against 0..14",
        "M_B#_j0: range 0..13 against 0..14",
        "M_E#_j0: range 0..13 against 0..14",
        "M_F#_j0: range 0..13 against 0..14",
        "M_G#_j0: range 0..13 against 0..14",
        "M_I#_j0: range 0..13 against 0..14",
        // The step sequencer's, shaper's and gate sequencer's synced rate
        // shows the free rate's slots (one modulation for whichever rate is
        // in use); the record still reads slots of its own, which nothing
        // writes. The LFO, random and 2-D LFO rates keep their own slots.
        "M_E#_j0: number edits a knob",
        "M_F#_j0: number edits a knob",
        "M_I#_j0: number edits a knob",
        // The size box offers 2 to 16 steps; the engine plays any length
        // from 1, which a stored state may hold.
        "M_I#_c0: range 2..16 against 1..16",
        // The math unit's smooth and level are read without modulation: the
        // panel gives them no slots.
        "M_J#_h0: number edits a knob",
        "M_J#_l0: number edits a knob",
        // The level bars set 0..1; the engine scales a source by any amount
        // and clips the sum, so a stored negative amount (an inverted source)
        // is kept.
        "M_J#_i0: range 0..1 against -1..1",
        "M_J#_j0: range 0..1 against -1..1",
        "M_J#_k0: range 0..1 against -1..1",
    };

    juce::UndoManager undo;
    ModDataHandler data (&undo);
    PropertyBinder binder;
    binder.undoManager = &undo;
    std::set<std::string> found;
    int checked = 0;

    for (int type = 0; type < ModUnitTypeTable::numTypes; ++type)
    {
        std::unique_ptr<Mod_UnitPanelBase> panel (createModUnitPanel (type, &data));
        if (panel == nullptr)
            continue;

        juce::ValueTree modMain ("modmain");
        panel->setSize (400, 300);
        panel->bindToModel (modMain, binder);

        const auto bound = nqtest::probeTreeProperties ({ panel.get() }, panel->getUnitTree());
        for (const auto& property : bound)
        {
            // The unit header (minimise, its states) is no field of a record.
            const auto* field = ModDataHandler::findField (property.name);
            if (field == nullptr &&
                StoredPropertyQuery::query (StoredPropertyQuery::Area::modulationRack, property.name, 0.0).kind !=
                    StoredPropertyQuery::Answer::Kind::none)
                continue;

            // Units of one kind share their panel: one line per kind.
            auto name = property.name;
            name = name.replaceSection (3, 1, "#");

            const auto record = nqtest::rows::sideOf (field);
            nqtest::rows::compare (name.toStdString(), nqtest::rows::panelSideOf (property, record, bound), record,
                                   found);
            ++checked;
        }
    }

    EXPECT_GT (checked, 300);
    nqtest::rows::expectOnlyListed (found, deliberate);
}
