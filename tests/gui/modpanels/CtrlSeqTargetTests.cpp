#include "gui/modpanels/CtrlSeqTarget.h"
#include "model/PropertyBinder.h"

#include "../OnScreen.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    // Two boxes in a shown editor, holding tracks 3 and 0.
    struct HoverFixture : ::testing::Test
    {
        HoverFixture()
        {
            nqtest::ignoreXErrors();
            rig.editor->addToDesktop (0);
            rig.editor->setVisible (true);

            for (auto* box : { &onThree, &onNone })
                rig.host (*box, { 10, 10, 40, 40 });

            binder.undoManager = &undoManager;
            unit.setProperty ("U_0", 3, nullptr);
            onThree.bindToTree (unit, binder, "U_0");
            onNone.bindToTree (other, binder, "V_0");
        }

        ~HoverFixture() override { rig.editor->removeFromDesktop(); }

        // The fill alpha of a box's highlight, or -1 while it is hidden.
        static float highlight (const CtrlSeqTarget& box)
        {
            return box.getHighlightPath().isVisible() ? box.getHighlightPath().getFill().colour.getFloatAlpha() : -1.0f;
        }

        nqtest::EditorRig rig;
        juce::UndoManager undoManager;
        PropertyBinder binder;
        juce::ValueTree unit{ "unit" }, other{ "other" };
        CtrlSeqTarget onThree, onNone;
    };
} // namespace

TEST_F (HoverFixture, BoxesOfTheHoveredTrackBlinkUntilTheHoverEnds)
{
    nqtest::runMessageLoopFor (1200); // the hover link is made a second after binding

    // Each change is waited for rather than timed: on a slow machine (an
    // emulator) a fixed wait can end before a blink, or after two.
    const auto shown = [this] { return highlight (onThree) >= 0.0f; };
    const auto hidden = [this] { return highlight (onThree) == -1.0f; };

    rig.editor->setHoveredCtrlSeqTrack ("tsq3", true);
    ASSERT_TRUE (nqtest::runMessageLoopUntil (shown, 5000)) << "shown";
    EXPECT_EQ (highlight (onNone), -1.0f) << "a box without a track never blinks";

    // The fill alternates (every 350 ms) between two alphas.
    const auto first = highlight (onThree);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return highlight (onThree) != first; }, 5000));
    const auto second = highlight (onThree);
    EXPECT_GE (second, 0.0f);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return highlight (onThree) != second; }, 5000));
    EXPECT_EQ (highlight (onThree), first);

    rig.editor->setHoveredCtrlSeqTrack ("tsq4", true);
    EXPECT_TRUE (nqtest::runMessageLoopUntil (hidden, 5000)) << "another track";

    rig.editor->setHoveredCtrlSeqTrack ("tsq3", true);
    ASSERT_TRUE (nqtest::runMessageLoopUntil (shown, 5000));
    rig.editor->setHoveredCtrlSeqTrack ("tsq3", false);
    EXPECT_TRUE (nqtest::runMessageLoopUntil (hidden, 5000)) << "the hover ended";
}

TEST_F (HoverFixture, TheShownNumberFollowsAnUndoAndADisabledBoxShowsOnlyItsBackground)
{
    const auto width = [this] { return onThree.getNumberPath().getPath().getBounds().getWidth(); };
    const auto oneDigit = width();
    undoManager.beginNewTransaction();
    onThree.assignTrack (12);
    EXPECT_EQ ((int) unit["U_0"], 12);
    EXPECT_GT (width(), oneDigit);

    undoManager.undo();
    EXPECT_EQ ((int) unit["U_0"], 3);
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (onThree.getShownText(), "3");
    EXPECT_FLOAT_EQ (width(), oneDigit) << "redrawn without a new layout";

    onThree.setEnabled (false);
    EXPECT_FALSE (onThree.getNumberPath().isVisible());
    EXPECT_FALSE (onThree.getHighlightPath().isVisible());

    // Too small for its insets: empty paths, no failure.
    onNone.setBounds (0, 0, 2, 2);
    EXPECT_TRUE (onNone.getNumberPath().getPath().isEmpty());
}
