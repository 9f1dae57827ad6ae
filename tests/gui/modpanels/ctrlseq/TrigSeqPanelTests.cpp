/*
 * Drives the CTRL SEQ panel inside a real editor and processor, from its box texts to power, sync,
 * pattern overlay, reset and editor window. Each fixture test changes one end, a parameter, a
 * property of trigSeqTree or a control, and checks the other, running the message loop where the
 * update arrives late. Pattern slots are children of that tree named from gridptrn1 to gridptrn12,
 * while the parameter S_i0 counts the patterns from 0. A block is stored as track, first step and
 * length, all in one text.
 */
#include "gui/modpanels/ctrlseq/CtrlSeqStyle.h"
#include "gui/modpanels/ctrlseq/TrigSeqPanel.h"

#include "../../widgets/EditorRig.h"
#include "CtrlSeqTestRig.h"

#include <gtest/gtest.h>

namespace
{
    // GoogleTest builds a new fixture for each test, so each one gets its own processor and
    // editor.
    struct MainCtrlSeqFixture : ::testing::Test
    {
        TrigSeqPanel& panel() { return rig.editor->getMainPanel()->getCtrlSeq(); }
        juce::ValueTree& tree() { return rig.processor->trigSeqTree; }
        // The value comes back in the parameter's own range, such as 11 for S_d0, and not scaled
        // to 0..1.
        float parameter (const char* id) { return rig.processor->valueTreeState.getRawParameterValue (id)->load(); }
        void setParameter (const char* id, float value)
        {
            // setValueNotifyingHost takes a value scaled to 0..1, so a plain index such as 2 has
            // to be converted first.
            auto* p = rig.processor->valueTreeState.getParameter (id);
            p->setValueNotifyingHost (p->convertTo0to1 (value));
        }

        nqtest::EditorRig rig;
    };
} // namespace

TEST (CtrlSeqStyle, NumberBoxTexts)
{
    struct Case
    {
        juce::String shown, expected;
    };

    // The sync rates halve with each index: 128 / 2^11 gives 1/16 and 128 / 2^13 gives 1/64.
    // Indices outside 0 to 13 are held at the ends, so 20 reads as 13 and -2 as 0. The second
    // argument appends nothing, T or D. Sizes are stored one lower than shown, so 15 reads "16".
    const std::vector<Case> cases{
        { CtrlSeqStyle::syncRateText (11.0, 0), "1/16" },  { CtrlSeqStyle::syncRateText (11.0, 1), "1/16T" },
        { CtrlSeqStyle::syncRateText (11.0, 2), "1/16D" }, { CtrlSeqStyle::syncRateText (0.0, 0), "128/1" },
        { CtrlSeqStyle::syncRateText (13.0, 0), "1/64" },  { CtrlSeqStyle::syncRateText (20.0, 0), "1/64" },
        { CtrlSeqStyle::syncRateText (-2.0, 0), "128/1" }, { CtrlSeqStyle::freeRateText (0.0), "0.01 Hz" },
        { CtrlSeqStyle::freeRateText (0.5), "0.11 Hz" },   { CtrlSeqStyle::freeRateText (0.879), "1    Hz" },
        { CtrlSeqStyle::shuffleText (-1.0), "-100%" },     { CtrlSeqStyle::shuffleText (0.0), "0%" },
        { CtrlSeqStyle::sizeText (15.0), "16" },           { CtrlSeqStyle::sizeText (0.0), "1" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (c.shown, c.expected);
}

TEST_F (MainCtrlSeqFixture, PowerShowsTheCentreAndEnablesTheControls)
{
    auto& p = panel();
    EXPECT_FALSE (p.getPowerButton().getToggleState());
    EXPECT_FALSE (p.getCenterPanel().isVisible());
    // Power off disables the controls but must leave the power button itself enabled, or the panel
    // could not be switched on again.
    EXPECT_FALSE (p.getTrackHandle (0).isEnabled());
    EXPECT_FALSE (p.getShuffleBox().isEnabled());
    EXPECT_TRUE (p.getPowerButton().isEnabled());

    // Automation reaches the panel through the attachment.
    setParameter ("S_g0", 1.0f);
    nqtest::runMessageLoopFor (50);
    EXPECT_TRUE (p.getCenterPanel().isVisible());
    EXPECT_TRUE (p.getTrackHandle (15).isEnabled());
    EXPECT_TRUE (p.getSizeBox().isEnabled());
    EXPECT_TRUE (p.getTitle().isEnabled());
    EXPECT_TRUE (rig.processor->seqData.seqOn.get());

    // Sync picks the rate box; each box keeps its own value.
    EXPECT_TRUE (p.getSyncRateBox().isVisible());
    EXPECT_TRUE (p.getClockType().isVisible());
    EXPECT_FALSE (p.getFreeRateBox().isVisible());
    // The box holds an index, so its own text function is asked for what the user would read: 11
    // gives "1/16".
    EXPECT_EQ (p.getSyncRateBox().getTextFromValue (p.getSyncRateBox().getValue()), "1/16");
    EXPECT_EQ (p.getSizeBox().getTextFromValue (p.getSizeBox().getValue()), "16");

    p.getSyncButton().setToggleState (false, juce::sendNotification);
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (parameter ("S_b0"), 0.0f);
    EXPECT_FALSE (p.getSyncRateBox().isVisible());
    EXPECT_FALSE (p.getClockType().isVisible());
    EXPECT_TRUE (p.getFreeRateBox().isVisible());
    // The free rate box was never touched here, so it shows its default of 0.5, which reads "0.11
    // Hz".
    EXPECT_EQ (p.getFreeRateBox().getTextFromValue (p.getFreeRateBox().getValue()), "0.11 Hz");
}

TEST_F (MainCtrlSeqFixture, TheOverlayDrawsTheSelectedPatternsReadableBlocks)
{
    auto& centre = panel().getCenterPanel();
    // A ValueTree is a handle to shared data, so later changes through slot also change the child
    // appended to the tree.
    auto slot = juce::ValueTree ("gridptrn1");
    // Track 3, first step 30, length 5 would reach step 34, but the grid ends at step 31, so only
    // two cells are drawn.
    slot.setProperty ("G_1", "3_30_5", nullptr);
    tree().appendChild (slot, nullptr);

    centre.updatePatternOverlay();
    const auto first = centre.getCell (3, 30), last = centre.getCell (3, 31);
    const auto drawn = centre.getOverlayPath().getPath().getBounds();
    // The block is drawn half a pixel inside its cells, hence +0.5 at the left and top and -0.5 at
    // the right.
    EXPECT_NEAR (drawn.getX(), first.getX() + 0.5f, 0.01f);
    EXPECT_NEAR (drawn.getRight(), last.getRight() - 0.5f, 0.01f) << "the end is cut at step 31";
    EXPECT_NEAR (drawn.getY(), first.getY() + 0.5f, 0.01f);

    // In turn: a track past 15, a missing length, a fourth field, and a first step past 31. Each
    // must draw nothing at all, and must also remove what was drawn before.
    for (const auto* broken : { "20_1_2", "3_4", "3_4_1_1", "3_32_1" })
    {
        slot.setProperty ("G_1", broken, nullptr);
        centre.updatePatternOverlay();
        EXPECT_TRUE (centre.getOverlayPath().getPath().isEmpty()) << broken;
    }

    // Another pattern shows its own blocks.
    auto other = juce::ValueTree ("gridptrn3");
    other.setProperty ("G_1", "0_0_1", nullptr);
    tree().appendChild (other, nullptr);
    // Index 2 selects gridptrn3. The overlay was left empty by the last broken text, so a path
    // that is no longer empty can only come from the new pattern.
    setParameter ("S_i0", 2.0f);
    ASSERT_TRUE (
        nqtest::runMessageLoopUntil ([&] { return centre.getPatternButtons().getSelectedIndex() == 2; }, 1000));
    EXPECT_FALSE (centre.getOverlayPath().getPath().isEmpty());
}

TEST_F (MainCtrlSeqFixture, ClickingAPatternButtonWritesTheParameterOnce)
{
    auto& buttons = panel().getCenterPanel().getPatternButtons();
    buttons.getButton (2).setToggleState (true, juce::sendNotification);
    // Checked without running the message loop: a click writes the parameter before setToggleState
    // returns.
    EXPECT_EQ (parameter ("S_i0"), 2.0f);
    EXPECT_EQ (buttons.getSelectedIndex(), 2);

    setParameter ("S_i0", 5.0f);
    // In the other direction the buttons lag behind the parameter, so straight after the change
    // they must still show 2.
    EXPECT_EQ (buttons.getSelectedIndex(), 2) << "followed after 90 ms";
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return buttons.getSelectedIndex() == 5; }, 1000));
    EXPECT_TRUE (buttons.getButton (5).getToggleState());
    EXPECT_FALSE (buttons.getButton (2).getToggleState());
}

TEST_F (MainCtrlSeqFixture, ResetReturnsEverySettingNameAndPattern)
{
    // Every value here differs from the default checked at the end, so a setting the reset skips
    // is caught.
    for (const auto& [id, value] : std::vector<std::pair<const char*, float>>{ { "S_g0", 1.0f },
                                                                               { "S_b0", 0.0f },
                                                                               { "S_c0", 2.0f },
                                                                               { "S_d0", 3.0f },
                                                                               { "S_e0", 0.9f },
                                                                               { "S_f0", 0.4f },
                                                                               { "S_h0", 7.0f },
                                                                               { "S_i0", 4.0f } })
        setParameter (id, value);

    // Setting this flag asks for the editor window, which the reset then has to close as well.
    tree().setProperty ("A6_a0", true, nullptr);
    tree().setProperty ("A6_j3", "Kick", nullptr);
    tree().setProperty ("A6_m5", 0.25, nullptr);
    auto row = juce::ValueTree ("ptrn2");
    tree().getChildWithName ("probptrn").appendChild (row, nullptr);
    auto slot = juce::ValueTree ("gridptrn5");
    slot.setProperty ("G_1", "1_2_3", nullptr);
    tree().appendChild (slot, nullptr);
    // Gives the window time to open; the reset below would prove nothing about closing it
    // otherwise.
    nqtest::runMessageLoopFor (700);
    ASSERT_NE (rig.editor->getMainPanel()->getTrigSeqEditor(), nullptr);

    rig.editor->getMainPanel()->initialiseAll();
    // The window closes and the selectors settle a little later; a slow
    // machine (an emulator) needs longer than a fixed wait would give.
    nqtest::runMessageLoopUntil (
        [&]
        {
            // The result of this wait is not asserted: if it times out, the checks below name the
            // value that did not return.
            return rig.editor->getMainPanel()->getTrigSeqEditor() == nullptr && parameter ("S_c0") == 0.0f
                   && parameter ("S_i0") == 0.0f;
        },
        5000);
    nqtest::runMessageLoopFor (200); // and nothing moves them back afterwards

    for (const auto& [id, value] : std::vector<std::pair<const char*, float>>{ { "S_g0", 0.0f },
                                                                               { "S_b0", 1.0f },
                                                                               { "S_c0", 0.0f },
                                                                               { "S_d0", 11.0f },
                                                                               { "S_e0", 0.5f },
                                                                               { "S_f0", 0.0f },
                                                                               { "S_h0", 15.0f },
                                                                               { "S_i0", 0.0f } })
        EXPECT_FLOAT_EQ (parameter (id), value) << id;

    EXPECT_FALSE ((bool) tree()["A6_a0"]);
    EXPECT_EQ (rig.editor->getMainPanel()->getTrigSeqEditor(), nullptr) << "the editor window closed";
    // Names run on from A6_j to A6_k: A6_j3 is the fourth track, and A6_k5 the sixteenth, after
    // ten names under j.
    EXPECT_EQ (tree()["A6_j3"].toString(), "Track4");
    EXPECT_EQ (tree()["A6_k5"].toString(), "Track16");
    EXPECT_EQ ((double) tree()["A6_m5"], 1.0);
    EXPECT_TRUE (tree().getChildWithName ("probptrn").isValid());
    // The probptrn node itself must survive the reset; only its rows go.
    EXPECT_EQ (tree().getChildWithName ("probptrn").getNumChildren(), 0);

    for (int n = 1; n <= 12; ++n)
    {
        const auto grid = tree().getChildWithName ("gridptrn" + juce::String (n));
        // All twelve slots must exist and be empty, not only the fifth, which was filled above.
        ASSERT_TRUE (grid.isValid()) << n;
        EXPECT_EQ (grid.getNumProperties(), 0) << n;
    }
}

TEST_F (MainCtrlSeqFixture, OpenAndCloseTheEditorWindowByItsFlag)
{
    auto& mainPanel = *rig.editor->getMainPanel();
    auto& open = panel().getCenterPanel().getOpenButton();

    open.setToggleState (true, juce::sendNotification);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel.getTrigSeqEditor() != nullptr; }, 1000));
    EXPECT_TRUE ((bool) tree()["A6_a0"]);
    EXPECT_FALSE (mainPanel.getFilterSection().isVisible());
    // The open window takes the overlay area, and the filter section stays hidden until it closes.
    EXPECT_EQ (mainPanel.getTrigSeqEditor()->getBounds(), mainPanel.getOverlayBounds());

    // The window's own "Close" toggles the flag and closes it after its click.
    mainPanel.getTrigSeqEditor()->getCloseButton().triggerClick();
    // triggerClick only posts the click as a message, so the window is still there until the loop
    // has run.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel.getTrigSeqEditor() == nullptr; }, 1000));
    EXPECT_FALSE ((bool) tree()["A6_a0"]);
    EXPECT_TRUE (mainPanel.getFilterSection().isVisible());
}

TEST (MainCtrlSeq, AStoredOpenFlagReopensTheWindowHalfASecondLater)
{
    nqtest::EditorRig rig;
    // The first editor has to go before the flag is set. While it lives it could react to the flag
    // itself, and createEditorIfNeeded would hand back that same editor instead of building a new
    // one.
    rig.editor.reset();
    rig.processor->trigSeqTree.setProperty ("A6_a0", true, nullptr);
    // Read before the editor is built, so the time spent building can only lengthen the measured
    // delay, never shorten it.
    const auto created = juce::Time::getMillisecondCounterHiRes();
    rig.editor.reset (dynamic_cast<NQVantorAudioProcessorEditor*> (rig.processor->createEditorIfNeeded()));

    // Measured from the editor's creation, not from a fixed wait: a slow
    // machine (an emulator) can spend the whole delay building the editor.
    auto& mainPanel = *rig.editor->getMainPanel();
    // The stored flag must not open the window during construction, only after the delay.
    EXPECT_EQ (mainPanel.getTrigSeqEditor(), nullptr);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return mainPanel.getTrigSeqEditor() != nullptr; }, 10000));
    // JUCE's timer thread counts a new timer down from its last wake-up, so
    // the delay may end over a tenth of a second early (seen: 384 ms).
    EXPECT_GE (juce::Time::getMillisecondCounterHiRes() - created, TrigSeq_CenterPanel::reopenDelayMs - 200);
}
