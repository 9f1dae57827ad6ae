/*
 * Tests the formant page in layers: the value texts, the whole page on a rig with parameters, tree
 * and undo, the XY pad on its own, the hand-over of the live position between threads, the rotary
 * motion section and the drag constrainer. Page tests change a control, a tree property or a host
 * parameter and then check the other places that hold the same value. Several of these updates
 * travel through the message loop, so the tests run it until a condition holds, or for a fixed
 * time when they must show that nothing happens. Pad tests send mouse events straight to the
 * draggable point.
 */
#include "gui/filterpanels/Filter_FormantPanel.h"
#include "gui/filterpanels/FilterPageTexts.h"
#include "gui/widgets/RealtimeModifiers.h"
#include "model/FilterEngineData.h"

#include "gui/OnScreen.h"
#include "gui/filterpanels/FilterPageRig.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
    using Rect = juce::Rectangle<int>;

    // Goes through the slider's own text function, so a test sees what the user would read: a
    // vowel knob at 0 gives "A" and not "0".
    juce::String shownText (juce::Slider& slider) { return slider.getTextFromValue (slider.getValue()); }

    // The rig is the base class, so its parameters, tree and binder exist before the page binds to
    // them and outlive it on destruction. The size of 1000 x 400 gives the children real bounds.
    struct FormantPage : nqtest::FilterPageRig
    {
        FormantPage() { page.setBounds (0, 0, 1000, 400); }

        Formant_CenterPanel& centre() { return page.getCentre(); }
        RotMotionPanel& rot() { return page.getCentre().getRotMotion(); }
        juce::String centreText (int knob) { return shownText (centre().getKnob (knob).knob); }

        Filter_FormantPanel page { parameters(), tree(), binder(), filterData() };
    };
}

//==============================================================================
TEST (FilterPageTexts, TextsAtTheSamplePoints)
{
    using namespace FilterPageTexts;
    // Gain spans 24 dB around 0.5, so 0.4 gives (0.4 - 0.5) * 24 = -2.4 dB. Bipolar percent spans
    // 200 in the same way: 0.75 gives +50. Sync steps halve the length from 128/1 at step 0, so
    // step 8 is 128 / 256 = 1/2; the second argument adds nothing, "T" or "D" for 0, 1 and 2.
    const std::pair<juce::String, juce::String> cases[] = {
        { gainDb (0.5), "0 dB" },          { gainDb (1.0), "+12 dB" },       { gainDb (0.75), "+6 dB" },
        { gainDb (0.0), "-12 dB" },        { gainDb (0.4), "-2.4 dB" },      { bipolarPercent (0.0), "-100" },
        { bipolarPercent (1.0), "+100" },  { bipolarPercent (0.75), "+50" }, { bipolarPercent (0.25), "-50" },
        { bipolarPercent (0.5), "0" },     { percent (0.8), "80" },          { percent (0.3), "30" },
        { rotarySpeedHz (0.3), "0.16 Hz" }, { rotarySpeedHz (0.0), "0.01 Hz" }, { rotarySpeedHz (1.0), "10   Hz" },
        { syncDivision (8.0, 0), "1/2" },  { syncDivision (8.0, 2), "1/2D" }, { syncDivision (13.7, 0), "1/64" },
        { syncDivision (13.7, 2), "1/64D" }, { syncDivision (0.0, 1), "128/1T" }, { phase (0.0), "Rnd" },
        { phase (0.001), "0" },            { phase (0.5), "180" },           { vowelName (4.9), "U" },
        { vowelName (7.0), "U" },          { vowelName (-1.0), "A" },        { vowelName (2.0), "I" },
        { number (1885.6f), "1885.6" },    { number (237.0), "237" },        { number (-0.0), "0" },
    };
    // The odd rows fix the edges: vowels outside 0 to 4 are clamped, phase reads "Rnd" at exactly
    // 0 but "0" at 0.001, and negative zero must not show a minus sign.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ (text, expected);
}

//==============================================================================
TEST (Filter_FormantPanel, AFreshStateShowsTheVowelsAndTheCentreDefaults)
{
    FormantPage rig;

    // Each unit's default vowel is its own index, so units 0 to 3 start on four different vowels.
    const char* const vowels[] = { "A", "E", "I", "O" };
    for (int unit = 0; unit < 4; ++unit)
    {
        auto& u = rig.page.getUnit (unit);
        EXPECT_EQ (u.getUnitIndex(), unit);
        EXPECT_EQ (shownText (u.vowelKnob.knob), vowels[unit]);
        EXPECT_TRUE (u.vowelKnob.isVisible());
        EXPECT_FALSE (u.morphSlider.isVisible());
        // The digit 0 after a prefix is the value itself; the digits above it belong to the
        // modulation slots.
        EXPECT_EQ (u.vowelKnob.knob.getParameterID(), Formant_UnitPanel::vowelPrefix (unit) + "0");
    }

    EXPECT_EQ (rig.centreText (Formant_CenterPanel::xKnob), "0");
    EXPECT_EQ (rig.centreText (Formant_CenterPanel::yKnob), "0");
    // The knobs hold values from 0 to 1, so "80" is 0.8 and "30" is 0.3, while the 0 of X and Y
    // and the 0 dB stand for the middle, 0.5.
    EXPECT_EQ (rig.centreText (Formant_CenterPanel::qKnob), "80");
    EXPECT_EQ (rig.centreText (Formant_CenterPanel::smoothKnob), "30");
    EXPECT_EQ (rig.centreText (Formant_CenterPanel::gainKnob), "0 dB");

    // Rotary motion off: only its title and power button.
    nqtest::runMessageLoopFor (150);
    auto& rot = rig.rot();
    EXPECT_EQ (rot.title.getText(), "RM");
    EXPECT_TRUE (rot.title.isVisible());
    EXPECT_TRUE (rot.powerButton.isVisible());
    for (juce::Component* c : std::initializer_list<juce::Component*> {
             &rot.directionButton, &rot.freeSpeedKnob, &rot.syncSpeedKnob, &rot.widthKnob, &rot.phaseKnob,
             &rot.syncButton, &rot.clockType, &rot.speedLabel, &rot.widthLabel, &rot.phaseLabel })
        EXPECT_FALSE (c->isVisible());
}

TEST (Filter_FormantPanel, MorphModeSwapsTheVowelBoxForThreeVowelsAndABar)
{
    FormantPage rig;
    auto& unit = rig.page.getUnit (2);

    unit.morphButton.triggerClick();
    // triggerClick only posts the click, so the button's state changes once the message loop runs.
    nqtest::runMessageLoopUntil ([&] { return unit.morphButton.getToggleState(); }, 2000);
    // The switch lives in the tree under A5_p followed by the unit index, here 2.
    EXPECT_TRUE ((bool) rig.tree().getProperty ("A5_p2"));
    EXPECT_FALSE (unit.vowelKnob.isVisible());
    EXPECT_TRUE (unit.morphSlider.isVisible());
    EXPECT_TRUE (unit.morphSlots.isVisible());
    // These are the vowel values 0, 1 and 3: "I", with the value 2, is skipped.
    const char* const letters[] = { "A", "E", "O" };
    for (int k = 0; k < 3; ++k)
    {
        EXPECT_TRUE (unit.morphVowels[(size_t) k].isVisible());
        EXPECT_EQ (shownText (unit.morphVowels[(size_t) k]), letters[k]);
    }

    // The bar is the host parameter.
    unit.morphSlider.setValue (0.4, juce::sendNotificationSync);
    // The synchronous notification has already written the parameter, so no wait is needed.
    EXPECT_FLOAT_EQ (rig.parameterValue ("A5_g0"), 0.4f);

    // An undo of the switch goes back to the single vowel.
    rig.undo().beginNewTransaction();
    ASSERT_TRUE (rig.undo().undo());
    // The undo changes the tree; the unit swaps its controls back afterwards, through the message
    // loop.
    nqtest::runMessageLoopUntil ([&] { return unit.vowelKnob.isVisible(); }, 2000);
    EXPECT_TRUE (unit.vowelKnob.isVisible());
    EXPECT_FALSE (unit.morphSlider.isVisible());
}

TEST (Filter_FormantPanel, APresetWithoutFormantValuesSetsDefaultsAndClearsTheSlots)
{
    FormantPage rig;
    for (int unit = 0; unit < 4; ++unit)
    {
        auto& u = rig.page.getUnit (unit);
        // 4 is "U", which is no unit's default, so all four units really have to change when the
        // tree is applied.
        u.vowelKnob.knob.setValue (4.0, juce::sendNotificationSync);
        u.vowelKnob.slots[0].setSourceRow (2);
        u.morphSlots.slots[1].setAmount (0.3);
        u.morphVowels[0].setValue (4.0, juce::sendNotificationSync);
        u.morphButton.setToggleState (true, juce::sendNotification);
    }
    for (int k = 0; k < Formant_CenterPanel::numKnobs; ++k)
    {
        rig.centre().getKnob (k).knob.setValue (0.9, juce::sendNotificationSync);
        rig.centre().getKnob (k).slots[1].setSourceRow (4);
    }
    rig.rot().powerButton.setToggleState (true, juce::sendNotification);

    // An empty tree has no key at all, so whatever the page holds afterwards comes from its
    // defaults and not from leftovers.
    rig.page.applyTreeValues (juce::ValueTree ("formant"));

    for (int unit = 0; unit < 4; ++unit)
    {
        const auto vowel = Formant_UnitPanel::vowelPrefix (unit);
        EXPECT_FLOAT_EQ (rig.parameterValue (vowel + "0"), (float) unit);
        // Slot s keeps its source row under the digit 2s + 1 and its amount under 2s + 2. So "1"
        // is the row of slot 0, set to 2 above, and "4" is the amount of slot 1, set to 0.3.
        EXPECT_EQ ((double) rig.tree().getProperty (vowel + "1"), 0.0);
        EXPECT_EQ ((double) rig.tree().getProperty (Formant_UnitPanel::morphPrefix (unit) + "4"), 0.0);
        EXPECT_EQ ((double) rig.tree().getProperty (Formant_UnitPanel::morphVowelPrefix (unit) + "0"), 0.0);
        EXPECT_FALSE ((bool) rig.tree().getProperty ("A5_p" + juce::String (unit)));
    }
    // Slot 1 of every centre knob was given row 4, which sits under the digit 3 of these prefixes.
    const char* const centrePrefixes[] = { "A5_i", "A5_j", "A5_n", "A5_o", "A5_y" };
    for (int k = 0; k < Formant_CenterPanel::numKnobs; ++k)
        EXPECT_EQ ((double) rig.tree().getProperty (juce::String (centrePrefixes[k]) + "3"), 0.0) << k;
    EXPECT_FLOAT_EQ (rig.parameterValue ("A5_i0"), 0.5f);
    // The tree keeps doubles; narrowing to float first avoids comparing 0.9's or 0.8's double form
    // with its float form.
    EXPECT_FLOAT_EQ ((float) (double) rig.tree().getProperty ("A5_n0"), 0.8f);
    EXPECT_FALSE ((bool) rig.tree().getProperty ("A5_v0"));
}

TEST (Filter_FormantPanel, TurningTheXKnobMovesThePointAndTheHostParameter)
{
    FormantPage rig;
    auto& pad = rig.centre().getPad();

    rig.automate ("A5_i0", 0.25f);
    // Exact comparison works here because 0.25 has an exact binary form.
    nqtest::runMessageLoopUntil ([&] { return pad.getPointPosition().x == 0.25f; }, 2000);
    EXPECT_FLOAT_EQ (pad.getPointPosition().x, 0.25f);
    // Y has to keep its middle value: the update of one axis must not reset the other.
    EXPECT_FLOAT_EQ (pad.getPointPosition().y, 0.5f);
    const auto d = pad.getMargin();
    const auto inner = pad.getInnerArea();
    // The centre sits at the margin plus a quarter of the usable width, cut to a whole pixel
    // because component bounds are integers.
    EXPECT_EQ (pad.getPoint().getBounds().getCentreX(), (int) (d + 0.25f * inner.getWidth()));
}

//==============================================================================
namespace
{
    // A pad without a page, so that geometry and dragging can be tested at any size with no knobs
    // attached. The data is declared before the pad because the pad is built from it and must be
    // destroyed first.
    struct Pad
    {
        Pad (int w, int h)
        {
            pad.setBounds (0, 0, w, h);
        }

        // Presses on the point's centre, drags by (dx, dy) and releases.
        void drag (float dx, float dy)
        {
            auto& point = pad.getPoint();
            // Positions are relative to the point, not to the pad, so pressing its centre makes
            // (dx, dy) exactly the way the centre is asked to travel.
            const auto down = point.getLocalBounds().getCentre().toFloat();
            point.mouseDown (nqtest::mouseOn (point, down, down, false));
            point.mouseDrag (nqtest::mouseOn (point, down + juce::Point<float> (dx, dy), down, true));
            point.mouseUp (nqtest::mouseOn (point, down + juce::Point<float> (dx, dy), down, true));
        }

        FilterEngineData data { nullptr };
        Formant_XyPanel pad { data };
    };
}

TEST (Formant_XyPanel, MarginPointAndGridFollowThePadSize)
{
    const struct
    {
        // 46 and 47 lie on either side of the step from margin 2 to margin 3.
        int width, margin;
    } cases[] = { { 30, 2 }, { 46, 2 }, { 47, 3 }, { 200, 12 } };
    for (const auto& c : cases)
    {
        Pad p (c.width, c.width);
        EXPECT_EQ (Formant_XyPanel::marginFor (c.width), c.margin) << c.width;
        EXPECT_EQ (p.pad.getMargin(), (float) c.margin);
        const auto usable = c.width - 2 * c.margin;
        EXPECT_EQ (p.pad.getInnerArea(), juce::Rectangle<float> ((float) c.margin, (float) c.margin, (float) usable,
                                                                 (float) usable));
        // The point is twice the margin wide, so half its size cancels the margin and its corner
        // is simply the fraction times the usable size. For 200: the corner is 0.5 * 176 = 88 and
        // the centre 88 + 12 = 100, the middle of the pad.
        EXPECT_EQ (p.pad.getPoint().getBounds(), Rect ((int) (0.5f * (float) usable), (int) (0.5f * (float) usable),
                                                       2 * c.margin, 2 * c.margin));
        // The limit applies to the point's centre, so the point itself may reach into the margin.
        EXPECT_EQ (p.pad.getPoint().constrainer.getLimit(), Rect (c.margin, c.margin, usable, usable));
    }
}

TEST (Formant_XyPanel, TheMarkerSitsOnTheLivePositionWithYUpwards)
{
    // Width and height differ on purpose: with a square area, swapped axes would pass unnoticed.
    const float d = 12.0f, w = 176.0f, h = 100.0f;
    const struct
    {
        float x, y, cx, cy;
    } cases[] = { { 0.0f, 0.0f, d, d + h }, { 1.0f, 1.0f, d + w, d }, { 0.5f, 0.25f, d + 88.0f, d + 75.0f } };
    for (const auto& c : cases)
    {
        const auto bounds = Formant_XyPanel::markerPath (c.x, c.y, d, w, h).getBounds();
        // Y is flipped when drawn: for y = 0.25 the centre lies 0.75 * 100 = 75 below the top
        // margin, at 12 + 75 = 87.
        EXPECT_NEAR (bounds.getCentreX(), c.cx, 1.0e-3f);
        EXPECT_NEAR (bounds.getCentreY(), c.cy, 1.0e-3f);
        EXPECT_NEAR (bounds.getWidth(), d, 1.0e-3f);
    }
}

TEST (Formant_XyPanel, DraggingBeyondACornerStopsTheCentreThereGivingExactlyZeroOrOne)
{
    const struct
    {
        // The usable width is 200 - 2 * 12 = 176, so a drag of 44 moves the point by 44 / 176 =
        // 0.25, from 0.5 to 0.75.
        float dx, dy, x, y;
    } cases[] = { { -500.0f, 500.0f, 0.0f, 0.0f }, { 500.0f, -500.0f, 1.0f, 1.0f }, { 44.0f, 0.0f, 0.75f, 0.5f } };
    for (const auto& c : cases)
    {
        Pad p (200, 200);
        p.drag (c.dx, c.dy);
        // Compared exactly, since the ends of the range must be reached as true 0 and 1 and not as
        // values close to them.
        EXPECT_EQ (p.pad.getPointPosition(), juce::Point<float> (c.x, c.y)) << c.dx;
        EXPECT_FALSE (p.pad.isDragging());
    }
}

TEST (Formant_XyPanel, ASmallPadDividesByTenSoTheStoredPositionStaysInRange)
{
    Pad p (20, 20); // margin 2, usable 16 x 16
    // The usable size 16 is above ten, so it is the divisor itself and the corner still gives (18
    // - 2) / 16 = 1.
    p.drag (500.0f, -500.0f);
    EXPECT_EQ (p.pad.getPointPosition(), juce::Point<float> (1.0f, 1.0f));

    Pad tiny (12, 12); // usable 8: a drag covers only part of the range
    tiny.drag (500.0f, 0.0f);
    // The centre stops at 10, the right end of the limit. The travel of 10 - 2 = 8 is divided by
    // ten instead of 8, which gives 0.8.
    EXPECT_FLOAT_EQ (tiny.pad.getPointPosition().x, (10.0f - 2.0f) / 10.0f);
}

TEST (Formant_XyPanel, ARightPressStartsNoDrag)
{
    Pad p (200, 200);
    auto& point = p.pad.getPoint();
    const auto down = point.getLocalBounds().getCentre().toFloat();
    // The simulated button state is global, so it has to be cleared again before any other press
    // is tested.
    RealtimeModifiers::setForTesting (juce::ModifierKeys::rightButtonModifier);
    point.mouseDown (nqtest::mouseOn (point, down, down, false, juce::ModifierKeys::rightButtonModifier));
    RealtimeModifiers::setForTesting (std::nullopt);
    EXPECT_FALSE (p.pad.isDragging());
    point.mouseDrag (nqtest::mouseOn (point, down + juce::Point<float> (50.0f, 0.0f), down, true));
    // A drag that had started would have moved x to about 0.5 + 50 / 176 = 0.78.
    EXPECT_EQ (p.pad.getPointPosition(), juce::Point<float> (0.5f, 0.5f));
}

TEST (Formant_XyPanel, ADragSetsTheKnobsAfterwardsAndKnobAutomationWaitsForTheRelease)
{
    FormantPage rig;
    auto& pad = rig.centre().getPad();
    auto& point = pad.getPoint();
    const auto down = point.getLocalBounds().getCentre().toFloat();

    point.mouseDown (nqtest::mouseOn (point, down, down, false));
    // Far beyond the lower left corner, so both values end at exactly 0 and can be compared
    // without a tolerance.
    point.mouseDrag (nqtest::mouseOn (point, down + juce::Point<float> (-1000.0f, 1000.0f), down, true));
    ASSERT_TRUE (pad.isDragging());

    // The knobs follow the point shortly after each drag step.
    nqtest::runMessageLoopUntil ([&] { return rig.parameterValue ("A5_j0") == 0.0f; }, 2000);
    EXPECT_FLOAT_EQ (rig.parameterValue ("A5_i0"), 0.0f);
    EXPECT_FLOAT_EQ (rig.parameterValue ("A5_j0"), 0.0f);

    // Automation during the drag does not pull the point away.
    rig.automate ("A5_i0", 0.9f);
    // The parameter now says 0.9 while the point stays at 0: during a drag the pad takes no values
    // from its knobs.
    EXPECT_EQ (pad.getPointPosition(), juce::Point<float> (0.0f, 0.0f));

    point.mouseUp (nqtest::mouseOn (point, down + juce::Point<float> (-1000.0f, 1000.0f), down, true));
    // After the release the point's position wins and is written over the automated 0.9.
    nqtest::runMessageLoopUntil ([&] { return rig.parameterValue ("A5_i0") == 0.0f; }, 2000);
    EXPECT_FLOAT_EQ (rig.parameterValue ("A5_i0"), 0.0f);
    EXPECT_FLOAT_EQ (rig.parameterValue ("A5_j0"), 0.0f);
}

TEST (Formant_XyPanel, ADisabledPadHidesPointAndMarkerButKeepsTheGrid)
{
    Pad p (200, 200);
    // Visibility is checked without running the message loop, so it must change inside setEnabled
    // itself.
    p.pad.setEnabled (false);
    EXPECT_FALSE (p.pad.getPoint().isVisible());
    EXPECT_FALSE (p.pad.getMarker().isVisible());
    EXPECT_TRUE (p.pad.getGrid().isVisible());
    p.pad.setEnabled (true);
    EXPECT_TRUE (p.pad.getPoint().isVisible());
    EXPECT_TRUE (p.pad.getMarker().isVisible());
}

TEST (Formant_XyPanel, TheLivePositionIsReadOnlyWhileThePadIsShowing)
{
    nqtest::ignoreXErrors();
    Pad p (200, 200);
    auto& live = p.data.formantLivePosition;

    // Past the one read the pad makes once the editor settled.
    nqtest::runMessageLoopFor (Formant_XyPanel::firstReadDelayMs + 100);
    ASSERT_FALSE (live.hasNewValue());

    live.publish (0.25f, 0.75f);
    nqtest::runMessageLoopFor (200);
    // hasNewValue stays true until a reader takes the value, so it tells whether the pad has
    // looked without disturbing anything.
    EXPECT_TRUE (live.hasNewValue()); // hidden: left waiting
    EXPECT_EQ (p.pad.getLivePosition(), juce::Point<float> (0.5f, 0.5f));

    // A component counts as showing only when it is visible and belongs to a window, so the pad
    // gets a window of its own.
    p.pad.addToDesktop (0);
    p.pad.setVisible (true);
    nqtest::runMessageLoopUntil ([&] { return ! live.hasNewValue(); }, 3000);
    EXPECT_EQ (p.pad.getLivePosition(), juce::Point<float> (0.25f, 0.75f));
    const auto marker = p.pad.getMarker().getPath().getBounds();
    EXPECT_NEAR (marker.getCentreX(), 12.0f + 0.25f * 176.0f, 1.0e-3f);
    // Y is 0.75, so the distance from the top is 0.25 * 176 = 44 and both coordinates come out as
    // 12 + 44 = 56.
    EXPECT_NEAR (marker.getCentreY(), 12.0f + 0.25f * 176.0f, 1.0e-3f);
    p.pad.removeFromDesktop();
}

TEST (FormantLivePosition, TheReaderNeverSeesTheXOfOneBlockWithTheYOfAnother)
{
    FilterEngineData data { nullptr };
    auto& live = data.formantLivePosition;
    std::atomic<bool> done { false };

    std::thread writer ([&] {
        // Both halves of each pair carry the same number, so any mixture of two blocks shows up as
        // x != y. Floats hold whole numbers exactly far beyond 200000, so rounding cannot hide or
        // fake a difference.
        for (int i = 1; i <= 200000; ++i)
            live.publish ((float) i, (float) i);
        done = true;
    });

    int taken = 0, torn = 0;
    while (! done.load())
        if (live.takeLatest())
        {
            // Counted so that a run in which the reader hardly ever got a value can be recognised
            // from the failure message.
            ++taken;
            torn += live.read().x != live.read().y ? 1 : 0;
        }
    // The writer uses live and done by reference, so it must have finished before these locals go
    // away.
    writer.join();

    // The last pair may have been published after the loop's final take. The result is ignored
    // because the loop may equally have taken it already.
    live.takeLatest();
    EXPECT_EQ (live.read().x, 200000.0f);
    EXPECT_EQ (live.read().y, 200000.0f);
    EXPECT_EQ (torn, 0) << taken << " positions taken";
}

//==============================================================================
TEST (RotMotionPanel, PowerAndSyncDecideWhichControlsShow)
{
    FormantPage rig;
    auto& rot = rig.rot();

    rot.powerButton.triggerClick();
    // The other controls are checked without a further wait, so they have to appear together with
    // the speed box.
    nqtest::runMessageLoopUntil ([&] { return rot.freeSpeedKnob.isVisible(); }, 2000);
    EXPECT_TRUE ((bool) rig.tree().getProperty ("A5_v0"));
    for (juce::Component* c : std::initializer_list<juce::Component*> { &rot.directionButton, &rot.freeSpeedKnob,
                                                                         &rot.widthKnob, &rot.phaseKnob,
                                                                         &rot.syncButton, &rot.speedLabel })
        EXPECT_TRUE (c->isVisible());
    // The two speed boxes exclude each other: free speed shows with sync off, the note value and
    // its clock type with sync on.
    EXPECT_FALSE (rot.syncSpeedKnob.isVisible());
    EXPECT_FALSE (rot.clockType.isVisible());
    EXPECT_EQ (rot.directionButton.getSelectedIndex(), 0);
    EXPECT_EQ (shownText (rot.freeSpeedKnob.knob), "0.16 Hz");
    EXPECT_EQ (shownText (rot.widthKnob.knob), "50");
    EXPECT_EQ (shownText (rot.phaseKnob), "Rnd");

    rot.syncButton.triggerClick();
    nqtest::runMessageLoopUntil ([&] { return rot.syncSpeedKnob.isVisible(); }, 2000);
    EXPECT_FALSE (rot.freeSpeedKnob.isVisible());
    EXPECT_TRUE (rot.clockType.isVisible());

    // The fresh state's note value is "N"; "D" appends its letter.
    EXPECT_EQ (shownText (rot.syncSpeedKnob.knob), "1/2");
    // The speed value stays the same here; the text alone has to change when the clock type does.
    rot.clockType.setSelectedIndex (2.0f);
    nqtest::runMessageLoopUntil ([&] { return rot.clockType.getSelectedIndex() == 2; }, 2000);
    EXPECT_EQ (shownText (rot.syncSpeedKnob.knob), "1/2D");
}

TEST (RotMotionPanel, BothSpeedBoxesShareTheSameTwoSlots)
{
    FormantPage rig;
    auto& rot = rig.rot();
    rot.freeSpeedKnob.slots[0].setSourceRow (7);
    // The row is stored once in the tree, under A5_k1, and both boxes read it there, so modulation
    // survives a switch between free and synced speed.
    EXPECT_EQ ((int) (double) rig.tree().getProperty ("A5_k1"), 7);
    EXPECT_EQ (rot.syncSpeedKnob.slots[0].getSourceRow(), 7);
}

// A tree without the clock type runs as a fresh section does (normal); the
// page fills that in rather than a clock type of its own.
TEST (RotMotionPanel, AMissingClockTypeBindsAsAFreshSectionHoldsItAndTheSectionResetSelectsNormal)
{
    nqtest::FilterPageRig rig;
    // The key must be gone before bindToModel runs, because binding is the step that fills it in.
    // That is why this test builds the section on the plain rig and not inside a page.
    rig.tree().removeProperty ("A5_x0", nullptr);
    RotMotionPanel rot;
    rot.bindToModel (rig.tree(), rig.binder());
    EXPECT_EQ ((int) (double) rig.tree().getProperty ("A5_x0"), 0);
    EXPECT_EQ (rot.clockType.getSelectedIndex(), 0);

    rot.clockType.setSelectedIndex (2.0f);
    nqtest::runMessageLoopUntil ([&] { return (int) (double) rig.tree().getProperty ("A5_x0") == 2; }, 2000);
    // Makes sure that "D" really reached the tree, otherwise the reset would find the clock type
    // already at its default.
    ASSERT_EQ ((int) (double) rig.tree().getProperty ("A5_x0"), 2);
    rot.powerButton.setToggleState (true, juce::sendNotification);
    rot.syncButton.setToggleState (true, juce::sendNotification);
    rot.directionButton.selectButton (1);
    rot.resetToDefaults();
    // The tree is read after the button has followed, so one wait covers the checks below.
    nqtest::runMessageLoopUntil ([&] { return rot.clockType.getSelectedIndex() == 0; }, 2000);

    EXPECT_EQ ((int) (double) rig.tree().getProperty ("A5_x0"), 0);
    EXPECT_FALSE ((bool) rig.tree().getProperty ("A5_v0"));
    EXPECT_FALSE ((bool) rig.tree().getProperty ("A5_w0"));
    EXPECT_EQ ((int) (double) rig.tree().getProperty ("A5_v1"), 0);
    EXPECT_EQ (rot.directionButton.getSelectedIndex(), 0);
    EXPECT_FLOAT_EQ ((float) (double) rig.tree().getProperty ("A5_l0"), 8.0f);
}

TEST (RotDirButton, MirrorsTheValueOnceAndThenStopsItsTimer)
{
    nqtest::FilterPageRig rig;
    RotDirButton row;
    row.bindToTree (rig.tree(), rig.binder(), "A5_v1");

    // Each value differs from the one shown before it, so every step forces an update. 3.0 lies
    // outside the row and has to light button 1.
    const std::pair<double, int> cases[] = { { 1.0, 1 }, { 0.0, 0 }, { 3.0, 1 } };
    for (const auto& [value, lit] : cases)
    {
        rig.tree().setProperty ("A5_v1", value, nullptr);
        // Waits for the timer to stop as well as for the index, since the button may light up
        // before the polling ends.
        nqtest::runMessageLoopUntil ([&] { return row.getSelectedIndex() == lit && ! row.isTimerRunning (0); },
                                     2000);
        EXPECT_EQ (row.getSelectedIndex(), lit) << value;
        EXPECT_TRUE (row.getButton (lit).getToggleState());
        EXPECT_FALSE (row.isTimerRunning (0)) << "the mirror keeps polling";
    }

    // A click writes the value with undo.
    rig.undo().beginNewTransaction();
    // Button 1 is still lit from the last case, so this click is a real change from 3.0 to 0.
    row.getButton (0).triggerClick();
    nqtest::runMessageLoopUntil ([&] { return (double) rig.tree().getProperty ("A5_v1") == 0.0; }, 2000);
    EXPECT_EQ ((double) rig.tree().getProperty ("A5_v1"), 0.0);
}

TEST (MyConstrainer2, KeepsTheSquaresCentreInsideTheLimit)
{
    MyConstrainer2 constrainer;
    constrainer.setLimit ({ 10, 10, 100, 50 });
    // The centre may lie from (10, 10) to (110, 60). A 20 x 20 square at (-30, -5) has its centre
    // at (-20, 5), which moves to (10, 10), so its corner lands on (0, 0). At (200, 200) the
    // centre is pulled back to (110, 60) and the corner to (100, 50). Bounds without a width are
    // left alone.
    const std::pair<Rect, juce::Point<int>> cases[] = {
        { { -30, -5, 20, 20 }, { 0, 0 } },
        { { 200, 200, 20, 20 }, { 100, 50 } },
        { { 40, 30, 20, 20 }, { 40, 30 } },
        { { -30, -5, 0, 20 }, { -30, -5 } },
    };
    for (const auto& [start, expected] : cases)
    {
        auto bounds = start;
        // No stretching edge is set, so this is a plain move: the position may change but the size
        // may not.
        constrainer.checkBounds (bounds, {}, {}, false, false, false, false);
        EXPECT_EQ (bounds.getPosition(), expected) << start.toString();
        EXPECT_EQ (bounds.getWidth(), start.getWidth());
    }
}

TEST (Filter_FormantPanel, TinyPanelsLayOutWithEmptyChildren)
{
    FormantPage rig;
    // With so little room the margins use up the whole size; the children must then become empty
    // instead of getting negative sizes.
    rig.page.setBounds (0, 0, 2, 2);
    for (int unit = 0; unit < 4; ++unit)
        EXPECT_TRUE (rig.page.getUnit (unit).vowelKnob.getBounds().isEmpty());
    // The centre is sized directly, so its own layout is tested at 2 x 2 whatever the page has
    // given it.
    rig.centre().setBounds (0, 0, 2, 2);
    EXPECT_TRUE (rig.centre().getPad().getBounds().isEmpty());
    EXPECT_TRUE (rig.rot().getBounds().isEmpty());
}
