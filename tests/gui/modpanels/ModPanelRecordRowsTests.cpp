// Every modulator panel against its record's rows (see PanelRecordRows.h):
// what a fresh unit's binding writes, and the widget that shows it, against
// the row ModDataHandler limits that property by.
#include "gui/PanelRecordRows.h"
#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_UnitPanelBase.h"
#include "gui/modpanels/ModPanelFactory.h"
#include "gui/modpanels/Mod_MacroPanel.h"
#include "gui/modpanels/shaper/Shaper_AdvancedPanel.h"
#include "gui/modpanels/stepseq/StepSeq_AdvancedPanel.h"
#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"
#include "model/StoredPropertyQuery.h"

#include "ModUnitFixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{
    // Compares every bound property that a record's row (or the unit
    // header) names; units of one kind share their panel, so the unit digit
    // is masked and a difference is one line per kind.
    int compareModProperties (const std::vector<nqtest::BoundProperty>& bound, std::set<std::string>& found)
    {
        int checked = 0;
        for (const auto& property : bound)
        {
            const auto* field = ModDataHandler::findField (property.name);
            if (nqtest::rows::isUnitHeader (StoredPropertyQuery::Area::modulationRack, property.name, field))
                continue;

            const auto record = nqtest::rows::sideOf (field);
            nqtest::rows::compare (property.name.replaceSection (3, 1, "#").toStdString(),
                                   nqtest::rows::panelSideOf (property, record, bound), record, found);
            ++checked;
        }
        return checked;
    }

    // Every modulator panel, bound to a fresh unit of its rack as the rack binds it.
    void forEachBoundModPanel (
        const std::function<void (int, Mod_UnitPanelBase&, juce::ValueTree&, ModDataHandler&, PropertyBinder&)>& check)
    {
        juce::UndoManager undo;
        ModDataHandler data (&undo);
        PropertyBinder binder;
        binder.undoManager = &undo;

        for (int type = 0; type < ModUnitTypeTable::numTypes; ++type)
        {
            std::unique_ptr<Mod_UnitPanelBase> panel (createModUnitPanel (type, &data));
            if (panel == nullptr)
                continue;

            juce::ValueTree modMain ("modmain");
            panel->setSize (400, 300);
            panel->bindToModel (modMain, binder);
            check (type, *panel, modMain, data, binder);
        }
    }

    // The editor windows of the step sequencer and the shaper, bound to a
    // fresh unit tree as their unit's panel opens them.
    template <typename Window>
    int compareWindow (int type, ModDataHandler& data, PropertyBinder& binder, const juce::String& prefix,
                       std::set<std::string>& found)
    {
        Window window (type, &data);
        window.setSize (600, 400);
        juce::ValueTree fresh (prefix);
        window.bindToModel (fresh, binder);
        return compareModProperties (nqtest::probeTreeProperties ({ &window }, fresh), found);
    }
} // namespace

TEST (PanelRecordRows, EveryModulatorControlEditsAFieldOfItsKindRangeAndStart)
{
    const std::set<std::string> deliberate = {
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

    std::set<std::string> found;
    int checked = 0;

    forEachBoundModPanel (
        [&] (int type, Mod_UnitPanelBase& panel, juce::ValueTree&, ModDataHandler& data, PropertyBinder& binder)
        {
            checked += compareModProperties (nqtest::probeTreeProperties ({ &panel }, panel.getUnitTree()), found);

            if (type >= 24 && type <= 27)
                checked += compareWindow<StepSeq_AdvancedPanel> (type, data, binder, panel.getPrefix(), found);
            if (type >= 28 && type <= 31)
                checked += compareWindow<Shaper_AdvancedPanel> (type, data, binder, panel.getPrefix(), found);
        });

    EXPECT_GT (checked, 300);
    nqtest::rows::expectOnlyListed (found, deliberate);
}

// The macro knobs and buttons are host parameters ("M_H0_e0", "M_H0_f0"),
// attached only inside an editor: each macro unit as the user inserts it.
using PanelRecordRowsInEditor = nqtest::ModUnitFixture;

TEST_F (PanelRecordRowsInEditor, EveryMacroHostControlEditsAFieldOfItsKindRangeAndStart)
{
    const std::set<std::string> deliberate = {
        // A fresh macro starts where its host parameter's default says: the
        // processor hands the parameter's value to the record when it starts
        // (checked below).
        "M_H#_e0: starts at 0.5 against 0",
        // The button writes 0 or 1 into a modulatable value whose slots the
        // unit shows beside it.
        "M_H#_f0: toggle edits a knob",
    };

    std::set<std::string> found;
    int checked = 0;

    for (int type : { 40, 41 })
    {
        auto& panel = insert<Mod_MacroPanel> (type);
        const auto first = type == 40 ? '0' : '4';
        auto bound = nqtest::probeParameters ({ &panel }, p.valueTreeState,
                                              [first] (const juce::String& id)
                                              { return id.startsWith ("M_H") && id[3] >= first && id[3] < first + 4; });
        ASSERT_EQ (bound.size(), 8u);

        // The knobs' slots live in the unit tree beside the host values.
        const auto tree = panel.getUnitTree();
        for (int i = 0; i < tree.getNumProperties(); ++i)
            if (const auto name = tree.getPropertyName (i).toString(); name.getLastCharacter() != '0')
                bound.push_back ({ name, tree[tree.getPropertyName (i)] });

        checked += compareModProperties (bound, found);
    }

    EXPECT_GT (checked, 16);
    nqtest::rows::expectOnlyListed (found, deliberate);
    for (int macro = 0; macro < 8; ++macro)
        EXPECT_EQ ((float) p.modData.macros[(size_t) macro].knob.value, 0.5f) << macro;
}

// Every property a modulator panel writes, on binding and on its reset,
// comes back from a state or a unit preset: the load's cleaning drops none.
TEST (PanelRecordRows, EveryPropertyAModulatorPanelOrItsResetWritesLoadsBack)
{
    int checked = 0;

    forEachBoundModPanel (
        [&] (int type, Mod_UnitPanelBase& panel, juce::ValueTree& modMain, ModDataHandler&, PropertyBinder&)
        {
            checked += nqtest::rows::expectRackLoadsBackWhole (modMain, StoredPropertyQuery::Area::modulationRack,
                                                               std::to_string (type) + " bound");
            panel.resetToDefaults();
            checked += nqtest::rows::expectRackLoadsBackWhole (modMain, StoredPropertyQuery::Area::modulationRack,
                                                               std::to_string (type) + " reset");
        });
    EXPECT_GT (checked, 300);
}
