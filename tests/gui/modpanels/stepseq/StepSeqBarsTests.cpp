/*
 * Drives the step bars and the range slider of the step sequencer with synthetic mouse events and
 * direct calls. Bar edits travel from the mouse through the bar's slider and the property binder
 * into a value tree, where the tests read them back. Connections, shapes and the other display
 * settings are checked on the bars themselves, through their bounds, visibility and component
 * properties. The range slider is tested alone, without a tree. Pixel sizes are chosen so that
 * positions convert easily into steps and values.
 */
#include "gui/modpanels/stepseq/StepSeqBars.h"
#include "model/PropertyBinder.h"
#include "support/HeadlessJuce.h"

#include "../../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    // A row of bars bound to a unit tree: 162 x 102 pixels give cells of 10
    // pixels from x = 1 and bars 100 pixels high from y = 1.
    struct BarRow
    {
        // The undo manager is set before the bars are bound, so edits made through the binding can
        // be undone.
        BarRow()
        {
            binder.undoManager = &undo;
            bars.bindToTree (tree, binder, "M_E0_");
            bars.setBounds (0, 0, 162, 102);
        }

        // Steps 0 to 9 are stored under l0 to l9 and steps 10 to 15 under m0 to m5, so step 15 is
        // M_E0_m5. A property that does not exist reads as 0.
        double stored (int step) const
        {
            return tree[juce::Identifier ("M_E0_" +
                                          (step < 10 ? "l" + juce::String (step) : "m" + juce::String (step - 10)))];
        }

        // Takes the current position and the position of the press separately, as a drag needs
        // both. A plain press passes the same point twice and false for dragged.
        juce::MouseEvent left (juce::Point<float> at, juce::Point<float> down, bool dragged = true)
        {
            return nqtest::mouseEventOn (bars, juce::ModifierKeys::leftButtonModifier, at, down, dragged);
        }

        juce::ValueTree tree{ "M_E0_" };
        juce::UndoManager undo;
        PropertyBinder binder;
        // Declared last and therefore destroyed first, while the tree, the undo manager and the
        // binder it is bound to still exist.
        Mslider bars{ nullptr, 0 };
    };

    // Step 3, for example, gives 1 + 30 + 5 = 36, the middle of the cell from 31 to 41.
    float cellCentreX (int step)
    {
        return 1.0f + 10.0f * (float) step + 5.0f;
    }
} // namespace

TEST (Mslider, APressSetsTheBarToTheMouseHeightWithUndo)
{
    BarRow row;

    struct Case
    {
        int step;
        float y; // in row coordinates; the bar starts at y = 1
        double value;
    };
    // The value is the height above the bar's lower edge: y = 26 is 25 of 100 pixels down, which
    // gives 0.75.
    for (const auto c :
         { Case{ 0, 1.0f, 1.0 }, Case{ 3, 26.0f, 0.75 }, Case{ 9, 51.0f, 0.5 }, Case{ 15, 101.0f, 0.0 } })
    {
        const juce::Point<float> at (cellCentreX (c.step), c.y);
        row.bars.mouseDown (row.left (at, at, false));
        row.bars.mouseUp (row.left (at, at, false));
        // The tolerance is just over one pixel, which is worth 0.01 here.
        EXPECT_NEAR (row.stored (c.step), c.value, 0.011) << c.step;
    }

    EXPECT_TRUE (row.undo.canUndo());
    row.undo.undo();
    EXPECT_EQ (row.stored (15), 0.0);
}

TEST (Mslider, ADragFarBelowTheRowSetsEveryBarItsPathCrossesToZero)
{
    BarRow row;
    // Every bar starts at 0.8, so a zero found later must come from the drag. The synchronous
    // notification brings the value into the tree at once.
    for (int i = 0; i < Mslider::numSteps; ++i)
        row.bars.getBar (i).setValue (0.8, juce::sendNotificationSync);

    const juce::Point<float> start (cellCentreX (0), 400.0f);
    row.bars.mouseDown (row.left (start, start, false));
    // Steps of 4 pixels are smaller than a 10-pixel cell, so no cell is jumped over. The last
    // event is at x = 154, inside the cell of bar 15.
    for (float x = start.x; x <= cellCentreX (15); x += 4.0f)
        row.bars.mouseDrag (row.left ({ x, 400.0f }, start));
    row.bars.mouseUp (row.left ({ cellCentreX (15), 400.0f }, start));

    for (int i = 0; i < Mslider::numSteps; ++i)
        EXPECT_EQ (row.stored (i), 0.0) << i;

    // Moving with the right button held changes nothing.
    row.bars.getBar (5).setValue (0.8, juce::sendNotificationSync);
    const juce::Point<float> high (cellCentreX (5), 1.0f);
    // Bar 5 would go to 1.0 if this drag counted, as the mouse is at the top of the row.
    row.bars.mouseDrag (nqtest::mouseEventOn (row.bars, juce::ModifierKeys::rightButtonModifier, high, high, true));
    EXPECT_EQ (row.stored (5), 0.8);
}

TEST (Mslider, ConnectedStepsHaveNoBarAndTheChainsFirstBarSpansThem)
{
    BarRow row;
    // Flag i joins bar i + 1 to bar i, counted from 0, so the 16 steps have 15 flags.
    std::array<bool, Mslider::numConnections> flags{};
    flags[1] = flags[2] = true; // steps 3 and 4 continue step 2
    row.bars.setConnections (flags);

    // Bar 1 keeps its left edge at 1 + 10 = 11 and covers three cells of 10 pixels.
    EXPECT_EQ (row.bars.getBar (1).getBounds(), juce::Rectangle<int> (11, 1, 30, 100));
    for (int i = 0; i < Mslider::numSteps; ++i)
    {
        EXPECT_EQ (row.bars.getBar (i).isVisible(), i != 2 && i != 3) << i;
        // The number of steps still joined on after this bar. The hidden bar 2 has a count too, as
        // bar 3 follows it in the chain.
        const auto expected = i == 1 ? 2.0 : (i == 2 ? 1.0 : 0.0);
        EXPECT_EQ ((double) row.bars.getBar (i).getProperties()["numconnect"], expected) << i;
    }

    // A press inside step 4's cell draws the chain's bar.
    EXPECT_EQ (row.bars.findSliderAt ({ (int) cellCentreX (3), 50 }), &row.bars.getBar (1));
    const juce::Point<float> at (cellCentreX (3), 1.0f);
    row.bars.mouseDown (row.left (at, at, false));
    row.bars.mouseUp (row.left (at, at, false));
    EXPECT_EQ (row.stored (1), 1.0);
    // The joined step keeps its own value; the press writes to the chain's first step alone.
    EXPECT_EQ (row.stored (3), 0.0);

    flags.fill (true);
    row.bars.setConnections (flags);
    // With all 15 flags set, one bar covers 16 cells, 160 pixels.
    EXPECT_EQ (row.bars.getBar (0).getBounds(), juce::Rectangle<int> (1, 1, 160, 100));
    EXPECT_EQ ((double) row.bars.getBar (0).getProperties()["numconnect"], 15.0);
    for (int i = 1; i < Mslider::numSteps; ++i)
        EXPECT_FALSE (row.bars.getBar (i).isVisible()) << i;
}

TEST (Mslider, ShapesBipolarGateAndOutputReachEveryBarsLook)
{
    BarRow row;
    std::array<int, Mslider::numSteps> shapes{};
    // Runs through shapes 0 to 6 and starts again, so neighbouring bars differ and a mix-up of
    // indices would show.
    for (int i = 0; i < Mslider::numSteps; ++i)
        shapes[(size_t) i] = i % 7;
    row.bars.setStepShapes (shapes);
    row.bars.setStepShape (16, 3); // past the row: nothing
    row.bars.setBipolar (true);
    row.bars.setGateLength (0.25);
    row.bars.setOutputLevel (0.5);

    for (int i = 0; i < Mslider::numSteps; ++i)
    {
        const auto& properties = row.bars.getBar (i).getProperties();
        EXPECT_EQ ((int) properties["shape"], i % 7);
        EXPECT_EQ ((int) properties["biflag"], 1);
        EXPECT_EQ ((double) properties["gate"], 0.25);
        EXPECT_EQ ((double) properties["output"], 0.5);
        // Bars 0, 4, 8 and 12 have a colour of their own, which marks each group of four steps.
        EXPECT_EQ (row.bars.getBar (i).findColour (juce::Slider::thumbColourId),
                   i % 4 == 0 ? juce::Colour (0xffa378b2) : juce::Colour (0xff835494))
            << i;
    }
}

//==============================================================================
namespace
{
    // Steps 0..15 over 160 pixels; thumbs of radius 10 in a 20-pixel row.
    struct RangeRig
    {
        RangeRig()
        {
            slider.setRange (0.0, 15.0, 1.0);
            slider.setBounds (0, 0, 160, 20);
        }

        // Places the thumbs without telling listeners.
        void set (double lower, double upper) { slider.setMinAndMaxValues (lower, upper, juce::dontSendNotification); }

        // The event counts as dragged as soon as x differs from the press position. The height of
        // 10 is the middle of the row.
        juce::MouseEvent at (float x, float downX)
        {
            return nqtest::mouseEventOn (slider, juce::ModifierKeys::leftButtonModifier, { x, 10.0f }, { downX, 10.0f },
                                         x != downX);
        }

        RangeSlider slider;
    };
} // namespace

TEST (RangeSlider, TheTwoEndsNeverMeet)
{
    struct Case
    {
        double lower, upper, expectedLower, expectedUpper;
    };
    // Equal ends are pushed one step apart. The upper one gives way upwards, 3 and 3 becoming 3
    // and 4, except at the top of the range, where 15 and 15 become 14 and 15.
    for (const auto c : { Case{ 3, 3, 3, 4 }, Case{ 15, 15, 14, 15 }, Case{ 0, 0, 0, 1 }, Case{ 2, 9, 2, 9 } })
    {
        RangeRig rig;
        rig.set (0, 15);
        rig.slider.setMinAndMaxValues (c.lower, c.upper, juce::sendNotificationSync);
        EXPECT_EQ (rig.slider.getMinValue(), c.expectedLower) << c.lower << " " << c.upper;
        EXPECT_EQ (rig.slider.getMaxValue(), c.expectedUpper) << c.lower << " " << c.upper;
    }
}

TEST (RangeSlider, DraggingBetweenTheThumbsMovesTheRangeUntilOneEndStops)
{
    RangeRig rig;
    rig.set (4, 8);

    // Thumbs at 42.7 and 85.3 pixels: a press at 64 lies between them.
    rig.slider.mouseDown (rig.at (64.0f, 64.0f));
    ASSERT_TRUE (rig.slider.isDraggingWholeRange());

    // One step is 160 / 15 = 10.7 pixels, so a single move of 8 pixels is less than a step. The 32
    // pixels together are three steps and take 4..8 to 7..11.
    for (float d = 8.0f; d <= 32.0f; d += 8.0f)
        rig.slider.mouseDrag (rig.at (64.0f + d, 64.0f));
    EXPECT_EQ (rig.slider.getMinValue(), 7.0);
    EXPECT_EQ (rig.slider.getMaxValue(), 11.0);

    // The same drag goes on far past the right edge. The width of four steps must survive, so the
    // range ends at 11..15 and is not squeezed.
    for (float d = 40.0f; d <= 240.0f; d += 8.0f)
        rig.slider.mouseDrag (rig.at (64.0f + d, 64.0f));
    EXPECT_EQ (rig.slider.getMinValue(), 11.0) << "the lower end stops once the upper one is at the end";
    EXPECT_EQ (rig.slider.getMaxValue(), 15.0);
    rig.slider.mouseUp (rig.at (304.0f, 64.0f));

    // Back to the left until the lower end sits at 0.
    rig.set (4, 8);
    rig.slider.mouseDown (rig.at (64.0f, 64.0f));
    for (float d = -8.0f; d >= -240.0f; d -= 8.0f)
        rig.slider.mouseDrag (rig.at (64.0f + d, 64.0f));
    EXPECT_EQ (rig.slider.getMinValue(), 0.0);
    EXPECT_EQ (rig.slider.getMaxValue(), 4.0);

    // A press on a thumb drags that thumb alone.
    rig.set (4, 8);
    // 43 is on the lower thumb, whose centre is at 4 / 15 * 160 = 42.7.
    rig.slider.mouseDown (rig.at (43.0f, 43.0f));
    EXPECT_FALSE (rig.slider.isDraggingWholeRange());
    rig.slider.mouseUp (rig.at (43.0f, 43.0f));
}
