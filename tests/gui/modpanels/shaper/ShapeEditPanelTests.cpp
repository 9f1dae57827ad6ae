/*
 * Drives a ShapeEditPanel with made-up mouse events and compares the points and handles on the
 * panel, the "editorvt" child of the unit's tree and the point list of the model's shaper unit. A
 * gesture changes the points at once, while the tree and the model are looked at only after the
 * message loop has run for 150 ms. The model's list has one more stage: takeNewPoints() has to run
 * before activePoints() shows a new shape. Each test gets its own fixture, so no shape carries
 * over from one to the next.
 */
#include "gui/modpanels/shaper/ShapeEditPanel.h"
#include "model/ModDataHandler.h"
#include "support/HeadlessJuce.h"

#include "../../widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
    using Mods = juce::ModifierKeys;
    const Mods left (Mods::leftButtonModifier), right (Mods::rightButtonModifier);

    // A point editor of 400 x 300 pixels on shaper 1: margin 9, drawing area
    // 382 x 282, points 18 pixels wide.
    struct EditorPanel : public ::testing::Test
    {
        // The panel keeps working with the model's address, so the model is declared first and
        // thereby destroyed last.
        ModDataHandler model{ nullptr };
        juce::ValueTree unit{ "M_F0_" };
        ShapeEditPanel panel{ &model };

        void SetUp() override
        {
            // The pixel values in the tests follow from this size: position p lies at x = 9 + 382
            // * p and level v at y = 9 + 282 * (1 - v), so (0.5, 1) is at (200, 9).
            panel.setBounds (0, 0, 400, 300);
            panel.bindToTree (unit, 0, "M_F0_");
        }

        // Looks the child up afresh on each call. loadThreePoints() writes into the result, so it
        // relies on bindToTree() having made the child.
        juce::ValueTree shape() { return unit.getChildWithName ("editorvt"); }

        // Three points (position, level): (0, 0), (0.25, 1) bent by 0.5, (0.75, 0.5).
        void loadThreePoints()
        {
            auto tree = shape();
            // Each entry is ordered curvature, level, position, the reverse of the pairs named
            // above: { 0.5f, 1, 0.25f } is the point at 0.25 with level 1 and bend 0.5.
            ShaperShape::write (tree, ShaperShape::Stems::of ("M_F0_"),
                                { { 0, 0, 0 }, { 0.5f, 1, 0.25f }, { 0, 0.5f, 0.75f } });
            // The write went past the panel, which shows the new points only after this call. Take
            // references to points and handles after it, since a rebuild may replace them.
            panel.rebuildFromTree();
        }

        juce::Point<float> centre (ShaperPathPoint& p) { return p.getCentreF(); }

        // A press on a point or handle at its centre, a drag to the panel
        // position, a release there.
        void drag (ShaperPathPoint& p, juce::Point<float> to)
        {
            // Mouse events carry coordinates of the component they are sent to, while the target
            // is given in panel coordinates. Subtracting the point's corner converts it: with a
            // left edge at 191, panel x 220 becomes 29.
            const auto local = p.getLocalBounds().getCentre().toFloat();
            p.mouseDown (nqtest::mouseEventOn (p, left, local, local));
            p.mouseDrag (nqtest::mouseEventOn (p, left, to - p.getPosition().toFloat(), local, true));
            // The corner is read again here, because the drag has moved the component in the
            // meantime.
            p.mouseUp (nqtest::mouseEventOn (p, {}, to - p.getPosition().toFloat(), local, true));
        }

        void doubleClickBackground (juce::Point<float> at)
        {
            panel.mouseDown (nqtest::mouseEventOn (panel, left, at, at));
            // The double-click comes before the release, so a point it adds can be dragged while
            // the button is still down.
            panel.mouseDoubleClick (nqtest::mouseEventOn (panel, left, at, at));
            panel.mouseUp (nqtest::mouseEventOn (panel, {}, at, at));
        }

        void doubleClickPoint (ShaperPathPoint& p)
        {
            const auto local = p.getLocalBounds().getCentre().toFloat();
            p.mouseDown (nqtest::mouseEventOn (p, left, local, local));
            p.mouseDoubleClick (nqtest::mouseEventOn (p, left, local, local));
            // The point still receives its release, so a delete may not destroy it during the
            // double-click. The 20 ms afterwards let a postponed removal happen before the caller
            // counts; the reference may be dead from then on.
            p.mouseUp (nqtest::mouseEventOn (p, {}, local, local));
            nqtest::runMessageLoopFor (20);
        }

        // Returns copies, which can still be compared after the points themselves have moved or
        // gone.
        std::vector<juce::Point<float>> positions()
        {
            std::vector<juce::Point<float>> result;
            for (int i = 0; i < panel.getNumPoints(); ++i)
                result.push_back (panel.getPoint (i).position);
            return result;
        }
    };
} // namespace

TEST_F (EditorPanel, AnEmptyTreeGetsTheDefaultShapeAndTheEngineTakesItAfterTheWriteBack)
{
    ASSERT_EQ (panel.getNumPoints(), 2);
    EXPECT_EQ (centre (panel.getPoint (0)), juce::Point<float> (9, 291));
    EXPECT_EQ (centre (panel.getPoint (1)), juce::Point<float> (200, 9));
    // Halfway between (9, 291) and (200, 9): x is 104.5, which ends up as 104, and y is 150.
    EXPECT_EQ (centre (panel.getHandle (0)), juce::Point<float> (104, 150)) << "half way up its segment";
    // The last segment has no end point of its own. It runs from point 2 to the right edge at x =
    // 391, back at the level of point 1, which puts its middle at 295.5.
    EXPECT_EQ (centre (panel.getHandle (1)), juce::Point<float> (295, 150));

    nqtest::runMessageLoopFor (150);
    // Three properties for each of the two points: position, level and curvature.
    EXPECT_EQ (shape().getNumProperties(), 6);
    EXPECT_TRUE (model.shaperUnits[0].takeNewPoints());
    const auto& played = model.shaperUnits[0].activePoints();
    ASSERT_EQ (played.size, 2);
    EXPECT_EQ (played[1].position, 0.5f);
    EXPECT_EQ (played[1].level, 1.0f);
}

TEST_F (EditorPanel, DoubleClickBetweenPointsInsertsAFlatPointThatADragMovesOnTheSamePress)
{
    loadThreePoints();
    // This is pixel (200, 178.2), which stands for position 0.5 and level 0.4. It falls between
    // the points at 0.25 and 0.75, so the new point has to get index 2.
    const auto between = juce::Point<float> (9 + 382 * 0.5f, 9 + 282 * 0.6f);

    panel.mouseDown (nqtest::mouseEventOn (panel, left, between, between));
    panel.mouseDoubleClick (nqtest::mouseEventOn (panel, left, between, between));

    ASSERT_EQ (panel.getNumPoints(), 4);
    EXPECT_EQ (panel.getDragTarget(), &panel.getPoint (2));
    // The tolerance covers one pixel of rounding across the area: 1 / 382 is about 0.0026.
    EXPECT_NEAR (panel.getPoint (2).position.x, 0.5f, 0.003f);
    EXPECT_NEAR (panel.getPoint (2).position.y, 0.4f, 0.003f);
    EXPECT_EQ (panel.getHandle (2).curvature, 0.0f) << "the new segment is straight";
    // A bend belongs to the point where its segment starts, so cutting that segment short leaves
    // the value with point 2.
    EXPECT_EQ (panel.getHandle (1).curvature, 0.5f) << "the segment into it keeps its bend";
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.getPoint (i).index, i);

    // The adding press goes on as a drag.
    const auto to = between + juce::Point<float> (20, -30);
    // The press began on the panel, so the drag arrives there too and has to be passed on to the
    // drag target.
    panel.mouseDrag (nqtest::mouseEventOn (panel, left, to, between, true));
    panel.mouseUp (nqtest::mouseEventOn (panel, {}, to, between, true));
    EXPECT_EQ (panel.getDragTarget(), nullptr);
    EXPECT_NEAR (centre (panel.getPoint (2)).x, to.x, 1.0f);
    EXPECT_NEAR (centre (panel.getPoint (2)).y, to.y, 1.0f);

    // Written back and played.
    nqtest::runMessageLoopFor (150);
    EXPECT_EQ (shape().getNumProperties(), 12);
    // Property numbers start at 1, so the point with index 2 is stored as x3: (220 - 9) / 382 is
    // about 0.552.
    EXPECT_NEAR ((double) shape()["M_F0_s_x3"], (to.x - 9.0) / 382.0, 0.003);
    EXPECT_DOUBLE_EQ ((double) shape()["M_F0_s_c2"], 0.5);
    model.shaperUnits[0].takeNewPoints();
    EXPECT_EQ (model.shaperUnits[0].activePoints().size, 4);

    // Left of point 1 nothing is added.
    doubleClickBackground ({ 2, 100 });
    EXPECT_EQ (panel.getNumPoints(), 4);
}

TEST_F (EditorPanel, DraggedPointsKeepTheirOrderAndHandlesSetTheBend)
{
    loadThreePoints();
    auto& second = panel.getPoint (1);
    // Read from the panel instead of worked out, so the expected limit includes the same pixel
    // rounding.
    const auto nextX = centre (panel.getPoint (2)).x;

    drag (second, { 390, 100 });
    EXPECT_EQ (centre (second).x, nextX - 1) << "one pixel short of its neighbour";
    EXPECT_EQ (centre (second).y, 100);
    EXPECT_NEAR (second.position.y, 1.0f - (100 - 9) / 282.0f, 1.0e-5f);

    // Both axes are out of range at once. The gap of one pixel to each neighbour keeps the
    // positions strictly ascending.
    drag (second, { 0, 400 });
    EXPECT_EQ (centre (second).x, centre (panel.getPoint (0)).x + 1);
    EXPECT_EQ (centre (second).y, 291) << "the bottom of the area";

    auto& first = panel.getPoint (0);
    drag (first, { 200, 60 });
    EXPECT_EQ (centre (first), juce::Point<float> (9, 60)) << "point 1 moves only up and down";
    EXPECT_EQ (first.position.x, 0.0f);

    // Handle 2 runs from point 3 (level 0.5) to the end, back at point 1's level.
    loadThreePoints();
    auto& handle = panel.getHandle (2);
    const auto startY = centre (panel.getPoint (2)).y, endY = centre (panel.getPoint (0)).y;
    const auto x = centre (handle).x;

    // A handle moves only between the levels at the two ends of its segment, here y = 150 to 291.
    // A target of 100 stops at 150 and gives bend 1, one of 341 stops at 291 and gives -1; the x
    // of 0 is ignored.
    drag (handle, { 0, startY - 50 });
    EXPECT_EQ (centre (handle), juce::Point<float> (x, startY));
    EXPECT_FLOAT_EQ (handle.curvature, 1.0f);
    drag (handle, { 0, endY + 50 });
    EXPECT_EQ (centre (handle), juce::Point<float> (x, endY));
    EXPECT_FLOAT_EQ (handle.curvature, -1.0f);

    nqtest::runMessageLoopFor (150);
    EXPECT_DOUBLE_EQ ((double) shape()["M_F0_s_c3"], -1.0);
}

TEST_F (EditorPanel, DeleteGesturesFollowTheModeAndSpareTheFirstAndTheLastTwo)
{
    loadThreePoints();

    // Double-click mode: right presses and handles do nothing.
    auto& third = panel.getPoint (2);
    third.mouseDown (nqtest::mouseEventOn (third, right, {}, {}));
    doubleClickPoint (panel.getHandle (1));
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (panel.getNumPoints(), 3);

    doubleClickPoint (panel.getPoint (0));
    EXPECT_EQ (panel.getNumPoints(), 3) << "point 1 stays";

    doubleClickPoint (panel.getPoint (1));
    ASSERT_EQ (panel.getNumPoints(), 2);
    // The former third point has moved up into the gap and must be renumbered to match.
    EXPECT_EQ (panel.getPoint (1).position, juce::Point<float> (0.75f, 0.5f));
    EXPECT_EQ (panel.getPoint (1).index, 1);

    doubleClickPoint (panel.getPoint (1));
    EXPECT_EQ (panel.getNumPoints(), 2) << "two points are the least";

    // Right-click mode: a right press adds and, held, drags the new point;
    // a right press on a point deletes it; double-clicks do nothing.
    panel.addMode = 1;
    // Only 4.5 pixels right of the last point, at x = 295.5, so the new point goes to the end of
    // the list.
    const auto at = juce::Point<float> (300, 200);
    panel.mouseDown (nqtest::mouseEventOn (panel, right, at, at));
    ASSERT_EQ (panel.getNumPoints(), 3);
    const auto added = centre (panel.getPoint (2));
    // One pixel of rounding on both axes makes a distance of about 1.41.
    EXPECT_LE (added.getDistanceFrom (at), 1.5f);
    panel.mouseDrag (nqtest::mouseEventOn (panel, right, at + juce::Point<float> (10, 10), at, true));
    panel.mouseUp (nqtest::mouseEventOn (panel, {}, at + juce::Point<float> (10, 10), at, true));
    // Measured from where the point landed, not from the mouse: a drag shifts the point by the
    // distance moved.
    EXPECT_EQ (centre (panel.getPoint (2)), added + juce::Point<float> (10, 10));

    doubleClickBackground ({ 350, 100 });
    doubleClickPoint (panel.getPoint (2));
    EXPECT_EQ (panel.getNumPoints(), 3);

    auto& third2 = panel.getPoint (2);
    third2.mouseDown (nqtest::mouseEventOn (third2, right, {}, {}));
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (panel.getNumPoints(), 2);
}

// A press after points went must never reach a point that is gone, however
// they went.
TEST_F (EditorPanel, NoDragTargetOutlivesItsPoint)
{
    // The refused preset belongs in this list although the shape stays: the drag target has to be
    // dropped there as well.
    const std::pair<const char*, std::function<void (EditorPanel&)>> removals[] = {
        { "double-click", [] (EditorPanel& t) { t.doubleClickPoint (t.panel.getPoint (1)); } },
        { "dice", [] (EditorPanel& t) { t.panel.randomise(); } },
        { "initialise", [] (EditorPanel& t) { t.panel.initialise(); } },
        { "a preset",
          [] (EditorPanel& t)
          {
              const auto xml = t.panel.createShapePresetXml ("x");
              t.panel.loadShape (juce::ValueTree::fromXml (*xml));
          } },
        { "a refused preset", [] (EditorPanel& t) { t.panel.loadShape (juce::ValueTree ("editorvt")); } },
        { "a state refresh", [] (EditorPanel& t) { t.panel.rebuildFromTree(); } },
    };

    for (const auto& [what, remove] : removals)
    {
        SCOPED_TRACE (what);
        loadThreePoints();

        // A press on point 2 whose release never arrives (the point goes first).
        auto& point = panel.getPoint (1);
        const auto local = point.getLocalBounds().getCentre().toFloat();
        point.mouseDown (nqtest::mouseEventOn (point, left, local, local));
        ASSERT_EQ (panel.getDragTarget(), &point);

        // From here on the reference to the point must not be used, since the removal may have
        // destroyed it.
        remove (*this);
        nqtest::runMessageLoopFor (20);
        EXPECT_EQ (panel.getDragTarget(), nullptr);

        const auto before = positions();
        // Sent straight to the panel, so no point or handle that happens to lie at this spot can
        // take the press.
        panel.mouseDown (nqtest::mouseEventOn (panel, left, { 200, 150 }, { 200, 150 }));
        panel.mouseDrag (nqtest::mouseEventOn (panel, left, { 250, 50 }, { 200, 150 }, true));
        panel.mouseUp (nqtest::mouseEventOn (panel, {}, { 250, 50 }, { 200, 150 }, true));
        EXPECT_EQ (positions(), before) << "a press on the background moves nothing";
    }
}

TEST_F (EditorPanel, PresetsMoveShapesBetweenUnitsAndARefusedOneKeepsTheShape)
{
    loadThreePoints();
    nqtest::runMessageLoopFor (150);
    const auto xml = panel.createShapePresetXml ("three");
    // Preset attributes carry no unit prefix, which is what lets the same XML load into "M_F2_"
    // below.
    EXPECT_EQ (xml->getStringAttribute ("x2"), "0.25");

    juce::ValueTree otherUnit ("M_F2_");
    ShapeEditPanel other (&model);
    other.setBounds (0, 0, 400, 300);
    other.bindToTree (otherUnit, 2, "M_F2_");

    EXPECT_TRUE (other.loadShape (juce::ValueTree::fromXml (*xml)));
    const auto target = otherUnit.getChildWithName ("editorvt");
    // Read without running the message loop: loadShape() has to write the tree before it returns.
    EXPECT_DOUBLE_EQ ((double) target["M_F2_s_x2"], 0.25);
    EXPECT_DOUBLE_EQ ((double) target["M_F2_s_c2"], 0.5);
    EXPECT_FALSE (target.hasProperty ("M_F2_s_presetname")) << "no phantom property";
    EXPECT_EQ (other.getNumPoints(), 3);

    auto phantom = juce::ValueTree::fromXml (*xml);
    // A level for point 9 without a position or bend, in a shape of three points.
    phantom.setProperty ("y9", 0.5, nullptr);
    EXPECT_FALSE (other.loadShape (phantom));
    EXPECT_EQ (otherUnit.getChildWithName ("editorvt").getNumProperties(), 9) << "the shape stays";
    EXPECT_EQ (other.getNumPoints(), 3);

    nqtest::runMessageLoopFor (150);
    model.shaperUnits[2].takeNewPoints();
    EXPECT_EQ (model.shaperUnits[2].activePoints()[1].curvature, 0.5f);
}
