/*
 * Tests the modulatable knob and its slots from layout to undo. A knob is bound to a unit's
 * property tree through a binder; drops and amounts go into the tree, and the slot's label and
 * colours and the properties from which the knob's rings are drawn follow. Changes made through a
 * slot show at once, but those made in the tree by undo or a load reach the rings and labels only
 * through the message loop, so such tests wait for them. The rest covers the snapping of values
 * and the mouse buttons.
 */
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/GuiColourTheme.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "gui/widgets/RealtimeModifiers.h"
#include "model/PropertyBinder.h"

#include "gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    using Rect = juce::Rectangle<int>;

    // A unit tree with a binder that records undo steps.
    struct Unit
    {
        // The binder keeps a pointer to the undo manager beside it, so a Unit must stay where it
        // was built and not be copied.
        Unit() { binder.undoManager = &undo; }

        juce::ValueTree tree { "M_A0_" };
        juce::UndoManager undo;
        PropertyBinder binder;
    };

    // Reads a property of the inner slider as text; one that was never set comes back empty.
    juce::String knobText (NqModulatableKnob& knob, const juce::String& name)
    {
        return knob.knob.getProperties()[juce::Identifier (name)].toString();
    }

    // A drag that carries only its description; it has no source component and lies at the origin.
    juce::DragAndDropTarget::SourceDetails dragOf (const juce::String& description)
    {
        return { juce::var (description), nullptr, {} };
    }
} // namespace

TEST (NqModulatableKnob, LaysOutKnobAndSlotsAtTheSizesItIsGiven)
{
    struct Case
    {
        const char* what;
        int w, h;
        bool numberBox;
        int beside, count;
        float fraction;
        Rect knob, slot0, slot1;
    };

    // The 60 x 0.333333 of the first row truncates to a gap of 19, not 20.
    const Case cases[] = {
        { "under", 100, 80, false, 0, 2, 0.25f, { 1, 1, 98, 58 }, { 21, 60, 19, 19 }, { 59, 60, 19, 19 } },
        { "beside", 100, 80, false, 1, 2, 0.25f, { 1, 1, 73, 78 }, { 75, 11, 24, 24 }, { 75, 44, 24, 24 } },
        { "one under", 100, 80, false, 0, 1, 0.25f, { 1, 1, 98, 58 }, { 40, 60, 19, 19 }, {} },
        { "box, beside", 120, 30, true, 1, 2, 0.25f, { 0, 0, 101, 30 }, { 105, 12, 7, 7 }, { 112, 12, 7, 7 } },
        { "box, under", 60, 50, true, 0, 2, 0.25f, { 0, 0, 60, 26 }, { 6, 29, 21, 21 }, { 32, 29, 21, 21 } },
        { "box, one", 80, 20, true, 0, 1, 0.25f, { 0, 0, 56, 20 }, { 59, 0, 21, 20 }, {} },
        { "tiny", 2, 2, false, 0, 2, 0.25f, { 1, 1, 0, 0 }, { 1, 1, 0, 0 }, { 1, 1, 0, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        NqModulatableKnob knob;
        // These are plain fields that the layout reads when the size changes, so they are set
        // before the bounds.
        knob.numberBoxLayout = c.numberBox;
        knob.slotsBeside = c.beside;
        knob.slotCount = c.count;
        knob.slotSizeFraction = c.fraction;
        knob.setBounds (0, 0, c.w, c.h);

        EXPECT_EQ (knob.knob.getBounds(), c.knob);
        EXPECT_EQ (knob.slots[0].getBounds(), c.slot0);
        EXPECT_TRUE (knob.slots[0].isVisible());
        EXPECT_EQ (knob.slots[1].isVisible(), c.count >= 2);
        // With one slot the second is hidden and its place in the table is left blank, so it is
        // not compared.
        if (c.count >= 2)
            EXPECT_EQ (knob.slots[1].getBounds(), c.slot1);
        EXPECT_FALSE (knob.slots[2].isVisible());
    }
}

TEST (NqModulatableKnob, AThirdSlotSitsInTheRowWhenAskedFor)
{
    NqModulatableKnob knob;
    knob.slotCount = 3;
    knob.setBounds (0, 0, 100, 80);

    EXPECT_TRUE (knob.slots[2].isVisible());
    // The starts are 29 apart: the slot keeps its 19 and only the gap shrinks, to 10.
    EXPECT_EQ (knob.slots[0].getBounds(), Rect (11, 60, 19, 19));
    EXPECT_EQ (knob.slots[1].getBounds(), Rect (40, 60, 19, 19));
    EXPECT_EQ (knob.slots[2].getBounds(), Rect (69, 60, 19, 19));
}

TEST (PairOfModKnobs, StacksOrLinesUpItsTwoSlots)
{
    PairOfModKnobs pair;
    pair.setBounds (0, 0, 20, 60);
    // The width of 20 less a pixel on each side gives squares of 18.
    EXPECT_EQ (pair.slots[0].getBounds(), Rect (1, 8, 18, 18));
    EXPECT_EQ (pair.slots[1].getBounds(), Rect (1, 33, 18, 18));

    // Setting the field alone moves nothing; the resize that follows lays the slots out again,
    // with x and y exchanged.
    pair.horizontal = true;
    pair.setBounds (0, 0, 60, 20);
    EXPECT_EQ (pair.slots[0].getBounds(), Rect (8, 1, 18, 18));
    EXPECT_EQ (pair.slots[1].getBounds(), Rect (33, 1, 18, 18));

    // Each slot's own knob fills it less a pixel all round.
    EXPECT_EQ (pair.slots[0].getAmountKnob().getBounds(), Rect (1, 1, 16, 16));

    // A strip too short for two full-width squares gets smaller ones, centred.
    pair.horizontal = false;
    pair.setBounds (0, 0, 20, 35);
    // Two squares of 16 stacked from y = 1 end at 33, within the 35 available, and (20 - 16) / 2
    // centres them at x = 2.
    EXPECT_EQ (pair.slots[0].getBounds(), Rect (2, 1, 16, 16));
    EXPECT_EQ (pair.slots[1].getBounds(), Rect (2, 17, 16, 16));
}

TEST (NqModulatableKnob, PublishesSlotAmountsThroughTheSCurve)
{
    Unit unit;
    NqModulatableKnob knob;
    knob.bindToTree (unit.tree, unit.binder, "M_A0_l", 0.5f, { 0.0, 1.0 }, {});

    struct Case
    {
        double amount, published;
    };
    // The curve keeps the sign and fixes the ends: 0.5 and -0.5 give 0.4061 and -0.4061, while 1
    // stays 1. Small amounts are flattened, so 0.25 gives only 0.1031.
    for (const auto c : { Case { 0.5, 0.4061 }, Case { 0.25, 0.1031 }, Case { 0.75, 0.774 }, Case { 1.0, 1.0 },
                          Case { -0.5, -0.4061 }, Case { -1.0, -1.0 } })
    {
        SCOPED_TRACE (c.amount);
        unit.tree.setProperty ("M_A0_l4", c.amount, nullptr); // slot 2's amount, as undo or a load writes it
        // A change made in the tree arrives later, so the message loop runs until the ring shows
        // it or the limit passes.
        EXPECT_TRUE (nqtest::runMessageLoopUntil (
            [&] { return std::abs ((double) knob.knob.getProperties()["Mod2"] - c.published) < 1.0e-3; }, 3000));
        knob.slots[0].setAmount (c.amount);
        // An amount set on the slot itself is published before the call returns, so no waiting is
        // needed. Mod1 belongs to slots[0], as the property names count from 1.
        EXPECT_NEAR ((double) knob.knob.getProperties()["Mod1"], c.published, 1.0e-3);
    }

    knob.slots[0].setAmount (0.0);
    // Zero must come out exactly, without the tolerance used above.
    EXPECT_EQ ((double) knob.knob.getProperties()["Mod1"], 0.0);
}

TEST (NqModulatableKnob, BindsValueAndSlotsToTheUnitProperties)
{
    {
        Unit unit;
        NqModulatableKnob knob;
        knob.bindToTree (unit.tree, unit.binder, "M_A0_l", 0.3f, { 0.0, 1.0 }, {});
        // The digit after the prefix selects the property: 0 is the knob's value, 1 and 2 are the
        // first slot's source row and amount, 3 and 4 the second slot's. With two slots nothing is
        // created at 5.
        for (auto name : { "M_A0_l0", "M_A0_l1", "M_A0_l2", "M_A0_l3", "M_A0_l4" })
            EXPECT_TRUE (unit.tree.hasProperty (name)) << name;
        EXPECT_FALSE (unit.tree.hasProperty ("M_A0_l5"));
        // The start value was a float, and 0.3f widened to double is not 0.3, so the expected
        // value is widened the same way.
        EXPECT_EQ ((double) unit.tree["M_A0_l0"], (double) 0.3f);

        unit.tree.setProperty ("M_A0_l0", 0.8, nullptr);
        // The knob's value follows the tree at once, unlike the ring properties.
        EXPECT_EQ (knob.knob.getValue(), 0.8);
    }
    {
        Unit unit;
        NqModulatableKnob knob;
        // The last argument gives the slots a prefix of their own, while the value keeps the first
        // one.
        knob.bindToTree (unit.tree, unit.binder, "M_A0_l", 0.5f, { 0.0, 1.0 }, "M_A0_k");
        for (auto name : { "M_A0_l0", "M_A0_k1", "M_A0_k2", "M_A0_k3", "M_A0_k4" })
            EXPECT_TRUE (unit.tree.hasProperty (name)) << name;
        EXPECT_FALSE (unit.tree.hasProperty ("M_A0_l1"));
    }
}

TEST (NqModulatableKnob, CentreSnapCatchesTheHalfOpenWindow)
{
    struct Case
    {
        double centre, halfWidth, attempted, result;
        int isCentre;
    };
    // The lower edge belongs to the window and the upper does not: for 0.5 +- 0.25, an attempt at
    // 0.25 snaps to 0.5 but 0.75 stays. A half width of 0 or less switches the snap off.
    for (const auto c : { Case { 0.5, 0.25, 0.25, 0.5, 1 }, Case { 0.5, 0.25, 0.7499, 0.5, 1 },
                          Case { 0.5, 0.25, 0.75, 0.75, 1 }, Case { 0.5, 0.25, 0.2499, 0.2499, 1 },
                          Case { 0.5, 0.0, 0.5, 0.5, 0 }, Case { 0.5, 0.0, 0.4999, 0.4999, 0 },
                          Case { 0.0, 0.01, -0.01, 0.0, 1 }, Case { 0.0, 0.01, 0.01, 0.01, 1 },
                          Case { 0.5, -0.1, 0.45, 0.45, 0 } })
    {
        SCOPED_TRACE (juce::String (c.centre) + " +- " + juce::String (c.halfWidth) + ": " + juce::String (c.attempted));
        NqModulatableKnob knob;
        knob.setCentreSnap (c.centre, c.halfWidth);
        EXPECT_EQ (knob.knob.snapValue (c.attempted, juce::Slider::absoluteDrag), c.result);
        // The property tells whether a snap is set, not whether this value was caught: it is 1 for
        // 0.75 too.
        EXPECT_EQ ((int) knob.knob.getProperties()["iscenter"], c.isCentre);
    }

    // Without a snap set nothing moves.
    NqModulatableKnob plain;
    EXPECT_EQ (plain.knob.snapValue (0.5001, juce::Slider::absoluteDrag), 0.5001);
}

TEST (FxModKnob, AmountSnapsNearTheUpperMiddle)
{
    FxModKnob slot;
    // Here both edges are outside the window: 0.495 and 0.505 stay, 0.4951 goes to 0.5. The
    // negative half has no such catch, so -0.5 is just returned.
    for (const auto c : { std::pair { 0.497, 0.5 }, std::pair { 0.4951, 0.5 }, std::pair { 0.505, 0.505 },
                          std::pair { 0.495, 0.495 }, std::pair { 0.0, 0.0 }, std::pair { -0.5, -0.5 } })
        EXPECT_EQ (slot.getAmountKnob().snapValue (c.first, juce::Slider::absoluteDrag), c.second) << c.first;
}

TEST (FxModKnob, DropOfASourceNameAssignsItAndOtherDragsAreRefused)
{
    Unit unit;
    NqModulatableKnob knob;
    knob.bindToTree (unit.tree, unit.binder, "M_A0_l", 0.5f, { 0.0, 1.0 }, {});
    auto& slot = knob.slots[1];

    struct Case
    {
        const char* description;
        bool accepted;
        int row;
    };
    // Names must match exactly: another case, a space or a number beyond the sources is refused,
    // and the row stays 0.
    for (const auto& c : { Case { "TDLFO3", true, 35 }, Case { "LFO1", true, 1 }, Case { "MATH4", true, 56 },
                           Case { "XY2", true, 18 }, Case { "LFO9", false, 0 }, Case { "", false, 0 },
                           Case { "lfo1", false, 0 }, Case { "LFO 1", false, 0 }, Case { "7_panel", false, 0 },
                           Case { "tsq1", false, 0 } })
    {
        SCOPED_TRACE (c.description);
        // Empties the slot first, so a refused drop must leave 0 and cannot pass on the row of the
        // case before.
        slot.setSourceRow (0);
        EXPECT_EQ (slot.isInterestedInDragSource (dragOf (c.description)), c.accepted);

        slot.itemDragEnter (dragOf (c.description));
        EXPECT_EQ (slot.getOutline().isVisible(), c.accepted);
        // JUCE would not deliver a drop that was refused, but the call is made for every case to
        // show that the slot checks the name itself.
        slot.itemDropped (dragOf (c.description));
        EXPECT_FALSE (slot.getOutline().isVisible());
        EXPECT_EQ ((int) unit.tree["M_A0_l3"], c.row);
    }

    // The knob's ring of slot 2 takes the dropped source's colour.
    slot.itemDropped (dragOf ("TDLFO3"));
    juce::SharedResourcePointer<GuiColourTheme> theme;
    EXPECT_EQ (knobText (knob, "mod2trkcolor"), ComponentStyleProperties::colourText (theme->twodLfoColour));
    // The label is not the number in the source's name: TDLFO3 is row 35 and shows as X2.
    EXPECT_EQ (slot.getAmountKnob().getProperties()["modsrc"].toString(), "X2");

    // A disabled slot shows no interest in anything.
    knob.setEnabled (false);
    // Only the knob was disabled; the state has to be passed on to its slots.
    EXPECT_FALSE (slot.isEnabled());
    EXPECT_FALSE (slot.isInterestedInDragSource (dragOf ("LFO1")));
}

TEST (FxModKnob, ShowsTheSourceRowsLabelAndKindColour)
{
    struct Case
    {
        int row;
        const char* label;
        // A text colour of 0 means that the case does not check it, except in row 0, where
        // transparent is the expected colour.
        juce::uint32 track, text;
        // The ring's colour as hexadecimal text, with "0" standing for no ring.
        const char* ring;
    };

    // Row 0 empties the slot; rows past 56 name no source and keep the
    // colours of the row before (row 44 here).
    const Case cases[] = {
        { 1, "1", 0xff00a960, 0xff42bf89, "ff00a960" },
        { 17, "X1", 0xffe1948e, 0xffe8afab, "ffe1948e" },
        { 24, "Y4", 0xffe1948e, 0xffe8afab, "ffe1948e" },
        { 9, "1", 0xfff8c100, 0, "fff8c100" },
        { 33, "X1", 0xff9fc24d, 0, "ff9fc24d" },
        { 44, "4", 0xfffa8128, 0, "fffa8128" },
        { 60, "", 0xfffa8128, 0, "0" },
        { 53, "1", 0xffeae1cf, 0, "ffeae1cf" },
        { 0, "-", 0x00000000, 0x00000000, "0" },
    };

    Unit unit;
    NqModulatableKnob knob;
    knob.bindToTree (unit.tree, unit.binder, "M_A0_l", 0.5f, { 0.0, 1.0 }, {});
    auto& slot = knob.slots[0];
    auto& amount = slot.getAmountKnob();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.row);
        // Gives each case an amount to start from, so that the final row 0 has something to clear.
        slot.setAmount (0.6);
        slot.setSourceRow (c.row);
        EXPECT_EQ (amount.getProperties()["modsrc"].toString(), c.label);
        EXPECT_EQ (amount.findColour (juce::Slider::trackColourId).getARGB(), c.track);
        if (c.text != 0 || c.row == 0)
            EXPECT_EQ (amount.findColour (juce::Slider::textBoxTextColourId).getARGB(), c.text);
        EXPECT_EQ (knobText (knob, "mod1trkcolor"), c.ring);
        EXPECT_EQ ((int) knob.knob.getProperties()["polindex1"], 0) << "no editor, no polarity";
    }

    // An emptied slot also drops its amount, in the tree and on the ring.
    EXPECT_EQ ((double) unit.tree["M_A0_l2"], 0.0);
    EXPECT_EQ ((double) knob.knob.getProperties()["Mod1"], 0.0);
    EXPECT_EQ (amount.findColour (juce::Slider::textBoxBackgroundColourId).getARGB(), 0xff000000u);
}

TEST (FxModKnob, AssignmentsAreUndoable)
{
    Unit unit;
    NqModulatableKnob knob;
    knob.bindToTree (unit.tree, unit.binder, "M_A0_l", 0.5f, { 0.0, 1.0 }, {});
    // Forgets any steps from the binding, so that the undos below count only this test's changes.
    unit.undo.clearUndoHistory();

    unit.undo.beginNewTransaction();
    knob.slots[0].itemDropped (dragOf ("RND2"));
    // Without a new transaction the amount would join the source assignment, and one undo would
    // take back both.
    unit.undo.beginNewTransaction();
    knob.slots[0].setAmount (-0.75);
    EXPECT_EQ ((int) unit.tree["M_A0_l1"], 10);
    EXPECT_EQ (knobText (knob, "mod1trkcolor"), "fff8c100");

    // Undo moves the tree; the knob follows when the tree tells it.
    unit.undo.undo();
    // The first undo removes only the amount; the source row goes with the second.
    EXPECT_EQ ((double) unit.tree["M_A0_l2"], 0.0);
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return (double) knob.knob.getProperties()["Mod1"] == 0.0; }, 3000));

    unit.undo.undo();
    EXPECT_EQ ((int) unit.tree["M_A0_l1"], 0);
    // The slot's row is read correctly at once after the undo, while the ring's colour has to wait
    // for the message loop.
    EXPECT_EQ (knob.slots[0].getSourceRow(), 0);
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return knobText (knob, "mod1trkcolor") == "0"; }, 3000));

    // Redo brings back the older of the two steps, the source in row 10; the amount would need a
    // second redo.
    unit.undo.redo();
    EXPECT_EQ (knob.slots[0].getSourceRow(), 10);
    EXPECT_TRUE (nqtest::runMessageLoopUntil (
        [&] { return knob.slots[0].getAmountKnob().getProperties()["modsrc"].toString() == "2"; }, 3000));
}

TEST (NqModulatableKnob, ResetClearsEverySlotAndDisablingReachesTheSlots)
{
    Unit unit;
    NqModulatableKnob knob;
    knob.bindToTree (unit.tree, unit.binder, "M_A0_l", 0.5f, { 0.0, 1.0 }, {});
    knob.slots[0].itemDropped (dragOf ("LFO2"));
    knob.slots[0].setAmount (0.4);
    knob.slots[1].itemDropped (dragOf ("MACRO8"));
    knob.slots[1].setAmount (-1.0);

    knob.setValueAndClearModulation (0.25f);
    // 0.25 has an exact float form, so the comparison can be exact.
    EXPECT_EQ ((double) unit.tree["M_A0_l0"], 0.25);
    // The source rows and the amounts of both slots must all return to 0, not the amounts alone.
    for (auto name : { "M_A0_l1", "M_A0_l2", "M_A0_l3", "M_A0_l4" })
        EXPECT_EQ ((double) unit.tree[name], 0.0) << name;
    EXPECT_EQ (knobText (knob, "mod2trkcolor"), "0");

    knob.setEnabled (false);
    EXPECT_FALSE (knob.slots[0].isEnabled());
    EXPECT_FALSE (knob.slots[1].isEnabled());
    knob.setEnabled (true);
    EXPECT_TRUE (knob.slots[1].isEnabled());
}

TEST (FxKnob, ARightButtonDragLeavesTheValueAlone)
{
    NqModulatableKnob knob;
    knob.setBounds (0, 0, 80, 100);
    knob.knob.setValue (0.5);

    // The same gesture runs with each button. The left one has to raise the value, which proves
    // that the drag is long enough for the right one's lack of effect to mean something.
    for (const auto right : { true, false })
    {
        SCOPED_TRACE (right ? "right" : "left");
        knob.knob.setValue (0.5);
        const auto mods = right ? juce::ModifierKeys (juce::ModifierKeys::rightButtonModifier)
                                : juce::ModifierKeys (juce::ModifierKeys::leftButtonModifier);
        // The events carry these modifiers, and the shared realtime state is made to agree with
        // them for the length of the gesture. It is cleared afterwards so that it does not reach
        // the next pass or another test.
        RealtimeModifiers::setForTesting (mods);
        knob.knob.mouseDown (nqtest::mouseEventOn (knob.knob, mods, { 40, 50 }, { 40, 50 }));
        // The pointer moves 40 pixels up, from y = 50 to 10, with the press point kept at 50.
        knob.knob.mouseDrag (nqtest::mouseEventOn (knob.knob, mods, { 40, 10 }, { 40, 50 }, true));
        knob.knob.mouseUp (nqtest::mouseEventOn (knob.knob, mods, { 40, 10 }, { 40, 50 }, true));
        RealtimeModifiers::setForTesting ({});

        if (right)
            EXPECT_EQ (knob.knob.getValue(), 0.5);
        else
            EXPECT_GT (knob.knob.getValue(), 0.5);
    }
}
