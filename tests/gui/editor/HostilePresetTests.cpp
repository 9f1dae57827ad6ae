/*
 * Feeds presets holding NaN, infinities and huge numbers through the editor's loaders and checks
 * what ends up in the processor's trees and parameters. The fixture opens an editor on a
 * processor, puts a few units into both racks and keeps a temporary folder for preset files. Two
 * tests go through a file on disk, a whole preset and a unit preset, while the others hand a
 * parsed tree straight to a unit. Expected values are exact.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/FX_UnitPanelBase.h"
#include "gui/editor/racks/Mod_UnitPanelBase.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "support/HeadlessJuce.h"

#include "../MenuWalk.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

// Every kind of preset is outside input: what it brings reaches the unit's
// tree as clean numbers, whichever loader takes it.
namespace
{
    struct HostilePresetFixture : public ::testing::Test
    {
        // Declared first because the references below are bound from it during member
        // initialisation.
        nqtest::EditorRig rig;
        NQVantorAudioProcessor& p = *rig.processor;
        Plugin_MainPanel& main = *rig.editor->getMainPanel();
        // Only picks an unused name; SetUp makes the folder.
        juce::File root = juce::File::createTempFile ("nq-hostilepresets");

        void SetUp() override
        {
            root.createDirectory();
            p.presetLocationMod = root.getFullPathName();
            // A failure here ends SetUp and skips the test body, but TearDown still runs and
            // removes the folder.
            ASSERT_TRUE (
                nqtest::runMessageLoopUntil ([this] { return main.getFxRack().getContent().getNumUnits() > 0; }, 3000));
            // The Haas unit, the step sequencer and the macros.
            p.fxMainTree.setProperty ("F_Z0_b0", "FX:10 360", nullptr);
            // Setting the order properties is not relied on to change the racks: the rebuilds
            // below read them, and the message loop then runs before a test looks for its units.
            p.modMainTree.setProperty ("M_Z0_b0", "MOD:250 410", nullptr);
            main.getFxRack().rebuildFromOrder();
            main.getModRack().rebuildFromOrder();
            nqtest::runMessageLoopFor (300);
        }

        void TearDown() override { root.deleteRecursively (false); }

        juce::File write (const juce::String& name, const juce::String& text)
        {
            auto file = root.getChildFile (name);
            EXPECT_TRUE (file.replaceWithText (text));
            return file;
        }

        // A property that is missing reads as 0.0, since a void var converts to that.
        static double number (const juce::ValueTree& tree, const juce::String& name)
        {
            return (double) tree.getProperty (juce::Identifier (name));
        }
    };
} // namespace

TEST_F (HostilePresetFixture, AWholePresetLoadsItsNumbersClean)
{
    auto state = p.createPresetXml();
    state.createNewChildElement ("fxmain")->setAttribute ("F_Z0_b0", "FX:10 280");
    state.getChildByName ("fxmain")->createNewChildElement ("F_G0_")->setAttribute ("F_G0_c0", "-nan");
    // The bad values go in as XML text after the state was written, so it is the loading side that
    // has to deal with them.
    state.getChildByName ("filtermain")->setAttribute ("A4_p0", "NAN");

    ASSERT_TRUE (rig.editor->loadPresetFile (write ("hostile.nqvntr", PluginStateXml::toPresetText (state))));

    // The float literal is widened to double because the comparison is exact: 0.8728 written as a
    // double is a slightly different number.
    EXPECT_EQ (number (p.fxMainTree.getChildWithName ("F_G0_"), "F_G0_c0"), (double) 0.8728f);
    EXPECT_EQ (number (p.filterMainTree, "A4_p0"), (double) 0.333333f);
}

TEST_F (HostilePresetFixture, AUnitPresetLoadsItsNumbersClean)
{
    auto* haas = main.getFxRack().getContent().findUnit (35);
    ASSERT_NE (haas, nullptr);
    const auto file = write ("hostile.fxhaas", "<Preset c0=\"nan\" c1=\"1e10\" c2=\"-inf\" c3=\"1e999\"/>");

    nqtest::walk (haas->buildUnitMenu()); // lists the folder, as opening the menu does
    // The index is valid only after the menu walk above has filled the unit's file list.
    const auto index = haas->getPresetFiles().indexOf (file.getFullPathName());
    ASSERT_GE (index, 0);
    haas->loadPresetAt (index);

    const auto unit = haas->getUnitTree();
    EXPECT_EQ (number (unit, "F_I1_c0"), 0.5);
    EXPECT_EQ (number (unit, "F_I1_c2"), 0.0);
    // 1e10 is finite but still expected as 0.0, while 1e999 below overflows a double.
    EXPECT_EQ (number (unit, "F_I1_c1"), 0.0);
    EXPECT_EQ (number (unit, "F_I1_c3"), 0.0);
}

TEST_F (HostilePresetFixture, StepSequencerAndMacroPresetsTakeOnlyCleanNumbers)
{
    auto* steps = main.findModUnit (24);
    auto* macros = main.findModUnit (40);
    ASSERT_NE (steps, nullptr);
    ASSERT_NE (macros, nullptr);

    steps->applyPresetTree (juce::ValueTree::fromXml ("<Preset l3=\"nan\" m2=\"-inf\" e0=\"1e30\"/>"));
    const auto stepUnit = steps->getUnitTree();
    EXPECT_EQ (number (stepUnit, "M_E0_l3"), 0.0);
    EXPECT_EQ (number (stepUnit, "M_E0_m2"), 0.0);
    // A finite number far out of range ends at 15 here, unlike the NaN and infinity above, which
    // end at 0.
    EXPECT_EQ (number (stepUnit, "M_E0_e0"), 15.0);

    // The macros' knob and button are host parameters, set through the widgets.
    const auto knob = p.parameterIds.indexOf ("M_H0_e0"), button = p.parameterIds.indexOf ("M_H1_f0");
    // Both start away from the values expected below (0.75 against 0.5, 1 against 0), so the
    // checks pass only if the preset really changes them.
    p.setParameterValue (knob, 0.75f);
    p.setParameterValue (button, 1.0f);
    macros->applyPresetTree (juce::ValueTree::fromXml ("<Preset m1_e0=\"NAN\" m2_f0=\"inf\"/>"));
    nqtest::runMessageLoopFor (50);

    EXPECT_EQ (p.getParameterValue (knob), 0.5f); // a fresh macro's knob
    EXPECT_EQ (p.getParameterValue (button), 0.0f);
}

TEST_F (HostilePresetFixture, AFilterSectionPresetReachesThePanelsClean)
{
    auto* filterUnit = main.getFxRack().getContent().findUnit (0);
    ASSERT_NE (filterUnit, nullptr);

    // The nested xover and bp3 elements carry the bad values, yet all four are looked up in the
    // one filter tree.
    filterUnit->applyPresetTree (juce::ValueTree::fromXml (
        "<Preset A0_e0=\"3\"><xover A4_p0=\"nan\" A4_q0=\"inf\"/><bp3 A2_w0=\"-nan\" A2_x0=\"1e999\"/></Preset>"));
    nqtest::runMessageLoopFor (100);

    EXPECT_EQ (number (p.filterMainTree, "A4_p0"), (double) 0.333333f);
    EXPECT_EQ (number (p.filterMainTree, "A4_q0"), (double) 0.666666f);
    // What a fresh section's tree holds.
    EXPECT_EQ (number (p.filterMainTree, "A2_w0"), (double) 0.1158f);
    EXPECT_EQ (number (p.filterMainTree, "A2_x0"), (double) 0.8843f);
}
