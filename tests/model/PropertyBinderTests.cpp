/*
 * Checks how buttons, sliders and labels are tied to properties of a juce::ValueTree, and how a
 * unit's properties are stored in a preset and applied back from one. The binder tests bind a
 * control to the Fixture's tree, change one side, and then compare the control, the tree and the
 * undo history. Between an edit and the comparison they call settle(), because a tree read
 * straight after the edit may still hold the old value. The preset tests work on plain trees and
 * XML, so they need no message loop.
 */
#include "model/PropertyBinder.h"
#include "model/UnitPresetTree.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace
{
    // The binder keeps a pointer to the undo manager, so undo is declared first and is destroyed
    // after the binder.
    struct Fixture
    {
        Fixture() { binder.undoManager = &undo; }
        juce::UndoManager undo;
        PropertyBinder binder;
        juce::ValueTree tree { "unit" };
    };

    // A juce::Value over a tree property updates the tree asynchronously.
    void settle() { juce::MessageManager::getInstance()->runDispatchLoopUntil (20); }
}

TEST (PropertyBinder, MissingPropertyGetsItsDefaultWithoutAnUndoStep)
{
    Fixture f;
    juce::ToggleButton button;
    // Undo is asked for here, yet filling in the missing default must leave the history empty: a
    // user could otherwise undo the mere opening of a panel.
    f.binder.bindButton (f.tree, "M_E0_c0", true, button, true);
    EXPECT_TRUE ((bool) f.tree.getProperty ("M_E0_c0"));
    EXPECT_TRUE (f.tree.getProperty ("M_E0_c0").isBool()) << "a toggle's default is stored as a bool";
    EXPECT_TRUE (button.getToggleState());
    EXPECT_FALSE (f.undo.canUndo());

    // An invalid tree is left alone.
    juce::ToggleButton other;
    f.binder.bindButton (juce::ValueTree(), "x", true, other, true);
    EXPECT_FALSE (other.getToggleState());
}

TEST (PropertyBinder, ButtonEditsAreRecordedOnlyWithUndo)
{
    // The edit must reach the tree either way; only the history differs. A new Fixture for each
    // pass keeps one pass's undo steps out of the other.
    for (const bool useUndo : { false, true })
    {
        Fixture f;
        juce::ToggleButton button;
        f.binder.bindButton (f.tree, "M_E0_c0", false, button, useUndo);
        button.setToggleState (true, juce::sendNotificationSync);
        settle();
        EXPECT_TRUE ((bool) f.tree.getProperty ("M_E0_c0"));
        EXPECT_EQ (f.undo.canUndo(), useUndo);
    }
}

TEST (PropertyBinder, SliderKeepsAnExistingValueAndReturnsToTheDefault)
{
    Fixture f;
    // Written without the undo manager, so the step found at the end can only come from the
    // slider.
    f.tree.setProperty ("F_B0_a0", 0.7, nullptr);
    juce::Slider slider;
    f.binder.bindSlider (f.tree, "F_B0_a0", 0.25f, { 0.0, 1.0 }, slider);
    EXPECT_DOUBLE_EQ (slider.getValue(), 0.7);
    EXPECT_DOUBLE_EQ ((double) f.tree.getProperty ("F_B0_a0"), 0.7);
    EXPECT_TRUE (slider.isDoubleClickReturnEnabled());
    EXPECT_DOUBLE_EQ (slider.getDoubleClickReturnValue(), 0.25);

    slider.setValue (slider.getDoubleClickReturnValue(), juce::sendNotificationSync);
    settle();
    EXPECT_DOUBLE_EQ ((double) f.tree.getProperty ("F_B0_a0"), 0.25);
    EXPECT_TRUE (f.undo.canUndo());
}

TEST (PropertyBinder, LabelShowsTheDefaultWithoutTellingItsListeners)
{
    struct Counter : juce::Label::Listener
    {
        void labelTextChanged (juce::Label*) override { ++count; }
        int count = 0;
    } counter;

    Fixture f;
    juce::Label label;
    label.addListener (&counter);
    f.binder.bindLabel (f.tree, "name", "Track 1", label);
    settle();
    EXPECT_EQ (label.getText(), "Track 1");
    EXPECT_EQ (f.tree.getProperty ("name").toString(), "Track 1");
    EXPECT_EQ (counter.count, 0);
    label.removeListener (&counter);
}

TEST (UnitPresetTree, StoresPropertiesUnderTheirSuffixThenTheName)
{
    juce::ValueTree unit ("M_E0_");
    unit.setProperty ("M_E0_c0", 1.0, nullptr);
    unit.setProperty ("M_E0_k2", 0.5, nullptr);
    // Without the prefix this name is just "0", and an XML name cannot start with a digit, so the
    // attribute is expected as "_0".
    unit.setProperty ("M_E0_0", 3, nullptr);

    const auto xml = createUnitPresetTree (unit, "Bouncy");
    ASSERT_TRUE (xml->hasTagName ("Preset"));
    // Order counts, since the loop compares by index: the unit's own order first, the preset's
    // name last.
    const juce::StringArray names { "c0", "k2", "_0", "presetname" };
    ASSERT_EQ (xml->getNumAttributes(), names.size());
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ (xml->getAttributeName (i), names[i]);
    EXPECT_EQ (xml->getStringAttribute ("k2"), "0.5");
    EXPECT_EQ (xml->getStringAttribute ("presetname"), "Bouncy");
}

TEST (UnitPresetTree, AppliesOnlyControlsTheUnitHasAndNeverTheReservedStates)
{
    juce::ValueTree unit ("M_A2_");
    unit.setProperty ("M_A2_c0", 0.0, nullptr);
    unit.setProperty ("M_A2_z0", false, nullptr);
    unit.setProperty ("M_A2_a0", true, nullptr);
    unit.setProperty ("M_A2_0", 4, nullptr);

    // Each value differs from the unit's, so a wrong write shows. Only c0 may pass: z0 and a0 are
    // reserved, _0 (9 against 4) must stay though the list lacks it, and the unit has no q7 or
    // presetname.
    juce::ValueTree preset ("Preset");
    preset.setProperty ("c0", 0.3, nullptr);
    preset.setProperty ("z0", true, nullptr);
    preset.setProperty ("a0", false, nullptr);
    preset.setProperty ("_0", 9, nullptr);
    preset.setProperty ("q7", 0.8, nullptr);
    preset.setProperty ("presetname", "Slow", nullptr);

    // A ValueTree is a handle to shared data; a plain copy would change along with the unit and
    // the comparisons would prove nothing.
    const auto before = unit.createCopy();
    applyUnitPresetTree (unit, "M_A2_", preset, { "a0", "b0", "z0", "z1" });

    EXPECT_DOUBLE_EQ ((double) unit.getProperty ("M_A2_c0"), 0.3);
    // An unchanged count shows that q7 and presetname were not added.
    EXPECT_EQ (unit.getNumProperties(), before.getNumProperties());
    for (const auto* kept : { "M_A2_z0", "M_A2_a0", "M_A2_0" })
        EXPECT_EQ (unit.getProperty (kept), before.getProperty (kept)) << kept;
}

// A slider that took a NaN would write it back, and since NaN never equals
// itself every turn would post the next update and add an undo step: a
// stored number that is not finite reads as the default, later ones are
// never taken, and nothing loops.
TEST (PropertyBinder, ControlsNeverTakeOrWriteANumberThatIsNotFinite)
{
    struct Counter : juce::ValueTree::Listener
    {
        int changes = 0;
        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier&) override { ++changes; }
    };

    for (const char* spelling : { "nan", "-nan", "NAN", "inf", "-inf", "1e999" })
    {
        Fixture f;
        f.tree.setProperty ("F_C0_c0", spelling, nullptr);
        f.tree.setProperty ("F_C0_i0", spelling, nullptr);
        juce::Slider slider;
        juce::ToggleButton button;
        f.binder.bindSlider (f.tree, "F_C0_c0", 0.4f, { 0.0, 1.0 }, slider);
        f.binder.bindButton (f.tree, "F_C0_i0", true, button, true);
        settle();

        // Compared with 0.4f widened to double, about 0.400000006, because the default is passed
        // as a float; a plain 0.4 would not be equal.
        EXPECT_EQ (slider.getValue(), (double) 0.4f) << spelling;
        EXPECT_EQ ((double) f.tree.getProperty ("F_C0_c0"), (double) 0.4f) << spelling;
        EXPECT_TRUE (button.getToggleState()) << spelling;
        EXPECT_FALSE (f.undo.canUndo()) << spelling;

        // A NaN the slider is handed is not written.
        slider.setValue (std::numeric_limits<double>::quiet_NaN(), juce::sendNotificationSync);
        settle();
        EXPECT_EQ ((double) f.tree.getProperty ("F_C0_c0"), (double) 0.4f) << spelling;

        // Written later by any road: the controls keep a finite value and
        // nothing is written back.
        Counter counter;
        f.tree.addListener (&counter);
        // This time the value goes in as a double instead of text, and without undo, so a step
        // found below would come from a control.
        f.tree.setProperty ("F_C0_c0", juce::var (spelling).toString().getDoubleValue(), nullptr);
        for (int i = 0; i < 5; ++i)
            settle();
        // The counter is destroyed before the fixture's tree, so it must be taken off the listener
        // list first.
        f.tree.removeListener (&counter);

        EXPECT_TRUE (std::isfinite (slider.getValue())) << spelling;
        // The write above is one change itself; the limit leaves room for one more, not for one on
        // every turn.
        EXPECT_LE (counter.changes, 2) << spelling;
        EXPECT_FALSE (f.undo.canUndo()) << spelling;
    }
}
