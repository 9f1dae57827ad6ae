/*
 * Tests the dual filter's response display by putting values into a FilterEngineData, calling the
 * display's timer callbacks by hand and reading back its coefficient list, curve paths, colours
 * and handles. The display has two sources: while a slot modulates a filter it takes the inputs
 * published by the engine, and otherwise it works from the stored knob values. Tests of published
 * values therefore call modulate before they tick. The list holds twelve entries for two enabled
 * filters, seven for one and none when both are off. The filter data is declared before the
 * display that refers to it, so it outlives it.
 */
#include "DualPageRig.h"

#include "engine/filters/DualDisplayResponse.h"
#include "engine/filters/Filter_DualEngine.h"
#include "engine/filters/FilterModelRig.h"
#include "gui/filterpanels/Filter_DualDispPanel.h"
#include "gui/widgets/MyConstrainer2.h"
#include "gui/OnScreen.h"

namespace
{
    constexpr juce::uint32 f1Colour = 0xff48bbef, f2Colour = 0xfffff462;

    // What the engine does at the end of a block: the values each filter's
    // curve depends on, through the lock-free hand-over.
    void publish (FilterEngineData& data, bool on1, bool on2, float cutoff = 0.5f)
    {
        // Both entries are filled in completely before the hand-over, since a write slot may still
        // hold older values. The two filters get different settings, so one curve cannot pass for
        // the other.
        auto& slot = data.dualDisplayInputs.writeSlot();
        slot.filters[0] = { on1, 0, 0, cutoff, 0.2f, 0.0f };
        slot.filters[1] = { on2, 1, 2, cutoff, 0.4f, 0.0f };
        data.dualDisplayInputs.publish();
    }

    // One poll and one redraw tick, as the display's timers run them.
    void tick (Filter_DualDispPanel& display)
    {
        // The poll comes first because it takes the new values that the redraw turns into paths;
        // the other way round, the curves would be one tick behind.
        display.timerCallback (Filter_DualDispPanel::pollTimer);
        display.timerCallback (Filter_DualDispPanel::redrawTimer);
    }

    juce::Colour fillOf (const juce::DrawablePath& curve) { return curve.getFill().colour; }

    // The engine's list is drawn only while a slot modulates a filter: those
    // values exist only on the audio thread.
    void modulate (FilterEngineData& data)
    {
        // One flag on the first filter's cutoff is enough to make the display use the published
        // values for both filters.
        data.dualFilters[0].cutoff.enabled = true;
    }
} // namespace

TEST (MyConstrainer2, KeepsTheHandleInsideItsLimit)
{
    // A 20 x 20 handle in a 200 x 100 area: limit (10, 10, 180, 80).
    const juce::Rectangle<int> limit (10, 10, 180, 80);
    struct Case
    {
        juce::Rectangle<int> proposed, expected;
    };
    // The limit applies to the handle's centre. For the second case the proposed centre (510, 510)
    // is held at (190, 90), which puts the 20 x 20 handle at (180, 80).
    const Case cases[] = {
        { { -50, -50, 20, 20 }, { 0, 0, 20, 20 } },     // top-left corner
        { { 500, 500, 20, 20 }, { 180, 80, 20, 20 } },  // bottom-right corner: right edge at 200
        { { 40, 30, 20, 20 }, { 40, 30, 20, 20 } },     // inside: unchanged
        { { -5, 70, 20, 20 }, { 0, 70, 20, 20 } },      // x only
        { { 40, 30, 0, 20 }, { 40, 30, 0, 20 } },       // no width: left alone
        { { -40, -30, 20, -3 }, { -40, -30, 20, -3 } }, // negative size: left alone
    };
    for (const auto& c : cases)
        EXPECT_EQ (MyConstrainer2::constrain (c.proposed, limit), c.expected) << c.proposed.toString();
}

TEST (Filter_DualDispPanel, UnityCoefficientsDrawAFlatLineAtHalfHeight)
{
    FilterEngineData data (nullptr);
    modulate (data);
    DualDisplayResponse::refresh (data); // the start-up value is taken
    Filter_DualDispPanel display (data);
    // The checks below expect a drawing area of 400 x 200, two pixels less than the component in
    // each direction.
    display.setBounds (0, 0, 402, 202);

    // Written directly into the data, after the refresh above, so that the start-up value cannot
    // replace it. The first three coefficients equal the next three, so their ratio is 1 at every
    // frequency and the curve is flat.
    data.dualDisplayCurve = { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f };
    data.dualDisplayChanged = true;
    tick (display);

    const auto bounds = display.curves[0].getPath().getBounds();
    // Empty bounds would make the position checks below meaningless.
    ASSERT_FALSE (bounds.isEmpty());
    // 0.500016 of 200 is 100.0032, so the line is a hair below the exact middle.
    EXPECT_NEAR (bounds.getCentreY(), 0.500016f * 200.0f, 0.01f);
    // The path is the outline of the stroked line, so a flat curve is as high as the stroke is
    // wide.
    EXPECT_NEAR (bounds.getHeight(), display.strokeWidth, 0.01f);
    EXPECT_NEAR (bounds.getX(), 0.0f, 1.0f);
    EXPECT_NEAR (bounds.getRight(), 400.0f, 1.0f);
    EXPECT_EQ (fillOf (display.curves[0]), juce::Colour (f1Colour));
    EXPECT_TRUE (display.curves[1].getPath().isEmpty());
}

TEST (Filter_DualDispPanel, CurveColoursFollowTheOnFlags)
{
    FilterEngineData data (nullptr);
    modulate (data);
    Filter_DualDispPanel display (data);
    display.setBounds (0, 0, 300, 150);

    // With only the second filter on, its curve moves into curves[0]. The index counts the filters
    // that are on, so the colour is what tells them apart.
    publish (data, false, true);
    tick (display);
    // One filter gives its six coefficients and one further entry.
    ASSERT_EQ (display.coefficientCopy.size(), 7u);
    EXPECT_EQ (fillOf (display.curves[0]), juce::Colour (f2Colour));
    EXPECT_FALSE (display.curves[0].getPath().isEmpty());
    EXPECT_TRUE (display.curves[1].getPath().isEmpty());

    publish (data, true, true);
    tick (display);
    EXPECT_EQ (fillOf (display.curves[0]), juce::Colour (f1Colour));
    EXPECT_EQ (fillOf (display.curves[1]), juce::Colour (f2Colour));
    EXPECT_FALSE (display.curves[1].getPath().isEmpty());

    // The second path was filled in the step before, so it has to be cleared now and not merely
    // left alone.
    publish (data, true, false);
    tick (display);
    EXPECT_EQ (fillOf (display.curves[0]), juce::Colour (f1Colour));
    EXPECT_TRUE (display.curves[1].getPath().isEmpty());

    // Both off: an empty list leaves the last curve.
    const auto before = display.curves[0].getPath().getBounds();
    publish (data, false, false);
    tick (display);
    // The empty list shows that the display did take the new values; only the drawn path stays as
    // it was.
    EXPECT_TRUE (display.coefficientCopy.empty());
    EXPECT_EQ (display.curves[0].getPath().getBounds(), before);
}

TEST (Filter_DualDispPanel, CurvesFollowNewValuesAndStayWithoutThem)
{
    FilterEngineData data (nullptr);
    modulate (data);
    Filter_DualDispPanel display (data);
    display.setBounds (0, 0, 300, 150);

    publish (data, true, false, 0.2f);
    tick (display);
    const auto low = display.curves[0].getPath().getBounds();

    // Nothing new: nothing is rebuilt.
    display.curves[0].setPath ({});
    // The path was emptied by hand, so a rebuild would fill it again. Staying empty proves that
    // this tick skipped the work.
    tick (display);
    EXPECT_TRUE (display.curves[0].getPath().isEmpty());

    publish (data, true, false, 0.9f);
    tick (display);
    // Moving the cutoff from 0.2 to 0.9 changes the curve's shape enough to show in its bounds.
    EXPECT_NE (display.curves[0].getPath().getBounds(), low);
}

TEST (Filter_DualDispPanel, DrawsWhatTheEngineHandedOverAfterTheEngineIsGone)
{
    // The display holds the filter data only; it polls after the engine that
    // published has been deleted, as after a rack rebuild.
    nqtest::FilterModelRig<Filter_DualEngine> rig;
    // Only the second filter is switched on here, yet the list below has twelve entries: the first
    // one is on from the start.
    rig.data.dualFilters[1].on = true;
    rig.data.dualFilters[1].cutoff.value = 0.3f;
    rig.data.dualSmooth.value = 0.0f;
    modulate (rig.data);
    rig.prepare();

    Filter_DualDispPanel display (rig.data);
    display.setBounds (0, 0, 300, 150);
    rig.run (0.3, nqtest::noise);
    // The engine goes before the first tick, so whatever the display draws must come from the
    // filter data alone.
    rig.engine.reset();

    tick (display);
    ASSERT_EQ (display.coefficientCopy.size(), 12u);
    const auto f2 = DualDisplayResponse::computeCoefficients (0, 0, 0.3f, 0.0f, 0.0f);
    // Entries 6 to 11 belong to the second filter. The tolerance grows with the coefficient: one
    // of size 2 may be off by 0.003, one near 0 by 0.001.
    for (size_t i = 0; i < 6; ++i)
        EXPECT_NEAR (display.coefficientCopy[6 + i], f2[i], 1.0e-3f * (1.0f + std::abs (f2[i]))) << i;
    EXPECT_FALSE (display.curves[0].getPath().isEmpty());
    EXPECT_FALSE (display.curves[1].getPath().isEmpty());
}

TEST (Filter_DualDispPanel, AtStartAModulatedDisplayTakesTheListPublishedBefore)
{
    FilterEngineData data (nullptr);
    // Differs from the published cutoff of 0.5, so the stored and the published values lead to
    // different lists and the last check can tell the two sources apart.
    data.dualFilters[1].cutoff.value = 0.2f;
    publish (data, true, true);

    modulate (data);
    Filter_DualDispPanel modulated (data);
    // Repeats what publish writes for its default cutoff, so the two have to be changed together.
    // No tick comes before the comparison: the constructor itself must have taken the list.
    FilterEngineData::DualDisplayInputs published;
    published.filters[0] = { true, 0, 0, 0.5f, 0.2f, 0.0f };
    published.filters[1] = { true, 1, 2, 0.5f, 0.4f, 0.0f };
    EXPECT_EQ (modulated.coefficientCopy, DualDisplayResponse::coefficientList (published));

    // Unmodulated, the stored values are drawn at once.
    data.dualFilters[0].cutoff.enabled = false;
    // A second display on the same data, whose published values are still there; with the
    // modulation flag off they must be ignored.
    Filter_DualDispPanel plain (data);
    EXPECT_EQ (plain.coefficientCopy, DualDisplayResponse::coefficientList (DualDisplayResponse::storedInputs (data)));
    EXPECT_NE (plain.coefficientCopy, modulated.coefficientCopy);
}

TEST (Filter_DualDispPanel, WithoutAudioTheCurvesFollowTheStoredKnobValues)
{
    // No engine ever published: the curves are those of the stored values,
    // with the link moving both cutoffs and the morph counting in SVF mode.
    FilterEngineData data (nullptr);
    Filter_DualDispPanel display (data);
    display.setBounds (0, 0, 300, 150);

    struct Case
    {
        bool on1, on2;
        int mode2;
        float cutoff1, cutoff2, link, morph;
        size_t listSize;
    };
    // The link shifts the cutoffs by 2 * link - 1. At 0.5 nothing moves; at 0.75 the first
    // filter's 0.6 becomes 1.1 and is held at 1.0; at 0.25 the second filter's 0.9 becomes 0.4.
    for (const auto& c :
         { Case{ true, true, 0, 0.3f, 0.7f, 0.5f, 0.4f, 12 }, Case{ true, false, 1, 0.6f, 0.2f, 0.75f, 1.0f, 7 },
           Case{ false, true, 1, 0.1f, 0.9f, 0.25f, 0.5f, 7 } })
    {
        data.dualFilters[0].on = c.on1;
        data.dualFilters[1].on = c.on2;
        data.dualFilters[1].mode = c.mode2;
        data.dualFilters[0].cutoff.value = c.cutoff1;
        data.dualFilters[1].cutoff.value = c.cutoff2;
        data.dualCutoffLink.value = c.link;
        data.dualFilters[0].morph.value = c.morph;
        data.dualFilters[1].morph.value = c.morph;
        // The same display serves all cases, and nothing but the stored values is written, so the
        // poll has to notice the change by itself.
        tick (display);

        // Stops before the loop below could index past the end of a shorter list.
        ASSERT_EQ (display.coefficientCopy.size(), c.listSize);
        const auto shift = 2.0f * c.link - 1.0f;
        // The list starts with the first filter that is on, which is the second one when on1 is
        // false. Its morph is passed on only in mode 0; the other mode expects 0.
        const auto first =
            c.on1 ? DualDisplayResponse::computeCoefficients (0, 0, juce::jlimit (0.0f, 1.0f, c.cutoff1 + shift), 0.0f,
                                                              c.morph)
                  : DualDisplayResponse::computeCoefficients (c.mode2, 0, juce::jlimit (0.0f, 1.0f, c.cutoff2 + shift),
                                                              0.0f, c.mode2 == 0 ? c.morph : 0.0f);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR (display.coefficientCopy[i], first[i], 1.0e-5f) << i;
        EXPECT_FALSE (display.curves[0].getPath().isEmpty());
    }
}

TEST (Filter_DualDispPanel, DisabledDisplayHidesCurvesAndHandles)
{
    FilterEngineData data (nullptr);
    data.dualFilters[0].on = true;
    data.dualFilters[1].on = false;
    Filter_DualDispPanel display (data);
    display.setBounds (0, 0, 300, 150);

    display.setEnabled (false);
    EXPECT_FALSE (display.curves[0].isVisible());
    EXPECT_FALSE (display.handles[0]->isVisible());

    // Enabling brings back only what belongs to a filter that is on: the second filter is off, so
    // its handle stays hidden.
    display.setEnabled (true);
    EXPECT_TRUE (display.curves[0].isVisible());
    EXPECT_TRUE (display.handles[0]->isVisible());
    EXPECT_FALSE (display.handles[1]->isVisible());
}

TEST (Filter_DualDispPanel, PollingRunsOnlyWhileShowing)
{
    FilterEngineData data (nullptr);
    Filter_DualDispPanel display (data);
    display.setBounds (0, 0, 300, 150);

    // Not on screen: the watch timer keeps the poll stopped.
    display.timerCallback (Filter_DualDispPanel::watchTimer);
    EXPECT_FALSE (display.isTimerRunning (Filter_DualDispPanel::pollTimer));

    nqtest::ignoreXErrors();
    juce::Component window;
    window.setBounds (0, 0, 300, 150);
    window.addAndMakeVisible (display);
    // A component counts as showing only when its top-level parent is on the desktop and visible,
    // so adding the display to a plain parent would not start the poll.
    window.addToDesktop (0);
    window.setVisible (true);
    display.timerCallback (Filter_DualDispPanel::watchTimer);
    EXPECT_TRUE (display.isTimerRunning (Filter_DualDispPanel::pollTimer));
    EXPECT_TRUE (display.isTimerRunning (Filter_DualDispPanel::redrawTimer));

    display.setVisible (false);
    // Hiding alone is not what is tested: the next watch callback has to see it and stop the poll.
    display.timerCallback (Filter_DualDispPanel::watchTimer);
    EXPECT_FALSE (display.isTimerRunning (Filter_DualDispPanel::pollTimer));
    // The window does not own the display. It is declared later and so destroyed first, and the
    // display is detached before that.
    window.removeChildComponent (&display);
}

TEST (Filter_DualDispPanel, HandleDigitsAndLooks)
{
    FilterEngineData data (nullptr);
    Filter_DualDispPanel display (data);
    display.setBounds (0, 0, 400, 200);

    for (int i = 0; i < 2; ++i)
    {
        auto& handle = *display.handles[(size_t) i];
        EXPECT_EQ (handle.index, i);
        EXPECT_EQ (handle.colour, juce::Colour (i == 0 ? f1Colour : f2Colour));
        // Checked first because an empty glyph has no bounds worth comparing with the square
        // below.
        ASSERT_FALSE (handle.glyph.isEmpty());
        // The digit sits in the middle half of the handle.
        const auto s = (float) handle.getHeight();
        // The square starts at a quarter of the handle's height and is half as wide, with 0.01 of
        // slack on each side: a height of 20 would allow 4.99 to 15.01.
        EXPECT_TRUE (juce::Rectangle<float> (s / 4.0f - 0.01f, s / 4.0f - 0.01f, s / 2.0f + 0.02f, s / 2.0f + 0.02f)
                         .contains (handle.glyph.getBounds()));
        // Not hovered: a thin ring and the digit in the filter's colour.
        EXPECT_EQ (handle.digit.getFill().colour, handle.colour);
        EXPECT_TRUE (handle.hoverRing.getPath().isEmpty());
    }
}
