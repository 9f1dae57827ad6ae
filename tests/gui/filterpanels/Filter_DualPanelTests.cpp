/*
 * Exercises the two-filter page from both ends: the user's side (clicks, handle drags, selectors)
 * and the host's side (parameter writes, loaded trees, reset). Every test builds its own
 * DualPageRig, so no state passes between tests. What the page changes is read back from the
 * parameters directly, while host writes to mode, type and power reach the controls later through
 * the message loop, so those checks go through waitFor. F1's power, mode, type, cutoff and reso
 * are A3_a0 to A3_e0, and F2's are A3_h0 to A3_l0.
 */
#include "DualPageRig.h"

#include "model/FilterEngineData.h"

#include <cmath>

using nqtest::DualPageRig;

namespace
{
    // Hands back the result of the wait, so callers must assert it: checks after a wait that timed
    // out would look at a state that has not arrived.
    bool waitFor (std::function<bool()> condition) { return nqtest::runMessageLoopUntil (condition, 5000); }

    // These map filter j (0 for F1, 1 for F2) to its place in page.knobs, four knobs per filter:
    // reso (1) is 4 * 1 + 1 = 5 and drive (1) is 7. Places 8 and 9 hold the shared Offset and
    // Smooth knobs.
    constexpr int cutoff (int j) { return 4 * j; }
    constexpr int reso (int j) { return 4 * j + 1; }
    constexpr int morph (int j) { return 4 * j + 2; }
    constexpr int drive (int j) { return 4 * j + 3; }
} // namespace

TEST (Filter_DualPanel, LaysOutDisplayAndBoxesFromThePageSize)
{
    DualPageRig rig;
    // Across, the display's expected left edge is 8 + 9 + 6 = 23. The strip starts at 800 - 8 - 78
    // = 714, so the right edge is 714 - 9 - 6 = 699 and the width 699 - 23 = 676.
    auto& page = *rig.page;

    // 800 x 300: margin 8, strip 78 wide, gap 9, bottom band 95, display
    // inset 6; the left box 316 wide, "CF 1+2" in the middle 56.
    EXPECT_EQ (page.display.getBounds(), juce::Rectangle<int> (23, 7, 676, 191));
    EXPECT_EQ (page.displayBackground.getBounds(), page.display.getBounds());
    EXPECT_EQ (page.cutoffBothKnob.getBounds(), juce::Rectangle<int> (335, 210, 52, 83));

    // The eight filter knobs sit in one row per box, left of the shared strip.
    for (int k = 0; k < 8; ++k)
    {
        EXPECT_EQ (page.knobs[(size_t) k].getY(), page.knobs[0].getY()) << k;
        // Equal tops would also hold for knobs that were given no bounds, hence the width check.
        EXPECT_GT (page.knobs[(size_t) k].getWidth(), 0) << k;
    }
    // knobs[3] is F1's Drive and knobs[4] is F2's Cutoff, the two neighbours of the shared knob,
    // so these two checks keep the middle column free of overlap.
    EXPECT_LT (page.knobs[3].getRight(), page.cutoffBothKnob.getX());
    EXPECT_GT (page.knobs[4].getX(), page.cutoffBothKnob.getRight());
    // 714 is the strip's left edge. From top to bottom the strip holds Smooth, Offset and the
    // route button, although Offset comes before Smooth in the knobs array.
    EXPECT_EQ (page.knobs[Filter_DualPanel::smoothKnob].getX(), 714);
    EXPECT_LT (page.knobs[Filter_DualPanel::smoothKnob].getBottom(), page.knobs[Filter_DualPanel::offsetKnob].getY());
    EXPECT_LT (page.knobs[Filter_DualPanel::offsetKnob].getBottom(), page.routeButton.getY());
}

TEST (Filter_DualPanel, ControlsCarryTheirNamesAndFilterColours)
{
    DualPageRig rig;
    auto& page = *rig.page;

    // The order is that of the index helpers above. If the knobs were reordered this would fail,
    // and the other tests would be addressing the wrong controls.
    const char* names[] = { "Cutoff", "Reso", "Morph", "Drive", "Cutoff", "Reso", "Morph", "Drive", "Offset", "Smooth" };
    for (size_t k = 0; k < 10; ++k)
        EXPECT_EQ (page.knobs[k].knob.getName(), juce::String (names[k])) << k;
    EXPECT_EQ (page.cutoffBothKnob.knob.getName(), "CF 1+2");
    // The digit 0 at the end marks the knob's value. Its modulation slots use the same prefix with
    // higher digits, as A3_d1 and A3_d2 do in the reset test.
    EXPECT_EQ (page.knobs[8].knob.getParameterID(), "A3_o0");

    EXPECT_EQ (page.channelLabels[0].getText(), "F1");
    EXPECT_EQ (page.channelLabels[0].findColour (juce::Label::textColourId), juce::Colour (0xff48bbef));
    EXPECT_EQ (page.channelLabels[1].findColour (juce::Label::textColourId), juce::Colour (0xfffff462));
    // Segment 1 is the ladder mode; the tests below depend on that when they switch getButton (1)
    // on.
    EXPECT_EQ (page.modeSelectors[1].getButton (1).getButtonText(), "Ladder");
    EXPECT_EQ (page.typeSelectors[0].getButton (2).getTooltip(), "Highpass");
}

TEST (Filter_DualPanel, LadderModeShowsTypeAndPolesAndDisablesMorph)
{
    DualPageRig rig;
    auto& page = *rig.page;

    ASSERT_TRUE (page.powerButtons[0].getToggleState()); // F1 is on by default
    EXPECT_FALSE (page.typeSelectors[0].isVisible());
    EXPECT_FALSE (page.poleSelectors[0].isVisible());
    // Morph needs both the power on and the mode at segment 0, which is why the power state is
    // asserted first.
    EXPECT_TRUE (page.knobs[morph (0)].isEnabled());

    // A click on "Ladder" writes the parameter at once and shows the ladder rows.
    page.modeSelectors[0].getButton (1).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (rig.parameter ("A3_b0"), 1.0f);
    EXPECT_TRUE (page.typeSelectors[0].isVisible());
    EXPECT_TRUE (page.poleSelectors[0].isVisible());
    EXPECT_FALSE (page.knobs[morph (0)].isEnabled());
    // Drive depends on the power alone, so the mode change has to leave it enabled.
    EXPECT_TRUE (page.knobs[drive (0)].isEnabled());

    page.modeSelectors[0].getButton (0).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (rig.parameter ("A3_b0"), 0.0f);
    EXPECT_FALSE (page.typeSelectors[0].isVisible());
    EXPECT_FALSE (page.poleSelectors[0].isVisible());
    EXPECT_TRUE (page.knobs[morph (0)].isEnabled());
}

TEST (Filter_DualPanel, HostModeChangeShowsTheLadderRowsAfterTheMirrorDelay)
{
    DualPageRig rig;
    auto& page = *rig.page;

    rig.setParameter ("A3_b0", 1.0f);
    EXPECT_EQ (page.modeSelectors[0].getSelectedIndex(), 0); // mirrored later, not at once
    // Once the index has followed, the rows and Morph are checked without a second wait: they have
    // to change together with the selector.
    ASSERT_TRUE (waitFor ([&] { return page.modeSelectors[0].getSelectedIndex() == 1; }));
    EXPECT_TRUE (page.modeSelectors[0].getButton (1).getToggleState());
    EXPECT_TRUE (page.typeSelectors[0].isVisible());
    EXPECT_FALSE (page.knobs[morph (0)].isEnabled());

    // The type row follows its parameter the same way.
    rig.setParameter ("A3_c0", 1.0f);
    // The host value 1.0 selects index 2, the last of three segments, so it stands for the top of
    // the range and not for an index.
    ASSERT_TRUE (waitFor ([&] { return page.typeSelectors[0].getSelectedIndex() == 2; }));
}

TEST (Filter_DualPanel, TypeRowClampsAndWritesItsParameter)
{
    DualPageRig rig;
    auto& row = rig.page->typeSelectors[1];

    // The row has three segments, so 5 ends at the last index, 2. Reading the parameter back gives
    // that index itself.
    row.setSelectedIndex (5.0f);
    EXPECT_TRUE (row.getButton (2).getToggleState());
    EXPECT_EQ (rig.parameter ("A3_j0"), 2.0f);

    // Clicking the chosen segment again changes nothing.
    row.getButton (2).setToggleState (true, juce::sendNotification);
    EXPECT_EQ (row.getSelectedIndex(), 2);
}

TEST (Filter_DualPanel, PowerSwitchEnablesItsFilterAndShowsItsHandle)
{
    DualPageRig rig;
    auto& page = *rig.page;

    // F2 is off by default: its controls are disabled and its handle hidden.
    ASSERT_FALSE (page.powerButtons[1].getToggleState());
    for (auto* c : std::initializer_list<juce::Component*> { &page.modeSelectors[1], &page.typeSelectors[1],
                                                            &page.channelLabels[1], &page.poleSelectors[1],
                                                            &page.knobs[cutoff (1)], &page.knobs[reso (1)],
                                                            &page.knobs[morph (1)], &page.knobs[drive (1)] })
        EXPECT_FALSE (c->isEnabled()) << c->getName();
    EXPECT_FALSE (page.display.handles[1]->isVisible());
    EXPECT_TRUE (page.display.handles[0]->isVisible());

    // The host switches F2 on: the listener on the button's value follows.
    rig.setParameter ("A3_h0", 1.0f);
    // Waiting for one knob is enough. The other controls and the handle are read straight after
    // it, so they must follow in the same update.
    ASSERT_TRUE (waitFor ([&] { return page.knobs[cutoff (1)].isEnabled(); }));
    EXPECT_TRUE (page.knobs[morph (1)].isEnabled());
    EXPECT_TRUE (page.knobs[drive (1)].isEnabled());
    EXPECT_TRUE (page.display.handles[1]->isVisible());

    // Drive follows the power in ladder mode too; Morph stays off there.
    page.modeSelectors[1].getButton (1).setToggleState (true, juce::sendNotification);
    EXPECT_TRUE (page.knobs[drive (1)].isEnabled());
    EXPECT_FALSE (page.knobs[morph (1)].isEnabled());
    rig.setParameter ("A3_h0", 0.0f);
    // Drive is the knob to wait for here: Morph is already disabled by the ladder mode and would
    // end the wait before the power change had arrived.
    ASSERT_TRUE (waitFor ([&] { return ! page.knobs[drive (1)].isEnabled(); }));
    EXPECT_FALSE (page.display.handles[1]->isVisible());
}

TEST (Filter_DualPanel, HandlesFollowCutoffAndReso)
{
    DualPageRig rig;
    auto& page = *rig.page;
    rig.setParameter ("A3_h0", 1.0f);

    auto& handle = *page.display.handles[1];
    const auto s = juce::roundToInt (page.display.handleRect.getWidth());
    // A handle of size 0 would make the edge checks below meaningless.
    ASSERT_GT (s, 0);

    rig.setParameter ("A3_k0", 1.0f);
    rig.setParameter ("A3_l0", 0.0f);
    // The handle stays inside with its whole body: at cutoff 1 its right edge, not its centre,
    // meets the display's edge. Its left edge therefore travels over the display's width minus s.
    EXPECT_EQ (handle.getRight(), page.display.getWidth());
    EXPECT_EQ (handle.getBottom(), page.display.getHeight());

    rig.setParameter ("A3_k0", 0.0f);
    rig.setParameter ("A3_l0", 1.0f);
    // Reso runs upwards, so 1 is the top edge, while y in the component grows downwards.
    EXPECT_EQ (handle.getPosition(), juce::Point<int> (0, 0));
    EXPECT_EQ (handle.getWidth(), s);
}

TEST (Filter_DualPanel, HandleDragToTheCornersWritesCutoffAndReso)
{
    DualPageRig rig;
    auto& page = *rig.page;
    const auto w = (float) page.display.getWidth();
    const auto h = (float) page.display.getHeight();

    struct Corner
    {
        juce::Point<float> target;
        float cutoff, reso;
    };
    // Each target lies 500 beyond a corner, so the result depends on clamping and must reach the
    // exact end of the range. The top corners give reso 1 and the bottom ones reso 0.
    const Corner corners[] = { { { -500.0f, -500.0f }, 0.0f, 1.0f },
                               { { w + 500.0f, h + 500.0f }, 1.0f, 0.0f },
                               { { w + 500.0f, -500.0f }, 1.0f, 1.0f },
                               { { -500.0f, h + 500.0f }, 0.0f, 0.0f } };

    for (const auto& c : corners)
    {
        rig.dragHandle (0, c.target);
        EXPECT_FLOAT_EQ (rig.parameter ("A3_d0"), c.cutoff) << c.target.toString();
        EXPECT_FLOAT_EQ (rig.parameter ("A3_e0"), c.reso) << c.target.toString();
        // The handle never leaves the display.
        EXPECT_TRUE (page.display.getLocalBounds().contains (page.display.handles[0]->getBounds()));
    }

    // Handle 2 drives F2's parameters, not F1's.
    rig.setParameter ("A3_h0", 1.0f);
    rig.dragHandle (1, { -500.0f, -500.0f });
    // F2's cutoff has the default 1.0, so 0.0 here shows that the drag arrived.
    EXPECT_FLOAT_EQ (rig.parameter ("A3_k0"), 0.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_l0"), 1.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_d0"), 0.0f);
}

TEST (Filter_DualPanel, HandleDragIsOneHostGestureOnCutoffAndReso)
{
    DualPageRig rig;

    // Counts begins and ends separately, so a gesture that is opened twice or never closed shows
    // up. Hosts use these pairs to group one drag into one automation pass.
    struct GestureCounter : juce::AudioProcessorParameter::Listener
    {
        void parameterValueChanged (int, float) override {}
        void parameterGestureChanged (int, bool starting) override { (starting ? begins : ends)++; }
        int begins = 0, ends = 0;
    };

    GestureCounter cutoffGestures, resoGestures;
    auto* cutoffParameter = rig.processor.valueTreeState.getParameter ("A3_d0");
    auto* resoParameter = rig.processor.valueTreeState.getParameter ("A3_e0");
    cutoffParameter->addListener (&cutoffGestures);
    resoParameter->addListener (&resoGestures);

    rig.dragHandle (0, { 10.0f, 10.0f });

    // The counters are locals that die before the rig does, so they must be unregistered while
    // they still exist or the parameters would keep dangling pointers.
    cutoffParameter->removeListener (&cutoffGestures);
    resoParameter->removeListener (&resoGestures);

    EXPECT_EQ (cutoffGestures.begins, 1);
    EXPECT_EQ (cutoffGestures.ends, 1);
    // Reso needs its own pair, because one handle drag moves two parameters and the host tracks
    // gestures for each parameter.
    EXPECT_EQ (resoGestures.begins, 1);
    EXPECT_EQ (resoGestures.ends, 1);
}

TEST (Filter_DualPanel, RightButtonPressStartsNoDrag)
{
    DualPageRig rig;
    // Starting in the middle makes an accidental drag visible: this target would turn the values
    // into 0 and 1.
    rig.setParameter ("A3_d0", 0.5f);
    rig.setParameter ("A3_e0", 0.5f);

    rig.dragHandle (0, { -500.0f, -500.0f }, true);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_d0"), 0.5f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_e0"), 0.5f);
}

TEST (Filter_DualPanel, DragInADisplayNoWiderThanItsHandleWritesNothing)
{
    // The handle is 13 % of the display's height: a display 10 wide leaves
    // it no room across, and the conversion would divide by zero.
    DualPageRig rig;
    auto& page = *rig.page;
    rig.setParameter ("A3_d0", 0.25f);
    rig.setParameter ("A3_e0", 0.75f);

    page.display.setBounds (0, 0, 10, 200);
    // 13 % of the height 200 is 26, well over the width of 10. The assertion guards the setup in
    // case the handle's proportion changes.
    ASSERT_GE (page.display.handles[0]->getWidth(), page.display.getWidth());

    rig.dragHandle (0, { 0.0f, 0.0f });
    // Downwards there is room, about 200 - 26 = 174, yet reso has to stay too: one axis without
    // travel stops the write for both.
    rig.dragHandle (0, { 5.0f, 150.0f });
    EXPECT_FLOAT_EQ (rig.parameter ("A3_d0"), 0.25f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_e0"), 0.75f);
    EXPECT_FALSE (std::isnan (page.knobs[0].knob.getValue()));
}

TEST (Filter_DualPanel, LoadingATreeSetsEveryControlAndMissingSwitchesAreOff)
{
    DualPageRig rig;
    auto& page = *rig.page;

    // A "dual" child without F2's power key (and with out-of-range rows).
    juce::ValueTree dual ("dual");
    // The tree holds plain values, not host values from 0 to 1: 2.0 in A3_j0 means index 2.
    dual.setProperty ("A3_a0", 1.0, nullptr);
    dual.setProperty ("A3_b0", 5.0, nullptr);
    dual.setProperty ("A3_c0", -3.0, nullptr);
    dual.setProperty ("A3_j0", 2.0, nullptr);
    dual.setProperty ("A3_d0", 0.2, nullptr);
    dual.setProperty ("A3_e0", 0.6, nullptr);
    dual.setProperty ("A3_o0", 0.7, nullptr);
    dual.setProperty ("A3_q0", 1.0, nullptr);

    // Without this F2 would be off anyway, and the test could not tell a load that switches it off
    // from one that ignores the missing key.
    rig.setParameter ("A3_h0", 1.0f); // on before the load
    page.loadFromTree (dual);

    EXPECT_FALSE (page.powerButtons[1].getToggleState());
    EXPECT_EQ (rig.parameter ("A3_h0"), 0.0f);
    // The flag in the filter data must agree with the button and the parameter.
    EXPECT_FALSE (rig.processor.filterData.dualFilters[1].on.get());
    EXPECT_EQ (rig.parameter ("A3_a0"), 1.0f);
    EXPECT_EQ (rig.parameter ("A3_q0"), 1.0f);

    EXPECT_EQ (rig.parameter ("A3_b0"), 1.0f);  // 5 clamped to Ladder
    // The -3 in A3_c0 is clamped at the lower end, to index 0.
    EXPECT_EQ (page.typeSelectors[0].getSelectedIndex(), 0);
    EXPECT_EQ (rig.parameter ("A3_j0"), 2.0f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_d0"), 0.2f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_e0"), 0.6f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_o0"), 0.7f);
    // Missing knob values fall back to their defaults, unlike missing power switches, which turn
    // off.
    EXPECT_FLOAT_EQ (rig.parameter ("A3_k0"), 1.0f); // missing: the default
    EXPECT_FLOAT_EQ (rig.parameter ("A3_p0"), 0.3f);
    EXPECT_FLOAT_EQ (rig.parameter ("A3_r0"), 0.5f);

    // A tree without F1's power key switches F1 off too.
    page.loadFromTree (juce::ValueTree ("dual"));
    // F1 is on by default, so the 0 comes from the rule for missing switches. The parameter
    // changes within the load; the knobs are greyed out later, hence the wait.
    EXPECT_EQ (rig.parameter ("A3_a0"), 0.0f);
    EXPECT_TRUE (waitFor ([&] { return ! page.knobs[cutoff (0)].isEnabled(); }));
}

TEST (Filter_DualPanel, ResetReturnsTheDefaultsAndClearsModulation)
{
    DualPageRig rig;
    auto& page = *rig.page;

    // Each of these values is moved away from its default first, otherwise the reset would have
    // nothing to prove.
    rig.setParameter ("A3_a0", 0.0f);
    rig.setParameter ("A3_h0", 1.0f);
    rig.setParameter ("A3_g0", 0.8f);
    page.modeSelectors[1].getButton (1).setToggleState (true, juce::sendNotification);
    page.knobs[cutoff (0)].slots[0].setSourceRow (3);
    page.knobs[cutoff (0)].slots[0].setAmount (0.4);
    // Confirms that slot 0 really stores its source row in A3_d1, so the zero after the reset is a
    // change.
    ASSERT_EQ ((int) rig.processor.filterMainTree["A3_d1"], 3);

    page.resetToDefaults();

    // Reset switches F1 on again, whereas loading an empty tree switches it off. The two paths
    // must not be merged.
    EXPECT_EQ (rig.parameter ("A3_a0"), 1.0f);
    EXPECT_EQ (rig.parameter ("A3_h0"), 0.0f);
    EXPECT_EQ (rig.parameter ("A3_i0"), 0.0f);
    EXPECT_EQ (rig.parameter ("A3_g0"), 0.0f);
    EXPECT_EQ ((int) rig.processor.filterMainTree["A3_d1"], 0);
    EXPECT_EQ ((double) rig.processor.filterMainTree["A3_d2"], 0.0);
}

TEST (Filter_DualPanel, PoleBoxesFollowTheirParameters)
{
    DualPageRig rig;
    auto& page = *rig.page;

    EXPECT_EQ (page.poleSelectors[0].getValue(), 2.0);
    rig.setParameter ("A3_t0", 0.0f);
    // Read straight after the host write, with no wait: the pole boxes do not share the delayed
    // mirror of the mode and type rows.
    EXPECT_EQ (page.poleSelectors[1].getValue(), 0.0);
    EXPECT_EQ (page.poleSelectors[0].getName(), "Filter Pole");
}
