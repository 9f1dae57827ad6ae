/*
 * Looks for layout faults in a running editor whose racks are as full as they can be. Order
 * strings naming the types are written into the processor's trees, the racks are rebuilt from
 * them, and the whole component tree is then walked for each filter model and each large editor
 * window, at two window scales. Changes reach the screen through the message loop, so each walk
 * comes after a wait and a check that the wanted state is shown. A second test asks the panel
 * factories for each type directly, without the racks.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "gui/editor/racks/ModUnitTypeTable.h"
#include "gui/editor/racks/Mod_FrameOnlyPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "gui/fxpanels/FxPanelFactory.h"
#include "gui/modpanels/ModPanelFactory.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../LayoutCheck.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    // Every effect type and every modulator kind in the racks at once, so
    // whatever panel the factories build for a type is laid out and walked.
    juce::String everyEffectType()
    {
        // An order string has one token per unit, (type + 1) * 10, so type 0 gives 10 and type 12
        // gives 130.
        juce::StringArray tokens;
        for (int type = 0; type < FxUnitTypeTable::numTypes; ++type)
            tokens.add (juce::String ((type + 1) * 10));
        return "FX:" + tokens.joinIntoString (" ");
    }

    // Uses the same tokens as the effects, so shaper type 28 gives 290. Type ids without a panel
    // are left out, which is why the test counts the kinds with hasPanel instead of expecting
    // numTypes units.
    juce::String everyModulatorKind()
    {
        juce::StringArray tokens;
        for (int type = 0; type < ModUnitTypeTable::numTypes; ++type)
            if (ModUnitTypeTable::hasPanel (type))
                tokens.add (juce::String ((type + 1) * 10));
        return "MOD:" + tokens.joinIntoString (" ");
    }

    // A shaper and a step sequencer: the kinds that open a large editor window.
    constexpr int shaperType = 28;
    constexpr int stepSeqType = 24;

    // Changes the model as a host would, through the parameter's normalised 0 to 1 value, and lets
    // the message loop run until the section follows. A timeout is not reported here, so the
    // caller must check the model shown.
    void showFilterModel (NQVantorAudioProcessor& p, Filter_MainPanel& section, int model)
    {
        auto* parameter = p.valueTreeState.getParameter ("A0_e0");
        parameter->setValueNotifyingHost (parameter->convertTo0to1 ((float) model));
        nqtest::runMessageLoopUntil ([&] { return section.getShownModel() == model; }, 2000);
    }
} // namespace

TEST (EditorLayout, EveryVisibleChildLiesInsideItsParentAndIsReadable)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    auto& main = *rig.editor->getMainPanel();
    auto& fxRack = main.getFxRack();
    auto& modRack = main.getModRack();

    // The rack must have built its content before an order is put into it.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return fxRack.getContent().getNumInsertButtons() > 0; }, 3000));
    // Writing the property only stores the order; the rebuild that follows turns it into units.
    p.fxMainTree.setProperty ("F_Z0_b0", everyEffectType(), nullptr);
    fxRack.rebuildFromOrder();
    p.modMainTree.setProperty ("M_Z0_b0", everyModulatorKind(), nullptr);
    modRack.rebuildFromOrder();
    nqtest::runMessageLoopFor (100);

    // Without these counts a rack that stayed partly empty would pass the walks below with panels
    // never looked at.
    ASSERT_EQ (fxRack.getContent().getNumUnits(), FxUnitTypeTable::numTypes);
    int kinds = 0;
    for (int type = 0; type < ModUnitTypeTable::numTypes; ++type)
        kinds += ModUnitTypeTable::hasPanel (type) ? 1 : 0;
    ASSERT_EQ (modRack.getContent().getNumUnits(), kinds);

    // The editor scales its content with a transform, so the bounds inside
    // it are those of scale 1 at every scale; the walk at 2 checks that the
    // scaled content still fits the window.
    for (const auto scale : { 1.0f, 2.0f })
    {
        rig.editor->setWindowScale (scale);

        for (int model = 0; model < Filter_MainPanel::numModels; ++model)
        {
            SCOPED_TRACE ("scale " + juce::String (scale) + ", filter model " + juce::String (model));
            showFilterModel (p, main.getFilterSection(), model);
            // Stops the test if the switch did not arrive, since the walk would otherwise check
            // the previous model again.
            ASSERT_EQ (main.getFilterSection().getShownModel(), model);

            const auto faults = nqtest::layoutFaults (*rig.editor);
            EXPECT_TRUE (faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString ("\n");
        }

        // The large editor windows, one at a time over the upper sections.
        auto& mods = modRack.getContent();
        // Each window comes with a way to open it and a way to tell that it is there, so one loop
        // serves all three. The units are looked up when a window opens, and the captured
        // references are used only within this pass.
        const struct
        {
            const char* name;
            std::function<void()> open;
            std::function<bool()> isOpen;
        } windows[] = {
            { "control sequencer", [&] { main.openTrigSeqEditor(); },
              [&] { return main.getTrigSeqEditor() != nullptr; } },
            { "shape editor", [&] { main.openShaperEditor (shaperType, mods.findUnit (shaperType)->getUnitTree()); },
              [&] { return main.getShaperEditor() != nullptr; } },
            { "step editor", [&] { main.openStepSeqEditor (stepSeqType, mods.findUnit (stepSeqType)->getUnitTree()); },
              [&] { return main.getStepSeqEditor() != nullptr; } },
        };
        // The lambdas above use the found units without a check, so both must exist before the
        // loop calls them.
        ASSERT_NE (mods.findUnit (shaperType), nullptr);
        ASSERT_NE (mods.findUnit (stepSeqType), nullptr);

        for (const auto& window : windows)
        {
            SCOPED_TRACE ("scale " + juce::String (scale) + ", " + window.name);
            window.open();
            ASSERT_TRUE (nqtest::runMessageLoopUntil (window.isOpen, 1000));
            // The window exists by now; a little more time lets pending layout work finish before
            // the walk.
            nqtest::runMessageLoopFor (50);

            const auto faults = nqtest::layoutFaults (*rig.editor);
            EXPECT_TRUE (faults.isEmpty()) << faults.size() << " faults:\n" << faults.joinIntoString ("\n");
        }
        // Closed before the next scale, so that its filter model walks start without a large
        // window.
        main.closeTrigSeqEditor();
        main.closeShaperEditor();
        main.closeStepSeqEditor();
        nqtest::runMessageLoopFor (50);
    }
}

// Every unit a musician can put into either rack shows a body of its own
// kind: none falls back to the bare frame.
TEST (EditorLayout, EveryUnitTypeHasABodyOfItsOwn)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;

    for (int type = 0; type < FxUnitTypeTable::numTypes; ++type)
    {
        // The factory is called directly and the panel is owned here, so each one is gone before
        // the next type is built.
        std::unique_ptr<FX_UnitPanelBase> panel (createFxUnitPanel (type, p.fxData));
        ASSERT_NE (panel, nullptr) << "effect type " << type;
        // The bare frame is a class of its own, so a successful cast means the type fell back to
        // it.
        EXPECT_EQ (dynamic_cast<FX_FrameOnlyPanel*> (panel.get()), nullptr) << "effect type " << type;
    }

    for (int type = 0; type < ModUnitTypeTable::numTypes; ++type)
    {
        std::unique_ptr<Mod_UnitPanelBase> panel (createModUnitPanel (type, &p.modData));
        // Table and factory must agree both ways: a type without a panel has to give null, and the
        // remaining checks do not apply to it.
        if (! ModUnitTypeTable::hasPanel (type))
        {
            EXPECT_EQ (panel, nullptr) << "modulator type " << type;
            continue;
        }
        ASSERT_NE (panel, nullptr) << "modulator type " << type;
        EXPECT_EQ (dynamic_cast<Mod_FrameOnlyPanel*> (panel.get()), nullptr) << "modulator type " << type;
    }
}
