/*
 * Drives the mode rows in two ways: sized on their own to read back button rectangles, texts and
 * looks, and bound to a property of a ValueTree. Once bound, data flows both ways: a stored value
 * lights its button, and a click writes the button's index with undo, after which onModeApplied
 * runs. Both directions finish in later turns of the message loop, so the tests pump it until the
 * expected state appears, and some then wait longer to catch a repeated reaction.
 */
#include "gui/fxpanels/FxModeRow.h"
#include "gui/lookandfeel/NqCLAF_FilterButtons.h"
#include "gui/lookandfeel/NqCLAF_IconButtons.h"
#include "gui/lookandfeel/NqCLAF_WaveformButtons.h"
#include "model/PropertyBinder.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    using R = juce::Rectangle<int>;

    std::vector<R> boundsOf (SelectorRow& row)
    {
        std::vector<R> result;
        for (int i = 0; i < row.getNumButtons(); ++i)
            result.push_back (row.getButton (i).getBounds());
        return result;
    }

    // Gives -1 when no button is lit and -2 when two are, so a comparison with a real index also
    // notices a previous button that stayed on.
    int litButton (SelectorRow& row)
    {
        int lit = -1;
        for (int i = 0; i < row.getNumButtons(); ++i)
            if (row.getButton (i).getToggleState())
                lit = lit < 0 ? i : -2;
        return lit;
    }

    // The undo manager is declared before the binder that points to it, so it is destroyed after
    // it.
    struct TreeRig
    {
        juce::UndoManager undo;
        PropertyBinder binder;
        juce::ValueTree unit{ "F_E1_" };

        TreeRig() { binder.undoManager = &undo; }
    };

    // Runs the message loop until the condition holds, for at most three seconds, and returns
    // whether it did; the tests assert on that so a timeout stops them.
    bool waitFor (std::function<bool()> condition)
    {
        return nqtest::runMessageLoopUntil (condition, 3000);
    }

    // Short names keep the edge tables below readable; the right edge is Rt because R already
    // names the rectangle type.
    constexpr int L = juce::Button::ConnectedOnLeft, Rt = juce::Button::ConnectedOnRight,
                  T = juce::Button::ConnectedOnTop, B = juce::Button::ConnectedOnBottom;
} // namespace

TEST (FxModeRows, LayoutsCentreTheBlockWithoutGaps)
{
    // One pixel is taken off every side and the rest is centred: 3 x 32 = 96 of 100 leaves 4, so
    // the first button starts at 1 + 2 = 3.
    LadderModeButton ladder;
    ladder.setSize (102, 20); // c = int(100 x 0.32) = 32
    EXPECT_EQ (boundsOf (ladder), (std::vector<R>{ { 3, 1, 32, 18 }, { 35, 1, 32, 18 }, { 67, 1, 32, 18 } }));

    // Seven buttons of 28 take 196 of 200, so the first is again at 3 and the last at 3 + 6 x 28 =
    // 171.
    BiquadModeButton biquad;
    biquad.setSize (202, 20); // c = int(200 x 0.1425) = 28
    EXPECT_EQ (biquad.getButton (0).getBounds(), R (3, 1, 28, 18));
    EXPECT_EQ (biquad.getButton (6).getBounds(), R (171, 1, 28, 18));

    ClipperModeButton clipper;
    clipper.setSize (30, 42); // c = int(40 x 0.245) = 9, first top 1 + 4 / 2
    EXPECT_EQ (boundsOf (clipper),
               (std::vector<R>{ { 1, 3, 28, 9 }, { 1, 12, 28, 9 }, { 1, 21, 28, 9 }, { 1, 30, 28, 9 } }));

    // Odd sizes are not lost: the first half rounds down (19 wide, 9 high) and the second takes
    // the remainder (20 wide, 10 high).
    TrePanWaveButton wave;
    wave.setSize (41, 21); // halves of 39 x 19
    EXPECT_EQ (boundsOf (wave),
               (std::vector<R>{ { 1, 1, 19, 9 }, { 20, 1, 20, 9 }, { 1, 10, 19, 10 }, { 20, 10, 20, 10 } }));

    // Taking the border off a single pixel would leave -1, so width and height stop at 0.
    OdDistModeButton tiny;
    tiny.setSize (1, 1);
    EXPECT_EQ (tiny.getButton (2).getBounds(), R (1, 1, 0, 0)) << "nothing below zero";
}

TEST (FxModeRows, MembersCarryTheirTextsTooltipsLooksAndEdges)
{
    struct Case
    {
        const char* name;
        std::unique_ptr<SelectorRow> row;
        // A single tooltip stands for all the buttons of the row; otherwise there is one for each
        // button.
        juce::StringArray texts, tooltips;
        double fontSize; // 0: none
        std::vector<int> edges;
    };

    // Filled with push_back because an initialiser list would have to copy its elements, and a
    // unique_ptr cannot be copied.
    std::vector<Case> cases;
    cases.push_back ({ "rectifier",
                       std::make_unique<RectModeButton>(),
                       { "----", "Half Rect", "Full Rect" },
                       { "Selects the type of the input signal rectifier" },
                       0.7,
                       { B, T | B, T } });
    cases.push_back ({ "drive",
                       std::make_unique<OdDistModeButton>(),
                       { "OverDrive", "Distortion", "Saturation" },
                       { "Selects the drive type" },
                       0.7,
                       { B, T | B, T } });
    cases.push_back ({ "lofi",
                       std::make_unique<LofiModeButton>(),
                       { "1", "2", "3" },
                       { "Selects the sound character of the bit reduction process" },
                       0.78,
                       { B, T | B, T } });
    cases.push_back ({ "clipper",
                       std::make_unique<ClipperModeButton>(),
                       { "1", "2", "3", "4" },
                       { "Hard", "Soft", "Cubic", "Sine" },
                       0.85,
                       { B, T | B, T | B, T } });
    // Two by two, in reading order: each button is joined to its neighbour beside it and to the
    // one above or below it.
    cases.push_back ({ "tremolo wave",
                       std::make_unique<TrePanWaveButton>(),
                       { "Sin", "Tri", "ExpLog", "Down" },
                       { "" },
                       0.78,
                       { Rt | B, L | B, Rt | T, L | T } });
    // Filter rows join no edges and leave the font size property unset, which the 0.0 stands for.
    cases.push_back ({ "ladder",
                       std::make_unique<LadderModeButton>(),
                       { "LP", "BP", "HP" },
                       { "Selects the filter type" },
                       0.0,
                       { 0, 0, 0 } });

    for (auto& c : cases)
    {
        // Stops the test on a mismatch, because the loop uses the same index for the buttons,
        // texts and edges.
        ASSERT_EQ (c.row->getNumButtons(), c.texts.size()) << c.name;
        for (int i = 0; i < c.texts.size(); ++i)
        {
            auto& b = c.row->getButton (i);
            EXPECT_EQ (b.getButtonText(), c.texts[i]) << c.name << " " << i;
            EXPECT_EQ (b.getTooltip(), c.tooltips.size() == 1 ? c.tooltips[0] : c.tooltips[i]) << c.name << " " << i;
            EXPECT_EQ (b.getConnectedEdgeFlags(), c.edges[(size_t) i]) << c.name << " " << i;
            if (c.fontSize > 0.0)
                EXPECT_EQ ((double) b.getProperties()["fontsize"], c.fontSize) << c.name;
            else
                EXPECT_FALSE (b.getProperties().contains ("fontsize")) << c.name;
        }
    }

    ClipperModeButton clipper;
    auto& b = clipper.getButton (1);
    EXPECT_EQ ((int) b.getProperties()["index"], 1);
    EXPECT_EQ (b.getProperties()["bgcolor"].toString(), "ff4e4e4e");
    EXPECT_EQ (b.getProperties()["outlinecolor"].toString(), "ff1f1f1f");
    EXPECT_EQ (b.findColour (juce::TextButton::buttonOnColourId), juce::Colour (0xffd4d4d4));
    EXPECT_EQ (b.findColour (juce::TextButton::buttonColourId), juce::Colour (0xff414141));
    EXPECT_EQ (b.findColour (juce::TextButton::textColourOffId), juce::Colour (0xffadadad));
    // The look's type is checked, not a particular object.
    EXPECT_NE (dynamic_cast<NqCLAF_DirButton*> (&b.getLookAndFeel()), nullptr);

    BiquadModeButton biquad;
    EXPECT_NE (dynamic_cast<NqCLAF_FilterModeButton*> (&biquad.getButton (3).getLookAndFeel()), nullptr);
    EXPECT_EQ (biquad.getButton (3).getProperties()["bgcolor"].toString(), "ff1f1f1f");
    // The filter rows do not carry the index that the clipper's buttons store as a property.
    EXPECT_FALSE (biquad.getButton (3).getProperties().contains ("index"));

    TrePanWaveButton wave;
    EXPECT_NE (dynamic_cast<NqCLAF_WaveformButton2*> (&wave.getButton (0).getLookAndFeel()), nullptr);
}

TEST (FxModeRows, BindCreatesTheModeWithoutUndoAndClampsWhatItShows)
{
    TreeRig rig;
    ClipperModeButton row;
    row.bindToTree (rig.unit, "F_E1_h0", rig.binder);
    // The property did not exist before; binding creates it as 0, and since that is not a user
    // action it must leave nothing to undo.
    EXPECT_EQ ((double) rig.unit["F_E1_h0"], 0.0);
    EXPECT_FALSE (rig.undo.canUndo());
    EXPECT_EQ (litButton (row), 0);

    // A stored 7 is beyond the four buttons, so the last one, index 3, is lit.
    TreeRig stored;
    stored.unit.setProperty ("F_E1_h0", 7.0, nullptr);
    ClipperModeButton beyond;
    beyond.bindToTree (stored.unit, "F_E1_h0", stored.binder);
    EXPECT_EQ (litButton (beyond), 3);
}

TEST (FxModeRows, StoredChangesReachTheButtonsOnceAfterTheBurst)
{
    TreeRig rig;
    ClipperModeButton row;
    int reactions = 0;
    row.onModeApplied = [&] { ++reactions; };
    row.bindToTree (rig.unit, "F_E1_h0", rig.binder);
    EXPECT_EQ (reactions, 0) << "binding runs no reaction";

    // Three writes in a row before the message loop gets to run: they must end in one reaction
    // that sees only the last value, 3.
    rig.unit.setProperty ("F_E1_h0", 2.0, nullptr);
    rig.unit.setProperty ("F_E1_h0", 0.0, nullptr);
    rig.unit.setProperty ("F_E1_h0", 3.0, nullptr);
    EXPECT_EQ (litButton (row), 0) << "not before the timer";
    ASSERT_TRUE (waitFor ([&] { return reactions > 0; }));
    // Keeps the loop running after the first reaction, so that a second one for the same burst
    // would still be counted below.
    nqtest::runMessageLoopFor (150);
    EXPECT_EQ (litButton (row), 3);
    EXPECT_EQ (reactions, 1);

    // A click on another button: written at once with undo, the reaction later.
    rig.undo.clearUndoHistory();
    // triggerClick only posts the click, so the property has to be waited for.
    row.getButton (1).triggerClick();
    ASSERT_TRUE (waitFor ([&] { return (int) rig.unit["F_E1_h0"] == 1; }));
    EXPECT_TRUE (rig.undo.canUndo());
    ASSERT_TRUE (waitFor ([&] { return reactions == 2; }));

    // Undo lights the previous button without writing again.
    rig.undo.undo();
    EXPECT_EQ ((int) rig.unit["F_E1_h0"], 3);
    ASSERT_TRUE (waitFor ([&] { return litButton (row) == 3; }));
    // A write while following the undo would have added a new step and dropped the redo history;
    // an empty undo list with a redo still available shows that there was none.
    EXPECT_FALSE (rig.undo.canUndo());
    EXPECT_TRUE (rig.undo.canRedo());
}

TEST (FxModeRows, FilterRowsMirrorOnTheNextTurn)
{
    TreeRig rig;
    BiquadModeButton row;
    std::vector<int> applied;
    // Records the index at the moment of the reaction, which shows that the selection is already
    // up to date when it runs.
    row.onModeApplied = [&] { applied.push_back (row.getSelectedIndex()); };
    row.bindToTree (rig.unit, "F_D0_f0", rig.binder);

    rig.unit.setProperty ("F_D0_f0", 4.0, nullptr);
    ASSERT_TRUE (waitFor ([&] { return litButton (row) == 4; }));
    // Checked without a further wait: the reaction has run by the time the button is seen lit.
    EXPECT_EQ (applied, std::vector<int>{ 4 });

    row.getButton (5).triggerClick();
    ASSERT_TRUE (waitFor ([&] { return (int) rig.unit["F_D0_f0"] == 5; }));
    // The click counts as one more reaction, so mirroring the row's own write back must not add a
    // third.
    ASSERT_TRUE (waitFor ([&] { return applied.size() == 2; }));
    EXPECT_EQ (applied.back(), 5);
    EXPECT_EQ (litButton (row), 5);
}
