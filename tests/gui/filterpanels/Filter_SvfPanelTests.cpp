/*
 * Checks the SVF filter page and its response display against a real processor: control texts,
 * parameter links, tree loading, layout, mouse handling, and where the drawn coefficients come
 * from. Except for the background test, each test builds its own SvfPage, so no parameter or
 * filter data carries over. Effects that travel through the message loop are awaited with waitFor
 * or given time with runMessageLoopFor before they are read. The display is mostly stepped by
 * calling timerCallback directly: coefficientTimer picks up coefficients and marks the curve
 * dirty, then redrawTimer rebuilds the points. Tests and display share processor->filterData,
 * where a knob's enabled flag decides between stored values and handed-over ones.
 */
#include "engine/filters/SvfDisplayResponse.h"
#include "gui/filterpanels/Filter_SvfPanel.h"
#include "gui/lookandfeel/ComponentStyleProperties.h"
#include "gui/lookandfeel/NqCLAF_ToggleButtons.h"
#include "processor/NQVantorAudioProcessor.h"

#include "gui/OnScreen.h"
#include "gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace
{
    using Rect = juce::Rectangle<int>;

    // A processor and the SVF page on its parameters, "filtermain" tree,
    // binder and filter data, as the filter section builds it.
    struct SvfPage
    {
        // The initialisers already dereference processor, which works because processor is
        // declared before panel and so is built first by its own default initialiser.
        SvfPage()
            : panel (processor->valueTreeState, processor->filterMainTree, processor->propertyBinder,
                     processor->filterData)
        {
        }

        // getParameter returns null for an unknown id and the result is dereferenced unchecked, so
        // callers must pass an id that exists in the processor's layout.
        juce::RangedAudioParameter& parameter (const juce::String& id)
        {
            return *processor->valueTreeState.getParameter (id);
        }

        // getValue gives the normalised 0 to 1 value; converting it back lets tests compare in the
        // parameter's own range, such as 2.0 for the third choice of A1_h0.
        float plain (const juce::String& id) { return parameter (id).convertFrom0to1 (parameter (id).getValue()); }

        // Goes through the host-notifying setter, so listeners hear of the change as they would
        // with automation. Controls that follow over the message loop may still show the old value
        // when this returns.
        void setPlain (const juce::String& id, float value)
        {
            auto& p = parameter (id);
            p.setValueNotifyingHost (p.convertTo0to1 (value));
        }

        // The display at 300 x 200 with its handle where the two knobs put it.
        Filter_SvfDispPanel& displayWithHandleAt (float cutoff, float resonance)
        {
            // Both parameters are set before the size and updateHandle, so the handle is computed
            // once from the final values. Calling updateHandle directly saves the caller from
            // running the message loop.
            setPlain ("A1_a0", cutoff);
            setPlain ("A1_b0", resonance);
            auto& display = panel.getDisplay();
            display.setSize (300, 200);
            display.updateHandle();
            return display;
        }

        // Formats the knob's current value through its own text function, so a test sees the
        // slider's position as well as its formatting, unlike a direct getTextFromValue call with
        // a chosen value.
        juce::String knobText (int index)
        {
            auto& knob = panel.getKnob (index).knob;
            return knob.getTextFromValue (knob.getValue());
        }

        // Must stay above panel: members are destroyed in reverse order, so the panel goes first
        // while the trees, binder and filter data it was given still exist.
        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        Filter_SvfPanel panel;
    };

    // Returns the index of the one lit button, -1 when none is lit and -2 when two or more are.
    // Comparing the result with an index therefore also proves that the other buttons are dark.
    int litButton (SelectorRow& row)
    {
        int found = -1;
        for (int i = 0; i < row.getNumButtons(); ++i)
            if (row.getButton (i).getToggleState())
            {
                if (found >= 0)
                    return -2;
                found = i;
            }
        return found;
    }

    // Runs the message loop until the condition holds and reports whether it did, so callers must
    // check the result. Use it for anything that arrives asynchronously, such as triggerClick or a
    // knob following its parameter.
    bool waitFor (std::function<bool()> condition) { return nqtest::runMessageLoopUntil (condition, 5000); }

    // The event carries the left button even when it is passed to mouseMove or mouseExit, so the
    // hover test relies on which handler is called, not on the modifiers.
    juce::MouseEvent mouseAt (juce::Component& c, float x, float y)
    {
        return nqtest::mouseEventOn (c, juce::ModifierKeys::leftButtonModifier, { x, y }, { x, y });
    }
} // namespace

TEST (Filter_SvfPanel, AFreshPageShowsTheDefaultValues)
{
    SvfPage page;
    // Texts in knob index order: cutoff, resonance, morph, drive, offset, smooth. The offset's "0"
    // is its middle position 0.5, while smooth's "30" is the stored value 0.3.
    const char* const expected[] = { "22k", "0", "0", "0", "0", "30" };
    const char* const captions[] = { "Cutoff", "Reso", "Morph", "Drive", "Offset", "Smooth" };
    for (int i = 0; i < Filter_SvfPanel::numKnobs; ++i)
    {
        EXPECT_EQ (page.knobText (i), expected[i]) << captions[i];
        EXPECT_EQ (page.panel.getKnob (i).knob.getName(), captions[i]);
    }

    auto& column = page.panel.getControlColumn();
    EXPECT_FALSE (column.getDrivePositionButton().getToggleState()) << "Pre";
    EXPECT_EQ (litButton (column.getRangeButton()), 0) << "1Oct";
    EXPECT_EQ (column.getLabel (0).getText(), "Drive");
    EXPECT_EQ (column.getLabel (1).getText(), "Offset Range");
    EXPECT_EQ (column.getRangeButton().getButton (2).getButtonText(), "3Oct");
    EXPECT_EQ (column.getRangeButton().getButton (1).getTooltip(), "Sets the frequency offset range");
    EXPECT_EQ (page.panel.getKnob (Filter_SvfPanel::offsetKnob).knob.getTooltip(),
               "Controls the frequency offset of left and right");
    auto& offset = page.panel.getKnob (Filter_SvfPanel::offsetKnob).knob;
    // The centre flag and the snapping belong together: 0.505 is 0.005 from the centre and is
    // pulled to 0.5, 0.515 is 0.015 away and stays. The value 0.005 shows that the low end has no
    // such catch.
    EXPECT_EQ ((int) offset.getProperties()["iscenter"], 1);
    EXPECT_EQ (offset.snapValue (0.505, juce::Slider::absoluteDrag), 0.5) << "rests on its centre";
    EXPECT_EQ (offset.snapValue (0.515, juce::Slider::absoluteDrag), 0.515);
    EXPECT_EQ (offset.snapValue (0.005, juce::Slider::absoluteDrag), 0.005);
    EXPECT_EQ (ComponentStyleProperties::getText (column.getDrivePositionButton(), "outlinecolor", {}), "ffa0a0a0");
    EXPECT_EQ (ComponentStyleProperties::getText (column.getRangeButton().getButton (0), "bgcolor", {}), "ff3e3e3e");
}

TEST (Filter_SvfPanel, KnobsShowTheParameterTextsAtTheSamplePoints)
{
    SvfPage page;
    struct Case
    {
        int knob;
        double value;
        const char* text;
    };
    // Percent texts are cut, not rounded: 0.456 reads "45" and 0.999 reads "99". The offset maps 0
    // to 1 onto -10 to +10 with a sign, so 0.75 gives (0.75 - 0.5) * 20 = "+5".
    const Case cases[] = {
        { Filter_SvfPanel::cutoffKnob, 0.0, "20" },     { Filter_SvfPanel::cutoffKnob, 0.5, "664.1" },
        { Filter_SvfPanel::cutoffKnob, 0.8, "5.42k" },  { Filter_SvfPanel::resoKnob, 0.456, "45" },
        { Filter_SvfPanel::morphKnob, 1.0, "100" },     { Filter_SvfPanel::offsetKnob, 1.0, "+10" },
        { Filter_SvfPanel::offsetKnob, 0.0, "-10" },    { Filter_SvfPanel::offsetKnob, 0.75, "+5" },
        { Filter_SvfPanel::offsetKnob, 0.25, "-5" },    { Filter_SvfPanel::smoothKnob, 0.999, "99" },
    };
    for (const auto& c : cases)
    {
        auto& knob = page.panel.getKnob (c.knob).knob;
        // Asks for the text of a given value without moving the knob, so the cases do not affect
        // each other or the parameters.
        EXPECT_EQ (knob.getTextFromValue (c.value), c.text) << knob.getName() << " at " << c.value;
    }

    // Moving a knob moves its host parameter, and the other way round.
    page.panel.getKnob (Filter_SvfPanel::morphKnob).knob.setValue (0.25, juce::sendNotificationSync);
    // Can be read at once because setValue was told to notify synchronously. The opposite
    // direction below has to wait for the message loop before the knob shows "60".
    EXPECT_FLOAT_EQ (page.plain ("A1_c0"), 0.25f);
    page.setPlain ("A1_d0", 0.6f);
    EXPECT_TRUE (waitFor ([&] { return page.knobText (Filter_SvfPanel::driveKnob) == "60"; }));
    // The same change must also reach the filter data, not only the knob, since that is where the
    // stored value is read from.
    EXPECT_FLOAT_EQ (page.processor->filterData.svf.drive.value.get(), 0.6f);
}

TEST (Filter_SvfPanel, TheOffsetRowWritesTheRangeParameterAndFollowsItThenRests)
{
    SvfPage page;
    auto& row = page.panel.getControlColumn().getRangeButton();

    // triggerClick only posts the click, so the parameter changes once the message loop has run.
    // The ASSERT stops the test here if it never does, as the checks below depend on it.
    row.getButton (2).triggerClick();
    ASSERT_TRUE (waitFor ([&] { return page.plain ("A1_h0") == 2.0f; }));
    EXPECT_EQ (page.parameter ("A1_h0").getCurrentValueAsText(), "3Oct");
    EXPECT_EQ (litButton (row), 2);
    // One click must arrive in three places: the parameter with its text, the lit button, and the
    // index in the filter data. Button index, parameter value and stored index are all 2 for
    // "3Oct".
    EXPECT_EQ (page.processor->filterData.svf.offsetRange.get(), 2);

    // Clicking the lit button writes nothing.
    int writes = 0;
    // Counts value notifications rather than comparing values, because writing 2 over 2 would
    // leave the parameter looking untouched.
    struct Counter : juce::AudioProcessorParameter::Listener
    {
        int& n;
        explicit Counter (int& count) : n (count) {}
        void parameterValueChanged (int, float) override { ++n; }
        void parameterGestureChanged (int, bool) override {}
    } counter (writes);
    page.parameter ("A1_h0").addListener (&counter);
    row.getButton (2).triggerClick();
    // Gives the posted click time to be handled. Without this the count would be 0 merely because
    // the click had not happened yet.
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (writes, 0);
    // The listener is a local object that dies before page does, so it has to be taken off the
    // parameter while it still exists.
    page.parameter ("A1_h0").removeListener (&counter);

    // Host automation lights the matching button; once it has, the row's
    // timer stops instead of polling on.
    page.setPlain ("A1_h0", 1.0f);
    ASSERT_TRUE (waitFor ([&] { return litButton (row) == 1; }));
    EXPECT_EQ (row.getSelectedIndex(), 1);
    EXPECT_TRUE (waitFor ([&] { return ! row.isTimerRunning (TimerSelectorRow::mirrorTimer); }));
    // A further stretch of message loop after the timer was seen stopped, to catch a row that
    // starts polling again although nothing has changed.
    nqtest::runMessageLoopFor (250);
    EXPECT_FALSE (row.isTimerRunning (TimerSelectorRow::mirrorTimer));
}

TEST (Filter_SvfPanel, TreeValuesAndResetSetEveryControlAndClearTheModulation)
{
    SvfPage page;
    auto& tree = page.processor->filterMainTree;
    // Every knob's first slot carries a source and an amount.
    for (auto letter : juce::StringArray { "a", "b", "c", "d", "e", "f" })
    {
        tree.setProperty ("A1_" + letter + "1", 3, nullptr);
        tree.setProperty ("A1_" + letter + "2", 0.4, nullptr);
    }
    // The slots' sliders learn of the tree's values on the message loop.
    nqtest::runMessageLoopFor (50);
    // Confirms that the modulation really arrived in the slots; otherwise the zeros expected after
    // applyTreeValues would prove nothing.
    for (int i = 0; i < Filter_SvfPanel::numKnobs; ++i)
        ASSERT_EQ (page.panel.getKnob (i).slots[0].getSourceRow(), 3);

    // One entry for each kind of input: plain values, a NaN for resonance, 1.7 above the top of
    // drive, 7 above the last range index, and no A1_f0 at all.
    juce::ValueTree svf ("svf");
    svf.setProperty ("A1_a0", 0.25, nullptr);
    svf.setProperty ("A1_b0", std::numeric_limits<double>::quiet_NaN(), nullptr);
    svf.setProperty ("A1_c0", 0.5, nullptr);
    svf.setProperty ("A1_d0", 1.7, nullptr);
    svf.setProperty ("A1_e0", 0.9, nullptr);
    svf.setProperty ("A1_g0", 1.0, nullptr);
    svf.setProperty ("A1_h0", 7.0, nullptr); // beyond the last button
    page.panel.applyTreeValues (svf);
    // The two button parameters are the ones waited for. An index of 7 ends at 2, the last button,
    // instead of being refused or wrapped.
    ASSERT_TRUE (waitFor ([&] { return page.plain ("A1_h0") == 2.0f && page.plain ("A1_g0") == 1.0f; }));

    // NaN resonance falls back to 0 and the absent smooth to 0.3, while drive's 1.7 is limited to
    // 1. Damaged values are replaced by the default, but values that are only too large are
    // clamped.
    const float expected[] = { 0.25f, 0.0f, 0.5f, 1.0f, 0.9f, 0.3f };
    const char* const ids[] = { "A1_a0", "A1_b0", "A1_c0", "A1_d0", "A1_e0", "A1_f0" };
    for (int i = 0; i < Filter_SvfPanel::numKnobs; ++i)
    {
        EXPECT_NEAR (page.plain (ids[i]), expected[i], 1.0e-6f) << ids[i] << ": missing or damaged gives the default";
        EXPECT_EQ (page.panel.getKnob (i).slots[0].getSourceRow(), 0);
        // Swapping "0" for "1" or "2" turns a value id into its slot ids, A1_a0 into A1_a1. This
        // works because the only 0 in these ids is the last character.
        EXPECT_EQ ((int) tree.getProperty (juce::String (ids[i]).replace ("0", "1")), 0);
        EXPECT_EQ ((double) tree.getProperty (juce::String (ids[i]).replace ("0", "2")), 0.0);
    }
    EXPECT_TRUE (page.panel.getControlColumn().getDrivePositionButton().getToggleState());
    EXPECT_EQ (page.processor->filterData.svf.drivePosition.get(), 1);

    page.panel.resetToDefaults();
    ASSERT_TRUE (waitFor ([&] { return page.plain ("A1_h0") == 0.0f && page.plain ("A1_g0") == 0.0f; }));
    // Compares with the panel's own knobDefaults table, after the tree had moved several knobs
    // away from it, so the reset has real work to do.
    for (int i = 0; i < Filter_SvfPanel::numKnobs; ++i)
        EXPECT_FLOAT_EQ (page.plain (ids[i]), Filter_SvfPanel::knobDefaults[(size_t) i]) << ids[i];
    EXPECT_TRUE (waitFor ([&] { return litButton (page.panel.getControlColumn().getRangeButton()) == 0; }));
}

TEST (Filter_SvfPanel, LaysOutItsColumnsAtTheEditorsWidth)
{
    SvfPage page;
    auto& panel = page.panel;
    panel.setSize (1160, 300);

    EXPECT_EQ (panel.getColumnBackground().getDrawableBounds().getX(), 11.0f) << "mx = 11";
    EXPECT_EQ (panel.getControlColumn().getBounds(), Rect (20, 18, 135, 264));
    EXPECT_EQ (panel.getDisplay().getBounds(), Rect (181, 8, 840, 210));
    EXPECT_EQ (panel.getDisplayBackground().getBounds(), panel.getDisplay().getBounds());
    // The first four knobs form the bottom row with a pitch of 195: x is 223, 418, 613 and 808.
    // Smooth and offset stand apart in the column to the right of the display, with smooth on top.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (panel.getKnob (i).getBounds(), Rect (223 + i * 195, 230, 170, 65)) << i;
    EXPECT_EQ (panel.getKnob (Filter_SvfPanel::smoothKnob).getBounds(), Rect (1038, 16, 111, 92));
    EXPECT_EQ (panel.getKnob (Filter_SvfPanel::offsetKnob).getBounds(), Rect (1038, 126, 111, 92));

    // The column's own rows, and the range buttons edge to edge.
    Filter_SvfCtrlPanel column;
    column.setSize (100, 182);
    EXPECT_EQ (column.getLabel (0).getBounds(), Rect (4, 6, 92, 21));
    EXPECT_EQ (column.getDrivePositionButton().getBounds(), Rect (4, 30, 92, 23));
    EXPECT_EQ (column.getLabel (1).getBounds(), Rect (4, 60, 92, 21));
    EXPECT_EQ (column.getRangeButton().getBounds(), Rect (8, 84, 84, 52));
    auto& row = column.getRangeButton();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (row.getButton (i).getBounds(), Rect (1, 3 + i * 15, 82, 15)) << i;

    // Tiny sizes stay in range.
    panel.setSize (2, 2);
    column.setSize (1, 1);
    EXPECT_GE (panel.getDisplay().getWidth(), 0);
}

TEST (Filter_SvfPanel, DisablingThePageDisablesItsControlsAndHidesTheCurve)
{
    SvfPage page;
    // Only the page is disabled here; the assertions check that the state reaches the nested
    // controls and that both display shapes disappear rather than stay drawn with stale values.
    page.panel.setEnabled (false);
    for (int i = 0; i < Filter_SvfPanel::numKnobs; ++i)
        EXPECT_FALSE (page.panel.getKnob (i).isEnabled());
    EXPECT_FALSE (page.panel.getControlColumn().isEnabled());
    EXPECT_FALSE (page.panel.getDisplay().getCurveShape().isVisible());
    EXPECT_FALSE (page.panel.getDisplay().getHandleShape().isVisible());

    page.panel.setEnabled (true);
    EXPECT_TRUE (page.panel.getDisplay().getCurveShape().isVisible());
    EXPECT_TRUE (page.panel.getKnob (0).isEnabled());
}

//==============================================================================
TEST (Filter_SvfDispPanel, SizesItsLineAndHandleFromItsHeight)
{
    SvfPage page;
    auto& display = page.displayWithHandleAt (0.5f, 0.0f);

    EXPECT_FLOAT_EQ (display.getLineThickness(), 1.4f);
    // Cutoff 0.5 puts the centre at x = 150 and resonance 0 puts it at y = 200, so a 20-pixel
    // handle starts at (140, 190) and hangs 10 pixels below the edge. The drawn one is pushed up
    // to y = 180 so it ends at the edge.
    EXPECT_EQ (display.getHandleArea(), juce::Rectangle<float> (140.0f, 190.0f, 20.0f, 20.0f)) << "for the hover test";
    EXPECT_EQ (display.getDrawnHandleArea(), juce::Rectangle<float> (140.0f, 180.0f, 20.0f, 20.0f)) << "drawn inside";

    display.setSize (300, 100);
    // Scaling 1.4 in proportion would give 0.7 at half the height and 2.8 at twice the height. The
    // expected 1.0 and 1.5 show that the thickness is held between limits.
    EXPECT_FLOAT_EQ (display.getLineThickness(), 1.0f);
    display.setSize (300, 400);
    EXPECT_FLOAT_EQ (display.getLineThickness(), 1.5f);

    display.setSize (0, 0);
    display.updateHandle();
    display.updateCurve();
    SUCCEED() << "a zero-size display draws nothing";
}

TEST (Filter_SvfDispPanel, DrawsAFlatResponseAtHalfHeight)
{
    SvfPage page;
    auto& data = page.processor->filterData;
    auto& display = page.panel.getDisplay();
    display.setSize (302, 202);

    // Nothing published yet from an engine: hand the display a flat biquad,
    // as for a modulated cutoff, whose values only the engine knows.
    data.svf.cutoff.enabled = true;
    data.svfDisplayInputs.takeLatest();
    // These six coefficients describe a gain of 1 at every frequency, which the display draws at
    // half height. The size of 302 x 202 leaves a 300 x 200 drawing area, hence y = 100 and a last
    // x of 300.
    data.svfDisplayCurve = { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    data.svfDisplayChanged = true;
    // The order matters: this call takes the flag and the coefficients and marks the curve dirty,
    // and only a dirty curve gives the redraw call something to rebuild.
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    EXPECT_FALSE (data.svfDisplayChanged.load()) << "the display takes the flag";
    ASSERT_TRUE (display.isCurveDirty());
    display.timerCallback (Filter_SvfDispPanel::redrawTimer);
    EXPECT_FALSE (display.isCurveDirty());

    const auto& points = display.getCurvePoints();
    for (const auto& p : points)
        EXPECT_NEAR (p.y, 100.0f, 0.01f);
    EXPECT_EQ (points.front().x, 0.0f);
    EXPECT_NEAR (points.back().x, 300.0f, 0.01f);
    EXPECT_FALSE (display.getCurveShape().getPath().isEmpty());

    // A low-pass far down: the top end lies below the bottom edge.
    data.svfDisplayCurve.assign (6, 0.0f);
    const auto lp = SvfDisplayResponse::computeCoefficients (0.0f, 0.0f, 0.0f);
    std::copy (lp.begin(), lp.end(), data.svfDisplayCurve.begin());
    data.svfDisplayChanged = true;
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    display.timerCallback (Filter_SvfDispPanel::redrawTimer);
    // y grows downwards, so a value beyond 200 lies under the visible area. The points keep the
    // true position instead of being clamped to the edge.
    EXPECT_GT (display.getCurvePoints().back().y, 200.0f);
}

TEST (Filter_SvfDispPanel, TakesTheEngineValuesThroughTheLockFreeHandOver)
{
    SvfPage page;
    auto& data = page.processor->filterData;
    auto& display = page.panel.getDisplay();
    display.setSize (300, 200);

    // The engine's side: one writer publishing whole sets of knob values, as
    // Filter_SvfEngine does after its blocks. Every set the display takes
    // must be one of them, never a mix.
    constexpr int numSets = 8;
    std::array<std::array<float, 6>, numSets> valid{};
    for (int i = 0; i < numSets; ++i)
    {
        const auto x = (float) i / (float) (numSets - 1);
        // In each set morph equals cutoff and resonance is 1 minus cutoff, so fields taken from
        // two different sets break the pattern. With eight sets x runs from 0 to 1 in steps of
        // 1/7.
        valid[(size_t) i] = SvfDisplayResponse::computeCoefficients (x, 1.0f - x, x);
    }

    // The exchange's start-up value is not one of the sets: take it first.
    // The stored knob values are drawn too while the engine is quiet: make
    // them one of the sets.
    data.svfDisplayInputs.takeLatest();
    // Cutoff starts at 1 and resonance at 0, so morph = 1 makes the stored values equal to the
    // last set, x = 1. Any curve drawn from the knobs then still counts as valid.
    data.svf.morph.value = 1.0f;
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    ASSERT_EQ (display.getCoefficients(), valid.back());
    // Set before the thread starts, so this plain write cannot overlap with the writer.
    data.svf.cutoff.enabled = true; // only modulated values need the hand-over
    std::atomic<bool> stop { false }, started { false };
    std::thread writer ([&] {
        for (int n = 0; ! stop.load(); ++n)
        {
            started = true;
            // The same expression as in the table above, so the floats are bit-identical and the
            // coefficients can be compared with == instead of a tolerance.
            const auto x = (float) (n % numSets) / (float) (numSets - 1);
            // The slot belongs to the writer until publish, so all three fields are filled in
            // first. Publishing earlier would let the reader see a half-written set.
            auto& slot = data.svfDisplayInputs.writeSlot();
            slot.cutoff = x;
            slot.reso = 1.0f - x;
            slot.morph = x;
            data.svfDisplayInputs.publish();
        }
    });

    // Starting a thread takes time; without this wait many of the takes could be over before the
    // writer runs at all.
    while (! started.load())
        std::this_thread::yield();

    int taken = 0;
    // Two limits: 1000 checked takes are enough, and the attempt count ends the loop even if the
    // display rarely has coefficients.
    for (int i = 0; i < 1000000 && taken < 1000; ++i)
    {
        display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
        if (! display.hasCoefficients())
            continue;
        ++taken;
        const auto& k = display.getCoefficients();
        const auto matches = std::any_of (valid.begin(), valid.end(), [&k] (const auto& v) { return v == k; });
        ASSERT_TRUE (matches) << "a torn set of display values at take " << i;
    }
    stop = true;
    // After the join no further publish can come in, so the flag checks that follow see a settled
    // state.
    writer.join();
    EXPECT_GT (taken, 0);

    // Once the writer is quiet, the last set is taken and the flag stays down.
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    EXPECT_FALSE (data.svfDisplayChanged.load());
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    EXPECT_FALSE (data.svfDisplayChanged.load());
}

TEST (Filter_SvfDispPanel, WithoutAudioTheCurveFollowsTheStoredKnobValues)
{
    // No process call ever: the engine publishes nothing, yet the curve is
    // that of the knobs, from the start and after every change.
    SvfPage page;
    auto& data = page.processor->filterData;
    auto& display = page.panel.getDisplay();
    display.setSize (300, 200);
    // Checked before any timer call: the constructor alone must provide a curve for the default
    // knobs, cutoff 1 with resonance and morph 0.
    EXPECT_EQ (display.getCoefficients(), SvfDisplayResponse::computeCoefficients (1.0f, 0.0f, 0.0f));

    struct Case
    {
        float cutoff, reso, morph;
    };
    for (const auto& c : { Case{ 0.2f, 0.6f, 0.0f }, Case{ 0.7f, 0.1f, 0.5f }, Case{ 0.0f, 1.0f, 1.0f } })
    {
        SCOPED_TRACE (juce::String (c.cutoff) + " " + juce::String (c.reso) + " " + juce::String (c.morph));
        page.setPlain ("A1_a0", c.cutoff);
        page.setPlain ("A1_b0", c.reso);
        page.setPlain ("A1_c0", c.morph);
        display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
        display.timerCallback (Filter_SvfDispPanel::redrawTimer);

        const auto expected = SvfDisplayResponse::computeCoefficients (c.cutoff, c.reso, c.morph);
        // A small tolerance here, because the values have passed through the parameters' range
        // conversion and may differ in the last bits from the literals.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_NEAR (display.getCoefficients()[i], expected[i], 1.0e-5f) << i;
        EXPECT_FALSE (display.isCurveDirty());
    }

    // The curve's peak of a resonant low-pass lies where the handle is.
    page.setPlain ("A1_a0", 0.5f);
    page.setPlain ("A1_b0", 0.8f);
    page.setPlain ("A1_c0", 0.0f);
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    display.timerCallback (Filter_SvfDispPanel::redrawTimer);
    const auto& points = display.getCurvePoints();
    // The smallest y is the highest point on screen. The peak of a discrete, resonant curve need
    // not sit exactly on the cutoff, so 6 % of the width, 18 pixels, is allowed.
    const auto peak = std::min_element (points.begin(), points.end(), [] (auto a, auto b) { return a.y < b.y; });
    EXPECT_NEAR (peak->x, display.getHandleArea().getCentreX(), 0.06f * 300.0f);

    // What an engine hands over counts only while a slot modulates one of
    // the three knobs: those values exist only on the audio thread.
    const auto publish = [&data] (float cutoff)
    {
        auto& slot = data.svfDisplayInputs.writeSlot();
        slot.cutoff = cutoff;
        slot.reso = 0.0f;
        slot.morph = 1.0f;
        data.svfDisplayInputs.publish();
    };
    // Coefficients of the knob values set just above, kept as the reference for every moment in
    // which no modulation is active.
    const auto stored = SvfDisplayResponse::computeCoefficients (0.5f, 0.8f, 0.0f);
    publish (0.9f);
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    EXPECT_EQ (display.getCoefficients(), stored);

    // Nothing new is published here, yet the 0.9 set appears: values that arrived while modulation
    // was off are kept and used once a slot becomes active.
    data.svf.cutoff.enabled = true;
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    EXPECT_EQ (display.getCoefficients(), SvfDisplayResponse::computeCoefficients (0.9f, 0.0f, 1.0f));
    publish (0.3f);
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    EXPECT_EQ (display.getCoefficients(), SvfDisplayResponse::computeCoefficients (0.3f, 0.0f, 1.0f));

    // Switching modulation off must bring back the stored curve at the next poll, without any new
    // publish or knob movement.
    data.svf.cutoff.enabled = false;
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    EXPECT_EQ (display.getCoefficients(), stored);
}

TEST (Filter_SvfDispPanel, AReopenedDisplayOfAModulatedFilterDrawsTheLastValuesHandedOver)
{
    SvfPage page;
    auto& data = page.processor->filterData;
    data.svf.cutoff.enabled = true;
    {
        // The page owns a display on the same data, but this test never runs the message loop, so
        // that display's timers cannot fire and take the set first.
        Filter_SvfDispPanel first (data);
        auto& slot = data.svfDisplayInputs.writeSlot();
        slot = { 0.4f, 0.5f, 0.6f };
        data.svfDisplayInputs.publish();
        first.timerCallback (Filter_SvfDispPanel::coefficientTimer);
        ASSERT_EQ (first.getCoefficients(), SvfDisplayResponse::computeCoefficients (0.4f, 0.5f, 0.6f));
    }
    ASSERT_FALSE (data.svfDisplayChanged.load()) << "the first display took everything";

    // A modulated value that holds still is not handed over again.
    Filter_SvfDispPanel second (data);
    // No timer call and no raised flag here: the constructor has to find the last set in the
    // filter data, which outlives the first display.
    EXPECT_EQ (second.getCoefficients(), SvfDisplayResponse::computeCoefficients (0.4f, 0.5f, 0.6f));

    // Without modulation a reopened display draws the stored values.
    data.svf.cutoff.enabled = false;
    Filter_SvfDispPanel third (data);
    EXPECT_EQ (third.getCoefficients(), SvfDisplayResponse::computeCoefficients (1.0f, 0.0f, 0.0f));
}

TEST (Filter_SvfDispPanel, TheHandOversStartUpValueIsNoEngineValue)
{
    // A modulated filter that never played: the display shows the stored
    // values, not the defaults the exchange starts with.
    SvfPage page;
    auto& data = page.processor->filterData;
    page.setPlain ("A1_a0", 0.25f);
    data.svf.cutoff.enabled = true;
    Filter_SvfDispPanel display (data);
    display.timerCallback (Filter_SvfDispPanel::coefficientTimer);
    // Had the start-up content been taken for an engine value, the result would not reflect the
    // cutoff of 0.25. The explicit timer call shows that polling does not bring it in later
    // either.
    EXPECT_EQ (display.getCoefficients(), SvfDisplayResponse::computeCoefficients (0.25f, 0.0f, 0.0f));
}

TEST (Filter_SvfDispPanel, PollsOnlyWhileItCanBeSeen)
{
    SvfPage page;
    auto& display = page.panel.getDisplay();
    // Called by hand so the outcome does not depend on when the timer fires. This timer must keep
    // running off screen, as it is what notices that the display has become visible.
    display.timerCallback (Filter_SvfDispPanel::visibilityTimer);
    EXPECT_FALSE (display.isTimerRunning (Filter_SvfDispPanel::coefficientTimer)) << "not on screen";
    EXPECT_TRUE (display.isTimerRunning (Filter_SvfDispPanel::visibilityTimer));

    nqtest::ignoreXErrors();
    page.panel.setSize (1160, 300);
    page.panel.addToDesktop (0);
    page.panel.setVisible (true);
    display.timerCallback (Filter_SvfDispPanel::visibilityTimer);
    EXPECT_TRUE (display.isTimerRunning (Filter_SvfDispPanel::coefficientTimer));
    EXPECT_TRUE (display.isTimerRunning (Filter_SvfDispPanel::redrawTimer));

    // The page is still on the desktop, so it is the disabled state alone that has to stop both
    // timers.
    page.panel.setEnabled (false);
    display.timerCallback (Filter_SvfDispPanel::visibilityTimer);
    EXPECT_FALSE (display.isTimerRunning (Filter_SvfDispPanel::coefficientTimer));
    EXPECT_FALSE (display.isTimerRunning (Filter_SvfDispPanel::redrawTimer));
    page.panel.removeFromDesktop();
}

TEST (Filter_SvfDispPanel, APressOrDragSetsCutoffAndResonance)
{
    SvfPage page;
    auto& panel = page.panel;
    panel.setSize (1160, 300);
    auto& display = panel.getDisplay(); // 840 x 210

    struct Case
    {
        float x, y, cutoff, reso;
    };
    // x / 840 gives the cutoff and 1 - y / 210 the resonance, both limited to 0 to 1. For example
    // x = 210 gives 0.25, and y = 500 lies below the bottom and gives 0.
    const Case cases[] = {
        { 420.0f, 0.0f, 0.5f, 1.0f },      // the top row: full resonance
        { 2000.0f, 105.0f, 1.0f, 0.5f },  // beyond the right edge
        { 210.0f, 500.0f, 0.25f, 0.0f },  // below the bottom edge
        { -30.0f, -30.0f, 0.0f, 1.0f },
    };
    // Alternates the handlers, so the first and third cases go through mouseDown and the others
    // through mouseDrag. Both must place the handle at the pointer itself, not move it by a
    // distance.
    bool down = true;
    for (const auto& c : cases)
    {
        const auto e = mouseAt (display, c.x, c.y);
        if (down)
            display.mouseDown (e);
        else
            display.mouseDrag (e);
        down = ! down;
        ASSERT_TRUE (waitFor ([&] { return std::abs (page.plain ("A1_a0") - c.cutoff) < 1.0e-6f
                                           && std::abs (page.plain ("A1_b0") - c.reso) < 1.0e-6f; }))
            << c.x << ", " << c.y << " gave " << page.plain ("A1_a0") << ", " << page.plain ("A1_b0");
    }
    display.mouseUp (mouseAt (display, 0, 0));
}

TEST (Filter_SvfDispPanel, HoveringTurnsTheRingIntoADisc)
{
    SvfPage page;
    auto& display = page.displayWithHandleAt (0.5f, 0.5f);

    const auto centre = display.getDrawnHandleArea().getCentre();
    // A ring's path leaves its centre empty and a disc's does not, so testing the centre point
    // tells them apart. The path is fetched anew on each call because hovering replaces it.
    const auto isDisc = [&] { return display.getHandleShape().getPath().contains (centre); };
    EXPECT_FALSE (isDisc()) << "a ring";

    display.mouseMove (mouseAt (display, centre.x, centre.y));
    EXPECT_TRUE (display.isHovering());
    EXPECT_TRUE (isDisc());

    display.mouseMove (mouseAt (display, 5.0f, 5.0f));
    EXPECT_FALSE (isDisc());
    display.mouseMove (mouseAt (display, centre.x, centre.y));
    // The pointer is back on the handle before the exit, so this shows that leaving the display
    // clears the hover state without a further mouseMove.
    display.mouseExit (mouseAt (display, -1.0f, -1.0f));
    EXPECT_FALSE (display.isHovering());
    EXPECT_FALSE (isDisc());
}

TEST (Filter_SvfDispPanel, TheBackgroundFillsAndLaysOutItsGrid)
{
    // Held for the whole test so the shared theme stays alive while the background uses its
    // colour.
    juce::SharedResourcePointer<GuiColourTheme> theme;
    SvfDispBgPanel background (theme->getColour (5));
    background.setSize (258, 202);
    background.rebuildGrid();

    EXPECT_EQ (background.getComposite().getNumChildComponents(), SvfDispBgPanel::numLayers);
    EXPECT_EQ (background.getLayer (0).getDrawableBounds(), juce::Rectangle<float> (1.0f, 1.0f, 256.0f, 200.0f));
    // The decade lines at 100 Hz, 1 kHz and 10 kHz.
    const auto decades = background.getLayer (4).getDrawableBounds();
    // The layer holds all three lines, so its left edge belongs to the 100 Hz line and its right
    // edge to the 10 kHz line. The 0.3 is half the line's thickness: 256 * 0.20755 - 0.3 is about
    // 52.8.
    EXPECT_NEAR (decades.getX(), 256.0f * 0.20755371f - 0.3f, 1.0e-3f);
    EXPECT_NEAR (decades.getRight(), 256.0f * 0.8969809f + 0.3f, 1.0e-3f);
    const auto middle = background.getLayer (5).getDrawableBounds();
    // The field starts at y = 1 and is 200 high, so its middle is 1 + 100 = 101.
    EXPECT_NEAR (middle.getCentreY(), 101.0f, 1.0e-3f);

    const auto image = background.createComponentSnapshot (background.getLocalBounds());
    // The corner pixel lies outside the field, which starts at (1, 1), and shows the surrounding
    // colour. The second sample sits inside the field, left of the 1 kHz line at about x = 141.
    EXPECT_EQ (image.getPixelAt (0, 0).getARGB(), 0xff4e4e4eu);
    EXPECT_EQ (image.getPixelAt (129, 60).getARGB(), 0xff292929u) << "the field";
}

