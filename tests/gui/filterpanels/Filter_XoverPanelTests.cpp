/*
 * Drives a page of three bands and a crossover display through their real components and reads
 * back what they show and store. The main knob values live in host parameters, while switches,
 * slots and the two crossover points are properties of one tree, so a test changes one side and
 * looks at the other. Synchronous changes are checked at once; automation, clicks and writes from
 * another thread are checked after the message loop has run. Some tests build the display or one
 * band alone, to fix pixel positions, texts and drag limits.
 */
#include "gui/filterpanels/Filter_XoverPanel.h"
#include "gui/filterpanels/FilterPageTexts.h"

#include "gui/filterpanels/FilterPageRig.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    using Rect = juce::Rectangle<int>;

    // The base class supplies the parameters, tree and binder the page is built on. Bases are
    // built before members and destroyed after them, so these outlive the page.
    struct XoverPage : nqtest::FilterPageRig
    {
        XoverPage() { page.setBounds (0, 0, 900, 300); }

        juce::String knobText (int band, int knob)
        {
            auto& k = page.getBand (band).getKnob (knob).knob;
            return k.getTextFromValue (k.getValue());
        }

        // Reads the stored point, not the slider's, so a test can tell what is kept from what is
        // shown. A missing property would read as 0.0.
        double low() { return tree().getProperty ("A4_p0"); }
        double high() { return tree().getProperty ("A4_q0"); }

        Filter_XoverPanel page { parameters(), tree(), binder() };
    };
}

TEST (Filter_XoverPanel, AFreshPageShowsTheDefaultsOfEveryBand)
{
    XoverPage rig;

    const char* const names[] = { "LOW", "MID", "HIGH" };
    const char* const texts[] = { "0", "50", "50", "50", "100" };
    for (int band = 0; band < 3; ++band)
    {
        SCOPED_TRACE (names[band]);
        EXPECT_EQ (rig.page.getBand (band).getNameLabel().getText(), names[band]);
        for (int knob = 0; knob < XoverBandUnitPanel::numKnobs; ++knob)
        {
            EXPECT_EQ (rig.knobText (band, knob), texts[knob]) << "knob " << knob;
            EXPECT_EQ (rig.page.getBand (band).getKnob (knob).knob.getParameterID(),
                       XoverBandUnitPanel::knobPrefix (band, knob) + "0");
        }
        for (int b = 0; b < 3; ++b)
            EXPECT_FALSE (rig.page.getBand (band).getButton (b).getToggleState());
    }

    EXPECT_EQ (rig.page.getDisplay().getLowText(), "237 Hz");
    EXPECT_EQ (rig.page.getDisplay().getHighText(), "1885.6 Hz");
    EXPECT_FLOAT_EQ ((float) rig.low(), 0.333333f);
    EXPECT_FLOAT_EQ ((float) rig.high(), 0.666666f);
}

TEST (Filter_XoverPanel, BandKnobsShowTheWholePercentWhateverTheParameterUnit)
{
    // The percentage is cut off, not rounded: 0.999 is 99.9 and shows 99, 0.0099 is 0.99 and shows
    // 0.
    const std::pair<double, const char*> cases[] = { { 0.0, "0" },   { 0.505, "50" },  { 0.999, "99" },
                                                     { 1.0, "100" }, { 0.0099, "0" }, { 0.5, "50" } };
    XoverPage rig;
    auto& knob = rig.page.getBand (1).getKnob (XoverBandUnitPanel::level).knob;
    for (const auto& [value, text] : cases)
        EXPECT_EQ (knob.getTextFromValue (value), text) << value;
}

TEST (Filter_XoverPanel, KnobsFollowAndMoveTheHostParameters)
{
    XoverPage rig;
    auto& midDrive = rig.page.getBand (1).getKnob (XoverBandUnitPanel::drive).knob;

    rig.automate ("A4_f0", 0.25f);
    // Automation reaches the knob through the message loop, so the test waits for it. Comparing
    // with == works because 0.25 is exact in both float and double.
    nqtest::runMessageLoopUntil ([&] { return midDrive.getValue() == 0.25; }, 2000);
    EXPECT_DOUBLE_EQ (midDrive.getValue(), 0.25);
    EXPECT_EQ (midDrive.getTextFromValue (midDrive.getValue()), "25");

    rig.page.getBand (2).getKnob (XoverBandUnitPanel::mix).knob.setValue (0.4, juce::sendNotificationSync);
    EXPECT_FLOAT_EQ (rig.parameterValue ("A4_o0"), 0.4f);
}

TEST (Filter_XoverPanel, SwitchesAreUndoableTreeProperties)
{
    XoverPage rig;
    auto& solo = rig.page.getBand (1).getButton (1);

    // Gives the click a transaction of its own, so the undo below takes back the switch and
    // nothing done while the page was built.
    rig.undo().beginNewTransaction();
    // triggerClick only posts the click; the button toggles once the message loop delivers it.
    solo.triggerClick();
    nqtest::runMessageLoopUntil ([&] { return solo.getToggleState(); }, 2000);
    EXPECT_TRUE ((bool) rig.tree().getProperty ("A4_s1"));
    EXPECT_FALSE ((bool) rig.tree().getProperty ("A4_r1"));

    rig.undo().beginNewTransaction();
    ASSERT_TRUE (rig.undo().undo());
    EXPECT_FALSE ((bool) rig.tree().getProperty ("A4_s1"));
    EXPECT_FALSE (solo.getToggleState());
}

TEST (Filter_XoverPanel, ResetReturnsKnobsSwitchesPointsAndClearsEverySlot)
{
    XoverPage rig;
    for (int band = 0; band < 3; ++band)
    {
        for (int knob = 0; knob < XoverBandUnitPanel::numKnobs; ++knob)
        {
            auto& k = rig.page.getBand (band).getKnob (knob);
            // 0.77 is no knob's default (these are 0, 0.5 and 1), so each parameter has moved
            // before the reset.
            k.knob.setValue (0.77, juce::sendNotificationSync);
            k.slots[0].setSourceRow (3);
            k.slots[1].setAmount (0.5);
        }
        for (int b = 0; b < 3; ++b)
            rig.page.getBand (band).getButton (b).setToggleState (true, juce::sendNotification);
    }
    rig.page.getDisplay().applyTreeValues (juce::ValueTree ("xover").setProperty ("A4_p0", 0.1, nullptr)
                                               .setProperty ("A4_q0", 0.9, nullptr));

    // The checks follow without a message loop, so the reset has to write the parameters and the
    // tree before it returns.
    rig.page.resetToDefaults();

    for (int band = 0; band < 3; ++band)
    {
        for (int knob = 0; knob < XoverBandUnitPanel::numKnobs; ++knob)
        {
            const auto prefix = XoverBandUnitPanel::knobPrefix (band, knob);
            EXPECT_FLOAT_EQ (rig.parameterValue (prefix + "0"), XoverBandUnitPanel::defaultValue (knob)) << prefix;
            for (int p = 1; p <= 4; ++p)
                EXPECT_EQ ((double) rig.tree().getProperty (prefix + juce::String (p)), 0.0) << prefix << p;
        }
        for (int b = 0; b < 3; ++b)
            EXPECT_FALSE ((bool) rig.tree().getProperty (XoverBandUnitPanel::switchProperty (band, b)));
    }
    EXPECT_FLOAT_EQ ((float) rig.low(), 0.333333f);
    EXPECT_FLOAT_EQ ((float) rig.high(), 0.666666f);
}

TEST (Filter_XoverPanel, APresetChildSetsEveryControlAndMissingValuesGiveTheDefaults)
{
    XoverPage rig;
    rig.page.getBand (0).getKnob (XoverBandUnitPanel::pan).slots[0].setSourceRow (5);

    juce::ValueTree xover ("xover");
    // A preset holds switches as numbers: 1.0 is on and 0.4 must come out as off. Copying 0.4 into
    // the tree unchanged would read as true, since a var with a nonzero double converts to true.
    xover.setProperty ("A4_a0", 0.6, nullptr).setProperty ("A4_t2", 1.0, nullptr).setProperty ("A4_r0", 0.4, nullptr);
    rig.page.applyTreeValues (xover);

    EXPECT_FLOAT_EQ (rig.parameterValue ("A4_a0"), 0.6f);
    // The child names neither A4_b0 nor A4_e0, so each takes its own default, 0.5 and 1.0, not a
    // common zero.
    EXPECT_FLOAT_EQ (rig.parameterValue ("A4_b0"), 0.5f);
    EXPECT_FLOAT_EQ (rig.parameterValue ("A4_e0"), 1.0f);
    EXPECT_EQ ((double) rig.tree().getProperty ("A4_b1"), 0.0);
    EXPECT_TRUE ((bool) rig.tree().getProperty ("A4_t2"));
    EXPECT_FALSE ((bool) rig.tree().getProperty ("A4_r0"));
    EXPECT_FLOAT_EQ ((float) rig.low(), 0.333333f);
}

//==============================================================================
TEST (XoverDispPanel, LaysOutTrackLinesAndTextsAtThePartSize)
{
    XoverDispPanel display;
    juce::ValueTree tree ("filtermain");
    display.bindToTree (tree);
    display.setBounds (0, 0, 600, 200);

    EXPECT_EQ (display.getSlider().getBounds(), Rect (0, 0, 600, 52));
    EXPECT_EQ (display.getTrackRectangle(), Rect (9, 26, 582, 0));
    // The offset is cut to whole pixels before the inset of 9 is added: 582 * 0.333333 = 193.9998
    // becomes 193, and 9 + 193 = 202. Rounding would give 203.
    EXPECT_EQ (display.getX1(), 9.0f + (float) (int) (582.0f * 0.333333f));
    EXPECT_EQ (display.getX1(), 202.0f);
    EXPECT_EQ (display.getX2(), 9.0f + (float) (int) (582.0f * 0.666666f));

    const auto lines = display.getPath (1).getPath().getBounds();
    // The lines are one pixel wide and centred on their points, so they reach half a pixel left of
    // 202 and half a pixel right of 396.
    EXPECT_FLOAT_EQ (lines.getX(), 201.5f);
    EXPECT_FLOAT_EQ (lines.getRight(), display.getX2() + 0.5f);
    EXPECT_FLOAT_EQ (lines.getHeight(), 200.0f);

    // The low text starts at its line in the bottom row; the high text ends
    // at its line one row up.
    const auto text = display.getPath (2).getPath().getBounds();
    EXPECT_GE (text.getX(), display.getX1());
    EXPECT_LE (text.getRight(), display.getX2());
    EXPECT_GT (text.getBottom(), 160.0f);
    EXPECT_LE (text.getBottom(), 200.0f);
    EXPECT_GE (text.getY(), 120.0f);
    EXPECT_LT (text.getY(), 160.0f);

    const auto lanes = display.getPath (0).getPath().getBounds();
    EXPECT_NEAR (lanes.getX(), 0.0f, 1.0f);
    EXPECT_NEAR (lanes.getRight(), 600.0f, 1.0f);
    EXPECT_NEAR (lanes.getY(), 100.0f, 1.0f);
}

TEST (XoverDispPanel, FrequencyTextsAtTheSamplePoints)
{
    // Each point has its own frequency formula. The two agree at the defaults but not at the ends:
    // 0 gives 30 Hz for the low point and 29.8 Hz for the high one, 1 gives 15000.1 and 15000. One
    // shared formula would change these texts.
    const struct
    {
        float point;
        const char* low;
        const char* high;
    } cases[] = {
        { 0.333333f, "237 Hz", "237 Hz" },
        { 0.666666f, "1885.6 Hz", "1885.6 Hz" },
        { 0.0f, "30 Hz", "29.8 Hz" },
        { 1.0f, "15000.1 Hz", "15000 Hz" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (XoverDispPanel::frequencyText (XoverDispPanel::lowPointFrequency (c.point)), c.low) << c.point;
        EXPECT_EQ (XoverDispPanel::frequencyText (XoverDispPanel::highPointFrequency (c.point)), c.high) << c.point;
    }
}

TEST (XoverDispPanel, ADragKeepsThePointsATenthApartAndInsideTheRange)
{
    // Thumb 1, the low point, is held between 0 and upper - 0.1; thumb 2, the high point, between
    // lower + 0.1 and 1. With upper at 0.6 an attempt of 0.55 ends at 0.5; with lower at 0.3 an
    // attempt of 0.35 ends at 0.4. Thumb 0 is neither, so its attempt passes unchanged.
    const struct
    {
        int thumb;
        double attempt, lower, upper, expected;
    } cases[] = {
        { 1, -0.2, 0.3, 0.6, 0.0 },  { 1, 0.2, 0.3, 0.6, 0.2 },  { 1, 0.55, 0.3, 0.6, 0.5 },
        { 1, 0.9, 0.3, 0.6, 0.5 },   { 2, 0.35, 0.3, 0.6, 0.4 }, { 2, 0.1, 0.3, 0.6, 0.4 },
        { 2, 0.8, 0.3, 0.6, 0.8 },   { 2, 1.3, 0.3, 0.6, 1.0 },  { 0, 0.42, 0.3, 0.6, 0.42 },
    };
    for (const auto& c : cases)
        EXPECT_NEAR (XoverSlider::limitDrag (c.thumb, c.attempt, c.lower, c.upper), c.expected, 1.0e-12)
            << c.thumb << " " << c.attempt;
}

TEST (XoverDispPanel, DraggingTheLowThumbAgainstTheHighOneStopsATenthBelowAndMovesTheConnector)
{
    XoverPage rig;
    auto& slider = rig.page.getDisplay().getSlider();
    const auto block = rig.page.getDisplayBlock();
    // Taken before the drag, because getX1 moves with the point and the old place is needed
    // afterwards.
    const auto oldX = block.getX() + rig.page.getDisplay().getX1();

    const auto at = [&] (double value) {
        return juce::Point<float> ((float) slider.getPositionOfValue (value), (float) slider.getHeight() * 0.5f);
    };
    const auto event = [&] (juce::Point<float> position, juce::Point<float> down, bool dragged) {
        return nqtest::mouseOn (slider, position, down, dragged);
    };

    // Pressing right on the low thumb makes the slider pick that one. The drag then aims at 0.9,
    // beyond the high point at 0.666666, and must stop at 0.566666.
    const auto down = at (slider.getMinValue());
    slider.mouseDown (event (down, down, false));
    slider.mouseDrag (event (at (0.9), down, true));
    slider.mouseUp (event (at (0.9), down, true));
    nqtest::runMessageLoopUntil ([&] { return rig.low() != 0.333333f; }, 2000);

    EXPECT_NEAR (slider.getMinValue(), 0.666666 - 0.1, 1.0e-6);
    EXPECT_NEAR (rig.low(), 0.666666 - 0.1, 1.0e-6);
    EXPECT_NEAR (rig.high(), 0.666666, 1.0e-6);
    EXPECT_EQ (rig.page.getDisplay().getLowText(),
               XoverDispPanel::frequencyText (XoverDispPanel::lowPointFrequency ((float) slider.getMinValue())));

    // The first connector line starts under the moved point.
    EXPECT_FALSE (rig.page.getConnector().getPath().contains (oldX, block.getBottom() + 1.0f));
    EXPECT_TRUE (rig.page.getConnector().getPath().contains (block.getX() + rig.page.getDisplay().getX1(),
                                                             block.getBottom() + 1.0f));
}

TEST (XoverDispPanel, APresetAboveTheCurrentPointsKeepsBothOfItsPoints)
{
    XoverPage rig;
    rig.page.getDisplay().applyTreeValues (juce::ValueTree ("xover").setProperty ("A4_p0", 0.1, nullptr)
                                               .setProperty ("A4_q0", 0.2, nullptr));
    ASSERT_DOUBLE_EQ (rig.high(), 0.2);

    // Lower point above the current upper one: set one after the other on a
    // bound slider, it would come out clamped to 0.2.
    rig.page.applyTreeValues (juce::ValueTree ("xover").setProperty ("A4_p0", 0.5, nullptr)
                                  .setProperty ("A4_q0", 0.9, nullptr));
    // Gives late slider callbacks time to run; one that wrote a clamped value back would show in
    // the checks below.
    nqtest::runMessageLoopFor (50);

    EXPECT_DOUBLE_EQ (rig.low(), 0.5);
    EXPECT_DOUBLE_EQ (rig.high(), 0.9);
    EXPECT_DOUBLE_EQ (rig.page.getDisplay().getSlider().getMinValue(), 0.5);
    EXPECT_DOUBLE_EQ (rig.page.getDisplay().getSlider().getMaxValue(), 0.9);
}

TEST (XoverDispPanel, PointsChangedInTheTreeAreShownAsStoredAndNeverWrittenBack)
{
    XoverPage rig;
    // An undo or a host state moving both points past each other, and a
    // stored pair in the wrong order.
    const std::pair<double, double> pairs[] = { { 0.7, 0.95 }, { 0.05, 0.1 }, { 0.8, 0.3 } };
    // The pairs build on each other. 0.7 lies above the default upper point, and the next upper
    // point, 0.1, lies below the 0.7 just shown, so setting the slider's ends one by one in a
    // fixed order would clamp one of them.
    for (const auto& [low, high] : pairs)
    {
        rig.tree().setProperty ("A4_p0", low, nullptr);
        rig.tree().setProperty ("A4_q0", high, nullptr);
        nqtest::runMessageLoopFor (50);

        EXPECT_DOUBLE_EQ (rig.low(), low);
        EXPECT_DOUBLE_EQ (rig.high(), high);
        // The slider needs its ends in order, so 0.8 and 0.3 show as 0.3 and 0.8 while the tree
        // keeps them as stored.
        EXPECT_DOUBLE_EQ (rig.page.getDisplay().getSlider().getMinValue(), juce::jmin (low, high));
        EXPECT_DOUBLE_EQ (rig.page.getDisplay().getSlider().getMaxValue(), juce::jmax (low, high));
    }
}

TEST (XoverDispPanel, PointMovesAreNoUndoSteps)
{
    XoverPage rig;
    // Empties the history first, so canUndo answers for the move alone. Unlike a switch, a moved
    // point leaves no step behind.
    rig.undo().clearUndoHistory();
    rig.page.getDisplay().getSlider().setMinValue (0.2, juce::sendNotificationSync);
    EXPECT_DOUBLE_EQ (rig.low(), 0.2);
    EXPECT_FALSE (rig.undo().canUndo());
}

//==============================================================================
TEST (Filter_XoverPanel, LaysOutDisplayBandsAndDividers)
{
    XoverPage rig;
    EXPECT_EQ (rig.page.getDisplay().getBounds(), Rect (59, 9, 780, 72));
    EXPECT_EQ (rig.page.getBand (0).getBounds(), Rect (9, 104, 282, 194));
    EXPECT_EQ (rig.page.getBand (1).getBounds(), Rect (307, 104, 282, 194));
    EXPECT_EQ (rig.page.getBand (2).getBounds(), Rect (606, 104, 282, 194));
    // The dividers stand 298.358 apart; in whole pixels the bands step by 298 and then 299, from 9
    // to 307 to 606.
    EXPECT_NEAR (rig.page.getDivider (0).getX(), 298.857f, 0.001f);
    EXPECT_NEAR (rig.page.getDivider (1).getX(), 597.215f, 0.001f);
    EXPECT_NEAR (rig.page.getDivider (0).getHeight(), 194.223f, 0.001f);

    // Each connector ends on its divider, at the band columns' bottom.
    const auto connector = rig.page.getConnector().getPath().getBounds();
    EXPECT_NEAR (connector.getBottom(), rig.page.getDivider (0).getBottom(), 0.01f);

    rig.page.setBounds (0, 0, 0, 0);
    for (int band = 0; band < 3; ++band)
        EXPECT_TRUE (rig.page.getBand (band).getBounds().isEmpty());
}

TEST (XoverBandUnitPanel, LaysOutKnobsLabelAndSwitches)
{
    // A band is laid out here without parameters or a tree. Its outer columns mirror each other:
    // the left one ends at 8 + 76 = 84, the right one starts at 280 - 84 = 196, and the name and
    // drive knob are centred on 140.
    XoverBandUnitPanel band;
    band.setBounds (0, 0, 280, 190);

    EXPECT_EQ (band.getKnob (XoverBandUnitPanel::pan).getBounds(), Rect (8, 4, 76, 86));
    EXPECT_EQ (band.getKnob (XoverBandUnitPanel::haas).getBounds(), Rect (8, 103, 76, 86));
    EXPECT_EQ (band.getKnob (XoverBandUnitPanel::level).getBounds(), Rect (196, 4, 76, 86));
    EXPECT_EQ (band.getKnob (XoverBandUnitPanel::mix).getBounds(), Rect (196, 103, 76, 86));
    EXPECT_EQ (band.getNameLabel().getBounds(), Rect (100, 1, 80, 28));
    EXPECT_EQ (band.getKnob (XoverBandUnitPanel::drive).getBounds(), Rect (100, 50, 80, 90));
    EXPECT_EQ (band.getButton (0).getBounds(), Rect (98, 149, 25, 24));
    EXPECT_EQ (band.getButton (1).getBounds(), Rect (128, 149, 25, 24));
    EXPECT_EQ (band.getButton (2).getBounds(), Rect (157, 149, 25, 24));
}

// A stored point that is not finite is drawn at its default, whatever set it.
TEST (XoverDispPanel, PointsThatAreNotFiniteAreShownAtTheirDefaults)
{
    XoverPage rig;
    // The values are set as text, as a tree read from XML would hold them. Comparisons with nan
    // are false, so a plain range clamp would let it through; it needs a check of its own.
    for (const char* spelling : { "nan", "-nan", "NAN", "inf", "-inf" })
    {
        rig.tree().setProperty ("A4_p0", spelling, nullptr);
        rig.tree().setProperty ("A4_q0", spelling, nullptr);
        nqtest::runMessageLoopFor (30);

        auto& slider = rig.page.getDisplay().getSlider();
        EXPECT_DOUBLE_EQ (slider.getMinValue(), (double) XoverDispPanel::defaultLowPoint) << spelling;
        EXPECT_DOUBLE_EQ (slider.getMaxValue(), (double) XoverDispPanel::defaultHighPoint) << spelling;
    }
}

// A host's load writes the points on its own thread; the slider and the lanes
// are components and follow on the message thread, once the load is over.
TEST (XoverDispPanel, PointsAHostThreadWritesAreFollowedOnTheMessageThread)
{
    XoverDispPanel display;
    juce::ValueTree tree ("filtermain");
    display.bindToTree (tree);
    display.setBounds (0, 0, 600, 200);
    const auto lowBefore = display.getSlider().getMinValue(), highBefore = display.getSlider().getMaxValue();

    std::thread host ([&tree]
    {
        tree.setProperty (XoverDispPanel::lowPointId, 0.2, nullptr);
        tree.setProperty (XoverDispPanel::highPointId, 0.7, nullptr);
    });
    // Joining first means the writes are complete and the tree is no longer shared between
    // threads. No message loop has run yet, so the slider must still show the old points.
    host.join();

    EXPECT_EQ (display.getSlider().getMinValue(), lowBefore) << "followed on the host's thread";
    EXPECT_EQ (display.getSlider().getMaxValue(), highBefore) << "followed on the host's thread";
    EXPECT_TRUE (nqtest::runMessageLoopUntil (
        [&] { return display.getSlider().getMinValue() == 0.2 && display.getSlider().getMaxValue() == 0.7; }, 1000));

    // On the message thread an edit of the tree shows at once.
    tree.setProperty (XoverDispPanel::lowPointId, 0.3, nullptr);
    // No loop runs between the edit and this check, so an update that was always posted for later
    // would fail here.
    EXPECT_EQ (display.getSlider().getMinValue(), 0.3);
}
