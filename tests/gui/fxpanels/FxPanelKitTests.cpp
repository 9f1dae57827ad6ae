/*
 * Builds a small panel from the kit's control table and runs it against a real ValueTree. Binding
 * creates or adopts the unit's node, F_C5_, below the main tree, and each property name there is
 * that prefix plus a suffix from the table. The tests then change the tree or click a widget and
 * read the result on the other side. Power greying, the sync swap and clicks arrive in later turns
 * of the message loop, so they are waited for, while checks made just before a wait prove that the
 * change is deferred.
 */
#include "gui/fxpanels/FxPanelKit.h"
#include "gui/fxpanels/FxUnitValueTexts.h"
#include "model/FxDataHandler.h"
#include "model/PropertyBinder.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    // A panel built only from the kit: a rate knob with its synced twin, a
    // bipolar knob, a number box, a toggle, the sync block and a mode column.
    class HarnessPanel : public FxKitPanel
    {
    public:
        // The order matters: the table has to be filled before setUpControls styles what it lists,
        // and the tempo sync is attached last, to widgets that are already set up.
        explicit HarnessPanel (FxDataHandler& data)
            : FxKitPanel (phaserType, data)
        {
            using namespace FxControls;
            // The caption is no control of its own; withCaptionLabel ties it to the rate knob
            // below, so it is greyed and enabled along with that knob.
            kit.setUpPanelLabel (rateCaption, "Rate", theme->getColour (5), theme->getColour (15), 0.9f);

            // Modulatable knobs get a bare letter, to which digits are added: c0 is the value and
            // c1 to c4 belong to the two slots. The other controls give their full suffix. The
            // shared-slot knob keeps its value in n0 but uses the slots of c, so it has no slot
            // properties of its own.
            controls = {
                modKnob (rate, "c", "Rate", "Sets the modulation speed", 0.41f, 0.41f,
                         FxValueTexts::expRateText (300, 3996, 5))
                    .withCaptionLabel (rateCaption),
                modKnob (offset, "d", "Offset", "Sets the offset", 0.5f, 0.5f, FxValueTexts::percentText, true),
                numberBox (stages, "j0", "Stage", "Sets the stages", 0.0f, 0.0,
                           [] (double x) { return FxValueTexts::text (std::floor ((x + 2.0) * 2.0)); })
                    .withRange ({ 0.0, 4.0, 1.0 }),
                toggle (invert, "k0", "inv", "Inverts the feedback signal", false, false),
                syncToggle (sync, "l0", "BPM sync"),
                clockRow (clock, "m0"),
                sharedSlotKnob (
                    division, "n", "c", "STime", 8.0f, 8.0, { 0.0, 13.0, 1.0 },
                    FxValueTexts::syncDivisionText (division.knob, clock, FxValueTexts::noteDivisionNames())),
                modeRow (mode, "o0"),
            };
            setUpControls (0.65f, 0.85f);
            useTempoSync (tempo);
        }

        // Counts the passes, so that a test can tell that switching the sync lays the panel out
        // again.
        void resized() override
        {
            layoutFrame();
            ++layouts;
        }

        // The counter lives outside the panel, so it can still be read after the panel has been
        // deleted.
        void powerExtras (bool) override
        {
            if (refreshCount != nullptr)
                ++*refreshCount;
        }

        static constexpr int phaserType = 12;
        int* refreshCount = nullptr;

        juce::Label rateCaption;
        NqModulatableKnob rate, offset, division;
        juce::Slider stages;
        juce::TextButton invert, sync;
        ClockTypeButton2 clock;
        OdDistModeButton mode;
        // Declared after the widgets it refers to, so it is destroyed before them. The list holds
        // what is shown while the sync is off; the clock row and the division take their place
        // while it is on.
        FxTempoSync tempo{ sync, clock, division, { &rate, &rateCaption } };
        int layouts = 0;
    };

    // The panel is declared last and so goes first, while the data handler, the binder and the
    // undo manager it works with still exist.
    struct KitRig
    {
        juce::UndoManager undo;
        FxDataHandler data{ &undo };
        PropertyBinder binder;
        juce::ValueTree fxMain{ "fxmain" };
        HarnessPanel panel{ data };

        KitRig() { binder.undoManager = &undo; }

        // Before binding there is no such child, and JUCE then returns an invalid tree; a test
        // that needs stored values first has to append the node itself.
        juce::ValueTree unit() { return fxMain.getChildWithName ("F_C5_"); }
        juce::var property (const juce::String& suffix) { return unit().getProperty ("F_C5_" + suffix); }

        // Starts a test with an empty history, so that a later canUndo speaks only of what the
        // test did.
        void bind()
        {
            panel.bindToModel (fxMain, binder);
            undo.clearUndoHistory();
        }
    };

    // Counts writes of one property of a tree.
    struct WriteCounter : juce::ValueTree::Listener
    {
        // JUCE attaches a listener to one ValueTree object, not to the shared data behind it, so
        // the copy is kept as a member for as long as the counter listens.
        WriteCounter (juce::ValueTree t, juce::Identifier p)
            : tree (t)
            , property (p)
        {
            tree.addListener (this);
        }
        ~WriteCounter() override { tree.removeListener (this); }

        void valueTreePropertyChanged (juce::ValueTree&, const juce::Identifier& changed) override
        {
            // JUCE reports a property only when its value differs from the old one, so this counts
            // changes.
            writes += changed == property ? 1 : 0;
        }

        juce::ValueTree tree;
        juce::Identifier property;
        int writes = 0;
    };

    // Pumps the message loop for up to three seconds and returns whether the condition came true.
    bool waitFor (std::function<bool()> condition)
    {
        return nqtest::runMessageLoopUntil (condition, 3000);
    }
} // namespace

TEST (FxPanelKit, KnobIsANumberBoxWithTwoSlotsUnderIt)
{
    KitRig rig;
    auto& knob = rig.panel.rate;
    // A deliberately different count, to show that the set-up call below brings it back to two.
    knob.slotCount = 3;
    rig.panel.getKit().setUpModKnob (knob, "Rate", 0.65f);
    knob.setBounds (0, 0, 100, 60);

    // Slot side int(0.42 x 60) = 25; gap int(50 x 0.333333) = 16; the pair centred.
    EXPECT_EQ (knob.knob.getBounds(), juce::Rectangle<int> (0, 0, 100, 32));
    // The pair takes 25 + 16 + 25 = 66 of 100, so it starts at 34 / 2 = 17 and the second slot at
    // 17 + 25 + 16 = 58. Both stand on the bottom edge: 60 - 25 = 35.
    EXPECT_EQ (knob.slots[0].getBounds(), juce::Rectangle<int> (17, 35, 25, 25));
    EXPECT_EQ (knob.slots[1].getBounds(), juce::Rectangle<int> (58, 35, 25, 25));
    EXPECT_TRUE (knob.slots[1].isVisible());
    EXPECT_FALSE (knob.slots[2].isVisible()) << "exactly two slots, whatever the knob had";

    EXPECT_EQ (knob.knob.getName(), "Rate");
    EXPECT_EQ (&knob.knob.getLookAndFeel(), &knob.numboxLook.get());
    EXPECT_EQ (knob.knob.findColour (juce::Slider::thumbColourId), juce::Colour (0x1abfbfbf));
    EXPECT_EQ (knob.knob.findColour (juce::Slider::textBoxBackgroundColourId), juce::Colour (0xff292929));
    // The property holds a float widened to double, which is not equal to the literal 0.65, so the
    // expected value is widened in the same way.
    EXPECT_EQ ((double) knob.knob.getProperties()["fontsize"], (double) 0.65f);
    EXPECT_EQ (knob.knob.getProperties()["fontface"].toString(), "Medium");
}

TEST (FxPanelKit, SetUpFunctionsStyleTheirWidgets)
{
    KitRig rig;
    auto& p = rig.panel;

    EXPECT_FALSE (p.rateCaption.isEditableOnSingleClick() || p.rateCaption.isEditableOnDoubleClick());
    EXPECT_EQ (p.rateCaption.getJustificationType(), juce::Justification::centredLeft);
    EXPECT_EQ (p.rateCaption.getProperties()["bgcolor"].toString(), "ff4e4e4e");

    EXPECT_EQ (p.stages.getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ (p.stages.getTextBoxPosition(), juce::Slider::NoTextBox);
    EXPECT_EQ ((int) p.stages.getProperties()["outline"], 1);
    EXPECT_EQ ((double) p.stages.getProperties()["fontsize"], (double) 0.85f);
    EXPECT_EQ (p.stages.findColour (juce::Slider::rotarySliderOutlineColourId), juce::Colour (0xffa0a0a0));
    EXPECT_EQ (p.stages.getTooltip(), "Sets the stages");

    EXPECT_TRUE (p.invert.getClickingTogglesState());
    EXPECT_EQ (p.invert.getProperties()["outlinecolor"].toString(), "ff8a8a8a");
    EXPECT_EQ (p.invert.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff5e5e5e));

    EXPECT_EQ (p.sync.getProperties()["svgname"].toString(), "sync");
    EXPECT_EQ (p.sync.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff858585));
    EXPECT_EQ (p.sync.getTooltip(), "BPM sync");

    juce::Slider cutoff;
    // Cutoff boxes are set up by a direct call, not through the table, and use the kit's shared
    // number box look.
    p.getKit().setUpCutoffKnob (cutoff, "HP", "Sets the cutoff frequency of the highpass filter");
    EXPECT_EQ (cutoff.findColour (juce::Slider::thumbColourId), juce::Colour (0x1af1ebdf));
    EXPECT_EQ ((double) cutoff.getProperties()["fontsize"], (double) 0.6f);
    EXPECT_EQ (&cutoff.getLookAndFeel(), &p.getKit().numboxLook.get());
}

TEST (FxPanelKit, BindWritesDefaultsWithoutUndoAndInstallsTexts)
{
    KitRig rig;
    rig.panel.bindToModel (rig.fxMain, rig.binder);

    EXPECT_FALSE (rig.undo.canUndo()) << "defaults of missing properties are no user action";
    // The default is stored as a float widened to double, hence the cast on the expected side.
    EXPECT_EQ ((double) rig.property ("c0"), (double) 0.41f);
    EXPECT_EQ ((double) rig.property ("n0"), 8.0);
    EXPECT_FALSE (rig.unit().hasProperty ("F_C5_n1")) << "the synced knob has no slots of its own";
    for (auto* suffix : { "c1", "c2", "c3", "c4", "d4", "j0", "k0", "l0", "m0", "o0", "a0", "z0", "0" })
        EXPECT_TRUE (rig.unit().hasProperty ("F_C5_" + juce::String (suffix))) << suffix;

    EXPECT_EQ (rig.panel.rate.knob.getTextFromValue (rig.panel.rate.knob.getValue()), "1.3  Hz");
    // The table's own text function: floor ((4 + 2) x 2) = 12.
    EXPECT_EQ (rig.panel.stages.getTextFromValue (4.0), "12");
    EXPECT_EQ (rig.panel.division.knob.getTextFromValue (0.0), "1/2");
    // Only the knob marked bipolar in the table carries the flag; on the others the property is
    // missing, not 0.
    EXPECT_EQ ((double) rig.panel.offset.knob.getProperties()["biflag"], 1.0);
    EXPECT_FALSE (rig.panel.rate.knob.getProperties().contains ("biflag"));

    // The synced knob edits the free knob's slots.
    rig.panel.division.slots[0].setAmount (0.5);
    // The amount of the first slot is stored in c2, and the rate knob's slot follows in the same
    // call, without a turn of the message loop.
    EXPECT_EQ ((double) rig.property ("c2"), 0.5);
    EXPECT_EQ (rig.panel.rate.slots[0].getAmount(), 0.5);
}

TEST (FxPanelKit, ExclusionListGetsEachSlotSuffixOnceAcrossRebinds)
{
    KitRig rig;
    rig.panel.bindToModel (rig.fxMain, rig.binder);
    rig.panel.bindToModel (rig.fxMain, rig.binder);
    rig.panel.bindToModel (rig.fxMain, rig.binder);

    // Comparing whole lists checks the order and also catches repeats from the three binds. The
    // division knob adds nothing: its slots are those of c, which are already listed.
    const std::vector<juce::String> expected{ "a0", "b0", "z0", "z1", "c1", "c2", "c3", "c4", "d1", "d2", "d3", "d4" };
    EXPECT_EQ (rig.panel.getExcludedPresetSuffixes(), expected);

    // A unit preset sets values but keeps the modulation assignments.
    rig.unit().setProperty ("F_C5_c1", 3, nullptr);
    // Preset properties have no unit prefix; it is added when they are applied, so c0 here sets
    // F_C5_c0.
    juce::ValueTree preset ("Preset");
    preset.setProperty ("c0", 0.9, nullptr);
    preset.setProperty ("c1", 7, nullptr);
    preset.setProperty ("n0", 2.0, nullptr);
    rig.panel.applyPresetTree (preset);
    EXPECT_EQ ((double) rig.property ("c0"), 0.9);
    // c1 is on the exclusion list, so the 3 set above survives the preset's 7, while c0 and n0
    // take the new values.
    EXPECT_EQ ((int) rig.property ("c1"), 3);
    EXPECT_EQ ((double) rig.property ("n0"), 2.0);
}

TEST (FxPanelKit, ModeColumnClickWritesOnceAndReclickAddsNoUndoStep)
{
    KitRig rig;
    rig.bind();
    auto& mode = rig.panel.mode;
    mode.setBounds (0, 0, 40, 32);

    // Height 32: c = int(30 x 0.32) = 9, first top 1 + (30 - 27) / 2 = 2.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (mode.getButton (i).getBounds(), juce::Rectangle<int> (1, 2 + 9 * i, 38, 9)) << i;

    // Created after binding, so the default written then is not counted.
    WriteCounter writes (rig.unit(), "F_C5_o0");
    mode.getButton (2).triggerClick();
    ASSERT_TRUE (waitFor ([&] { return (int) rig.property ("o0") == 2; }));
    // Gives a delayed second write time to arrive before the count is checked.
    nqtest::runMessageLoopFor (150);
    EXPECT_EQ (writes.writes, 1);
    EXPECT_TRUE (rig.undo.canUndo());

    // Without this the step left by the first click would hide whether the second one adds
    // another.
    rig.undo.clearUndoHistory();
    mode.getButton (2).triggerClick();
    nqtest::runMessageLoopFor (150);
    EXPECT_EQ (writes.writes, 1) << "the lit button writes nothing";
    EXPECT_FALSE (rig.undo.canUndo());
    EXPECT_TRUE (mode.getButton (2).getToggleState());
}

TEST (FxPanelKit, ResetWritesTheTableWithoutUndo)
{
    KitRig rig;
    rig.bind();
    // Moves a sample of the properties away from their defaults, with undo, so that the reset has
    // something to put back.
    for (auto* suffix : { "c0", "c1", "c2", "d3", "j0", "k0", "l0", "m0", "n0", "o0" })
        rig.unit().setProperty ("F_C5_" + juce::String (suffix), 2.0, &rig.undo);
    rig.unit().setProperty ("F_C5_a0", false, &rig.undo);
    // Drops the steps made by the preparation above, so that only the reset could leave one.
    rig.undo.clearUndoHistory();

    rig.panel.resetToDefaults();

    EXPECT_FALSE (rig.undo.canUndo());
    EXPECT_EQ ((double) rig.property ("c0"), (double) 0.41f);
    EXPECT_EQ ((double) rig.property ("d0"), 0.5);
    EXPECT_EQ ((double) rig.property ("n0"), 8.0);
    for (auto* suffix : { "c1", "c2", "c3", "c4", "d1", "d2", "d3", "d4", "j0", "k0", "l0", "m0", "o0", "z0" })
        EXPECT_EQ ((double) rig.property (suffix), 0.0) << suffix;
    // The unit was switched off above; a reset also turns the power back on.
    EXPECT_TRUE ((bool) rig.property ("a0"));
    // The reset must not create slot properties for the knob that borrows them.
    EXPECT_FALSE (rig.unit().hasProperty ("F_C5_n1"));
}

TEST (FxPanelKit, PowerGreysEveryControlAfterBindAndOnClick)
{
    KitRig rig;
    // The node exists with the power off before binding, so the panel has to take over the stored
    // value instead of writing the default.
    rig.fxMain.appendChild (juce::ValueTree ("F_C5_"), nullptr);
    rig.unit().setProperty ("F_C5_a0", false, nullptr);
    rig.panel.bindToModel (rig.fxMain, rig.binder);

    EXPECT_TRUE (rig.panel.rate.isEnabled()) << "greyed only once the refresh runs";
    // The last control in the table is not singled out; once one knob is grey, the whole table is
    // checked at once.
    ASSERT_TRUE (waitFor ([&] { return ! rig.panel.rate.isEnabled(); }));
    for (auto& c : rig.panel.getControls())
        EXPECT_FALSE (c.widget->isEnabled()) << c.suffix;
    EXPECT_FALSE (rig.panel.rateCaption.isEnabled());
    EXPECT_FALSE (rig.panel.getCtrlSeqTarget().isEnabled());

    // The stored state is off, so one click turns the unit on again.
    rig.panel.getPowerButton().triggerClick();
    ASSERT_TRUE (waitFor ([&] { return rig.panel.mode.isEnabled(); }));
    EXPECT_TRUE (rig.panel.rateCaption.isEnabled());
    EXPECT_TRUE ((bool) rig.property ("a0"));
}

TEST (FxPanelKit, DeferredPowerRefreshSkipsADeletedPanel)
{
    juce::UndoManager undo;
    FxDataHandler data{ &undo };
    PropertyBinder binder;
    juce::ValueTree fxMain ("fxmain");
    int keptRefreshes = 0, deletedRefreshes = 0;

    // This panel acts as the clock: once its refresh has run, the message loop is known to deliver
    // such calls.
    HarnessPanel kept (data);
    kept.refreshCount = &keptRefreshes;
    kept.bindToModel (fxMain, binder);
    {
        // Bound and destroyed before the message loop runs, so its refresh is still pending when
        // it goes.
        HarnessPanel deleted (data);
        deleted.refreshCount = &deletedRefreshes;
        deleted.bindToModel (fxMain, binder);
    }

    ASSERT_TRUE (waitFor ([&] { return keptRefreshes == 1; }));
    // The deleted panel was bound second, so its call gets a little more time to turn up.
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (deletedRefreshes, 0);
}

TEST (FxPanelKit, SyncToggleSwapsTheRateControlsAndRedrawsTheDivision)
{
    KitRig rig;
    rig.bind();
    auto& p = rig.panel;
    EXPECT_TRUE (p.rate.isVisible());
    EXPECT_TRUE (p.rateCaption.isVisible());
    EXPECT_FALSE (p.division.isVisible());
    EXPECT_FALSE (p.clock.isVisible());

    // Binding has already laid the panel out or swapped controls, so only an increase from here on
    // counts.
    const auto layoutsBefore = p.layouts;
    // Written with undo, so that it can be taken back at the end of the test.
    rig.unit().setProperty ("F_C5_l0", true, &rig.undo);
    ASSERT_TRUE (waitFor ([&] { return p.division.isVisible(); }));
    EXPECT_TRUE (p.clock.isVisible());
    EXPECT_FALSE (p.rate.isVisible());
    EXPECT_FALSE (p.rateCaption.isVisible());
    EXPECT_GT (p.layouts, layoutsBefore) << "the cell is laid out again";

    // The clock row tells the panel after its own 100 ms; the text follows.
    p.clock.getButton (1).triggerClick();
    ASSERT_TRUE (waitFor ([&] { return (int) rig.property ("m0") == 1; }));
    ASSERT_TRUE (waitFor ([&] { return p.clock.getSelectedIndex() == 1; }));
    // The same division index reads differently now, because its text depends on the button
    // selected in the clock row.
    EXPECT_EQ (p.division.knob.getTextFromValue (0.0), "1/2T");

    // Together the two calls take back the clock click and the sync change, which brings the free
    // rate knob back.
    rig.undo.undo();
    rig.undo.undo();
    ASSERT_TRUE (waitFor ([&] { return p.rate.isVisible(); }));
    EXPECT_FALSE (p.division.isVisible());
}

TEST (FxPanelKit, MorphToggleAndVowelSelectorOfTheFormantEffect)
{
    KitRig rig;
    auto& kit = rig.panel.getKit();

    juce::TextButton morph;
    kit.setUpMorphButton (morph, "Morph", "Activate the vowel morph mode");
    EXPECT_TRUE (morph.getClickingTogglesState());
    EXPECT_EQ (&morph.getLookAndFeel(), &kit.dirButtonLook.get());
    EXPECT_EQ (morph.getProperties()["outlinecolor"].toString(), "ff8a8a8a");
    EXPECT_EQ (morph.findColour (juce::TextButton::textColourOffId), juce::Colour (0xff858585));
    EXPECT_EQ (morph.findColour (juce::TextButton::textColourOnId), juce::Colour (0xff4e4e4e));

    juce::Slider vowel;
    // Has to come before the values are set: a plain JUCE slider would keep 2.4 as it is, while
    // here it snaps to 2.
    kit.setUpVowelSelector (vowel, "Vowel1", "Sets the vowel");
    vowel.textFromValueFunction = FxValueTexts::vowelLetterText ({ "A", "E", "I", "O", "U" });
    vowel.setValue (7.3);
    // Values beyond either end read as the nearest letter: 7.3 gives the last of the five, -2 the
    // first.
    EXPECT_EQ (vowel.getTextFromValue (vowel.getValue()), "U") << "dragged past the top";
    vowel.setValue (-2.0);
    EXPECT_EQ (vowel.getTextFromValue (vowel.getValue()), "A");
    vowel.setValue (2.4);
    EXPECT_EQ (vowel.getValue(), 2.0) << "only the five vowel indexes";
    EXPECT_EQ (vowel.findColour (juce::Slider::thumbColourId), juce::Colour (0x1af1ebdf));
}
