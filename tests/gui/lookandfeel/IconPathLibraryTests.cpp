/*
 * Tests the icon outlines from raw bytes up to painted pixels. The byte format comes first, since
 * loading depends on it; then the bounds in each icon's own units, then probe points that must be
 * filled or empty, and then the fitting of an outline into a target area. The probes and the
 * bounds table use the same units, so redrawing an icon at another scale means changing both. The
 * last test covers the case of no icon.
 */
#include "gui/lookandfeel/IconPathLibrary.h"

#include <gtest/gtest.h>

using namespace IconPathLibrary;

namespace
{
    // Holds edges rather than width and height, because several icons do not start at the origin
    // and some even begin slightly below zero.
    struct Bounds { IconId icon; float left, top, right, bottom; };

    // The outline bounds each icon must keep, in its own units.
    const Bounds catalogue[] = {
        { powerIcon, 12.59f, 0.0f, 499.41f, 512.0f },
        { triangleDownIcon, 0.0f, 0.0f, 1024.0f, 576.0f },
        { triangleRightIcon, 0.0f, 0.0f, 576.0f, 1024.0f },
        { menuBarsIcon, 0.0f, 0.0f, 700.0f, 500.0f },
        { chevronLeftIcon, 0.0f, 0.0f, 347.33f, 582.0f },
        { chevronRightIcon, 0.0f, 0.0f, 346.0f, 582.0f },
        { modNodesIcon, 0.0f, 0.0f, 69.93f, 82.25f },
        { playCircleIcon, 2.0f, 2.0f, 22.0f, 22.0f },
        { metronomeIcon, 13.86f, 0.0f, 50.0f, 64.0f },
        { backArrowIcon, 6.15f, 2.5f, 17.11f, 21.51f },
        { lockIcon, 4.0f, 1.0f, 20.0f, 22.0f },
        { arrowLeftIcon, 5.84f, 2.1f, 17.51f, 21.9f },
        { arrowRightIcon, 6.23f, 2.0f, 18.0f, 22.0f },
        { menuLinesIcon, 3.0f, 6.0f, 21.0f, 18.0f },
        { trashIcon, 5.0f, 3.0f, 19.0f, 21.0f },
        { diceIcon, 3.0f, 3.0f, 21.0f, 21.0f },
        { clearIcon, 5.08f, 7.67f, 35.79f, 32.33f },
        { caretDownIcon, 7.0f, 10.0f, 17.0f, 15.0f },
        { undoIcon, 0.0f, 0.0f, 8.0f, 6.0f },
        { redoIcon, 0.0f, 0.0f, 8.0f, 6.0f },
        { cycleArrowsIcon, 4.0f, 1.0f, 20.0f, 23.0f },
        { squaredIcon, 5.88f, 4.0f, 23.0f, 20.0f },
        { fuelPumpIcon, 29.69f, -0.82f, 270.63f, 299.5f },
        { plugConnectedIcon, 0.0f, 169.72f, 512.0f, 342.28f },
        { plugDisconnectedIcon, 0.0f, 99.64f, 512.0f, 257.67f },
        { lineChartIcon, 1.0f, 8.0f, 23.0f, 20.0f },
        { powerPlugIcon, 3.0f, 4.0f, 21.0f, 20.0f },
        { openExternalIcon, 3.0f, 3.0f, 21.0f, 21.0f },
        { closeIcon, 5.0f, 5.0f, 19.0f, 19.0f },
        { enterIcon, 5.0f, 4.0f, 20.0f, 21.0f },
        { plusIcon, 0.0f, 0.0f, 8.0f, 8.0f },
        { shuffleIcon, 4.0f, 4.0f, 20.0f, 20.0f },
        { halfDropIcon, 4.0f, 2.0f, 20.0f, 21.0f },
        { pingPongIcon, -0.98f, 2.3f, 297.0f, 294.7f },
        { duckIcon, -1.28f, 13.71f, 514.16f, 498.29f },
        { smallTriangleDownIcon, 7.0f, 10.0f, 17.0f, 15.0f },
        { smallTriangleUpIcon, 7.0f, 9.0f, 17.0f, 14.0f },
        { chevronDownIcon, 6.0f, 8.59f, 18.0f, 16.0f },
        { pauseCircleIcon, 2.0f, 2.0f, 22.0f, 22.0f },
        { rewindCircleIcon, 0.0f, 0.0f, 512.0f, 541.05f },
        { loopArrowsIcon, -0.02f, 64.65f, 512.02f, 447.35f },
        { decayCurveIcon, 0.0f, 0.51f, 512.0f, 511.49f },
        { infoCircleIcon, 0.0f, 0.0f, 924.0f, 922.67f },
        { rotateIcon, 0.11f, 0.65f, 16.1f, 16.65f },
        { plusCircleIcon, 0.0f, 0.0f, 1200.0f, 1200.0f },
        { handIcon, 1.0f, 0.0f, 23.0f, 24.0f },
        { moveArrowsIcon, 0.0f, 0.0f, 1180.0f, 1180.0f },
        { crosshairIcon, 0.0f, 0.0f, 512.0f, 512.0f },
    };

    // Whether a point of the icon (in its own units) is filled.
    bool filled (IconId icon, float x, float y)
    {
        // Loads the path anew for each question and tests it by the path's own winding rule.
        return load (icon).contains (x, y);
    }
}

TEST (IconPathLibrary, EveryIconIsAPathStreamWithItsEndMarkAndTwoZeroBytes)
{
    for (int i = 0; i < numIcons; ++i)
    {
        // The enum runs without gaps from 0 to numIcons, so casting the counter reaches every
        // icon.
        const auto icon = (IconId) i;
        SCOPED_TRACE (getName (icon));

        const auto data = getData (icon);
        ASSERT_NE (data.data, nullptr);
        // At least four bytes are needed for the checks at size - 3 onwards to stay clear of the
        // first byte.
        ASSERT_GT (data.size, 3u);
        const auto* bytes = static_cast<const unsigned char*> (data.data);
        // In JUCE's path stream this letter selects the non-zero winding rule, which decides
        // whether inner outlines appear as holes.
        EXPECT_EQ (bytes[0], 'n') << "non-zero winding";
        // The end mark tells the stream reader to stop, so it has to come directly before the two
        // closing zeros.
        EXPECT_EQ (bytes[data.size - 3], 'e');
        EXPECT_EQ (bytes[data.size - 2], 0);
        EXPECT_EQ (bytes[data.size - 1], 0);

        // Read by the stream reader the rest must be exactly the two zeros.
        juce::MemoryInputStream in (data.data, data.size, false);
        juce::Path path;
        path.loadPathFromStream (in);
        // Two bytes left means that the reader stopped at the end mark. More would mean an early
        // end mark inside the data, fewer that the reader ran past it.
        EXPECT_EQ (in.getNumBytesRemaining(), 2);
        EXPECT_TRUE (path.isUsingNonZeroWinding());
        EXPECT_FALSE (path.isEmpty());

        // The same address on a second call shows that callers may keep the pointer and need not
        // free it.
        EXPECT_EQ (getData (icon).data, data.data) << "one array for the life of the process";
    }
}

TEST (IconPathLibrary, EveryIconKeepsItsOutlineBounds)
{
    // Adding an icon without a row here fails at compile time. Only the number of rows is checked,
    // so a row entered twice in place of another would pass.
    static_assert (sizeof (catalogue) / sizeof (catalogue[0]) == numIcons, "every icon listed");

    for (const auto& c : catalogue)
    {
        SCOPED_TRACE (getName (c.icon));
        const auto bounds = load (c.icon).getBounds();
        // The tolerance grows with the icon, since the units differ widely: 1024 units allow about
        // 0.2, while an icon 8 units wide allows only 0.0016.
        const auto tolerance = 2.0e-4f * juce::jmax (c.right - c.left, c.bottom - c.top);
        EXPECT_NEAR (bounds.getX(), c.left, tolerance);
        EXPECT_NEAR (bounds.getY(), c.top, tolerance);
        EXPECT_NEAR (bounds.getRight(), c.right, tolerance);
        EXPECT_NEAR (bounds.getBottom(), c.bottom, tolerance);
    }
}

TEST (IconPathLibrary, HolesStayHolesAndPartsStayFilled)
{
    // A probe names one point and whether ink is expected there; the text says which part of the
    // icon it lies in, for the failure message.
    struct Probe { IconId icon; float x, y; bool isFilled; const char* what; };
    // Under non-zero winding an inner outline cuts a hole only if it runs against the outer one. A
    // reversed outline would fill the pips or the play ring without changing the bounds, so the
    // bounds test cannot notice it.
    for (const auto& p : { Probe { diceIcon, 4.0f, 12.0f, true, "die face" },
                           Probe { diceIcon, 12.0f, 12.0f, false, "centre pip" },
                           Probe { diceIcon, 16.5f, 7.5f, false, "corner pip" },
                           Probe { playCircleIcon, 12.0f, 3.0f, true, "ring" },
                           Probe { playCircleIcon, 6.0f, 12.0f, false, "inside the ring" },
                           Probe { playCircleIcon, 12.0f, 12.0f, true, "play triangle" },
                           Probe { pauseCircleIcon, 12.0f, 12.0f, false, "between the bars" },
                           Probe { pauseCircleIcon, 10.0f, 12.0f, true, "left bar" },
                           Probe { plusCircleIcon, 600.0f, 600.0f, false, "plus cut out" },
                           Probe { plusCircleIcon, 300.0f, 300.0f, true, "disc" },
                           Probe { lockIcon, 12.0f, 15.0f, true, "key disc" },
                           Probe { lockIcon, 8.0f, 18.0f, false, "inside the body wall" },
                           Probe { lockIcon, 5.0f, 15.0f, true, "body wall" },
                           Probe { lockIcon, 12.0f, 1.5f, true, "shackle top" },
                           Probe { lockIcon, 12.0f, 6.0f, false, "inside the shackle" },
                           Probe { infoCircleIcon, 100.0f, 461.0f, true, "disc" },
                           Probe { infoCircleIcon, 525.0f, 250.0f, false, "dot of the i" },
                           Probe { infoCircleIcon, 470.0f, 550.0f, false, "stem of the i" },
                           Probe { clearIcon, 30.0f, 10.0f, true, "key body" },
                           Probe { clearIcon, 23.4f, 20.0f, false, "the X" },
                           Probe { crosshairIcon, 20.0f, 256.0f, true, "frame" },
                           Probe { crosshairIcon, 200.0f, 200.0f, false, "inside the frame" },
                           Probe { crosshairIcon, 256.0f, 256.0f, true, "centre dot" },
                           Probe { powerIcon, 256.0f, 500.0f, true, "ring bottom" },
                           Probe { powerIcon, 256.0f, 380.0f, false, "inside the ring" },
                           Probe { powerIcon, 256.0f, 60.0f, true, "bar" },
                           Probe { powerIcon, 190.0f, 70.0f, false, "gap of the ring" },
                           Probe { menuBarsIcon, 350.0f, 150.0f, false, "between the bars" },
                           Probe { halfDropIcon, 7.0f, 14.0f, false, "left half open" },
                           Probe { halfDropIcon, 15.0f, 14.0f, true, "right half solid" },
                           Probe { metronomeIcon, 39.0f, 40.0f, false, "inside the body" },
                           Probe { metronomeIcon, 34.0f, 58.0f, true, "solid base" },
                           Probe { fuelPumpIcon, 110.0f, 60.0f, false, "display window" },
                           Probe { fuelPumpIcon, 110.0f, 200.0f, true, "pump body" } })
    {
        // The expectation does not stop the loop, so one run reports all the probes that fail.
        EXPECT_EQ (filled (p.icon, p.x, p.y), p.isFilled) << getName (p.icon) << ": " << p.what;
    }
}

TEST (IconPathLibrary, MirroredAndTurnedPairsMatch)
{
    // Redo is undo mirrored; the two big triangles are one shape turned.
    for (auto [x, y] : { std::pair { 1.0f, 4.3f }, std::pair { 5.0f, 0.5f }, std::pair { 7.5f, 3.2f } })
        EXPECT_EQ (filled (undoIcon, x, y), filled (redoIcon, 8.0f - x, y)) << x << ", " << y;
    // The mirror check alone would also pass with the two icons swapped; this point settles which
    // one is undo.
    EXPECT_TRUE (filled (undoIcon, 2.0f, 5.5f)) << "undo's arrowhead is on the left";

    const juce::Rectangle<float> square (0.0f, 0.0f, 100.0f, 100.0f);
    // 1024 x 576 fitted into 100 x 100 gives 100 x 56.25, centred from 21.875 to 78.125. The
    // turned triangle must have the same two measures exchanged.
    const auto down = loadFitted (triangleDownIcon, square).getBounds();
    const auto right = loadFitted (triangleRightIcon, square).getBounds();
    EXPECT_NEAR (down.getWidth(), right.getHeight(), 1.0e-3f);
    EXPECT_NEAR (down.getHeight(), right.getWidth(), 1.0e-3f);
    // The probe is taken from the fitted bottom edge, not from the square's, because the shape
    // does not fill the square's height.
    EXPECT_TRUE (loadFitted (triangleDownIcon, square).contains (50.0f, down.getBottom() - 3.0f)) << "points down";
    EXPECT_TRUE (loadFitted (triangleRightIcon, square).contains (right.getRight() - 3.0f, 50.0f)) << "points right";
}

TEST (IconPathLibrary, FitRuleScalesUniformlyIntoTheCentreOfTheArea)
{
    // The icon is 486.82 wide and 512 high, so the height sets the scale: 100 / 512 makes the
    // width 95.08 and leaves about 2.46 on either side.
    const auto power = loadFitted (powerIcon, { 0.0f, 0.0f, 100.0f, 100.0f }).getBounds();
    EXPECT_NEAR (power.getHeight(), 100.0f, 1.0e-3f);
    EXPECT_NEAR (power.getWidth(), 95.08f, 0.01f);
    EXPECT_NEAR (power.getX(), 100.0f - power.getRight(), 1.0e-3f) << "equal margins";

    // A scale factor grows or shrinks the fitted icon about the area's centre.
    const juce::Rectangle<float> area (0.0f, 0.0f, 40.0f, 40.0f);
    // The square icon would fill all 40 units; the factor 0.5 is applied on top of that fit and
    // gives 20, with the centre kept at (20, 20).
    const auto half = loadFitted (diceIcon, area, 0.5f).getBounds();
    EXPECT_NEAR (half.getWidth(), 20.0f, 1.0e-3f);
    EXPECT_NEAR (half.getCentreX(), 20.0f, 1.0e-3f);
    EXPECT_NEAR (half.getCentreY(), 20.0f, 1.0e-3f);

    const auto larger = loadFitted (lockIcon, { 0.0f, 0.0f, 30.0f, 30.0f }, 1.2f).getBounds();
    // 30 x 1.2 = 36, so the icon extends 3 units beyond the area at the top and at the bottom.
    EXPECT_NEAR (larger.getHeight(), 36.0f, 1.0e-3f) << "may reach past the area";
    EXPECT_NEAR (larger.getCentreY(), 15.0f, 1.0e-3f);

    // A wide area leaves equal margins left and right.
    const auto wide = loadFitted (lockIcon, { 10.0f, 0.0f, 200.0f, 21.0f }).getBounds();
    // The lock is 21 units high, so the height fits at scale 1 and the spare width is split
    // evenly. The centre is 10 + 200 / 2 = 110, which shows that the area's own offset is taken
    // into account.
    EXPECT_NEAR (wide.getHeight(), 21.0f, 1.0e-3f);
    EXPECT_NEAR (wide.getCentreX(), 110.0f, 1.0e-3f);
}

TEST (IconPathLibrary, NoIconDrawsNothing)
{
    // No icon can be expressed in two ways, as an empty optional or as the value one past the last
    // icon, and both must load an empty path.
    EXPECT_TRUE (load (std::optional<IconId>()).isEmpty());
    EXPECT_TRUE (load ((IconId) numIcons).isEmpty());

    // The image starts transparent while the colour set below is white, so anything painted by
    // mistake would be seen.
    juce::Image image (juce::Image::ARGB, 20, 20, true);
    juce::Graphics g (image);
    g.setColour (juce::Colours::white);
    fill (g, std::nullopt, image.getBounds().toFloat());
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ (image.getPixelAt (x, y).getARGB(), 0u);

    // The same context then paints a real icon, which proves that the blank result above was not
    // caused by the setup.
    fill (g, closeIcon, image.getBounds().toFloat());
    EXPECT_EQ (image.getPixelAt (10, 10).getARGB(), 0xffffffffu) << "the X's centre";
    // Near the top in the middle column the point falls in the notch between the two arms, so it
    // must stay clear.
    EXPECT_EQ (image.getPixelAt (10, 2).getARGB(), 0u);
}
