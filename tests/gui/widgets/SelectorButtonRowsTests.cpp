/*
 * Tests rows of buttons of which one is on at a time, showing an index held by a value slider.
 * That slider is tied either to a host parameter or to a property in a unit tree. A click goes
 * through it to the model; a change in the model comes back on the message thread and moves the
 * lit button. Because of this delay the tests check the model or the index directly but wait for
 * the buttons. Layout, joined edges and styling are checked without any binding.
 */
#include "gui/widgets/SelectorButtonRows.h"
#include "model/PropertyBinder.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    std::vector<juce::Rectangle<int>> boundsOf (SelectorRow& row)
    {
        std::vector<juce::Rectangle<int>> result;
        for (int i = 0; i < row.getNumButtons(); ++i)
            result.push_back (row.getButton (i).getBounds());
        return result;
    }

    // Builds the expected rectangles: n of equal size, touching, each offset from the last by its
    // width, or by its height when vertical.
    std::vector<juce::Rectangle<int>> line (int x0, int y0, int w, int h, int n, bool vertical = false)
    {
        std::vector<juce::Rectangle<int>> result;
        for (int i = 0; i < n; ++i)
            result.push_back (vertical ? juce::Rectangle<int> (x0, y0 + i * h, w, h)
                                       : juce::Rectangle<int> (x0 + i * w, y0, w, h));
        return result;
    }

    // Gives the index of the lit button, -1 when none is lit and -2 when several are. Comparing
    // the result with an index thus also proves that no other button is on.
    int onButton (SelectorRow& row)
    {
        int found = -1;
        for (int i = 0; i < row.getNumButtons(); ++i)
            if (row.getButton (i).getToggleState())
            {
                if (found >= 0)
                    return -2; // more than one
                found = i;
            }
        return found;
    }

    // A unit tree and the binder the panels use, with undo.
    struct TreeRig
    {
        juce::UndoManager undo;
        PropertyBinder binder;
        juce::ValueTree unit { "unit" };

        TreeRig() { binder.undoManager = &undo; }
    };

    // The limit is generous for a slow machine; a condition that holds earlier ends the wait.
    bool waitFor (std::function<bool()> condition) { return nqtest::runMessageLoopUntil (condition, 5000); }

    // Counts command messages its children post to it.
    struct CountingParent : juce::Component
    {
        int commands = 0;
        // Ignores other command ids, so the count reflects clock changes alone.
        void handleCommandMessage (int id) override { commands += id == ClockTypeButton2::clockChangedCommand ? 1 : 0; }
    };
}

TEST (SelectorRows, ButtonsLieCentredEdgeToEdge)
{
    FilterTypeButton filterRow (false), filterColumn (true);
    filterRow.setSize (602, 24);
    // Six buttons of 99 take 594 of the 602 pixels, and the remaining 8 are split into 4 on either
    // side. The column does the same downwards: 6 times 29 is 174 of 182, again leaving 4 at each
    // end.
    EXPECT_EQ (boundsOf (filterRow), line (4, 1, 99, 22, 6));
    filterColumn.setSize (60, 182);
    EXPECT_EQ (boundsOf (filterColumn), line (1, 4, 58, 29, 6, true));

    ClockTypeButton clock;
    ClockTypeButton2 clock2;
    clock.setSize (100, 20);
    clock2.setSize (100, 20);
    EXPECT_EQ (boundsOf (clock), line (3, 1, 31, 18, 3)) << "one pixel of margin";
    EXPECT_EQ (boundsOf (clock2), line (2, 1, 32, 18, 3)) << "the whole width";

    VowelModeButton vowels;
    vowels.setSize (152, 22);
    EXPECT_EQ (boundsOf (vowels), line (4, 1, 48, 20, 3));

    ModVerbModButton modVerb;
    modVerb.setSize (82, 20);
    EXPECT_EQ (boundsOf (modVerb), line (3, 1, 38, 18, 2));

    ChorusWaveButton chorus;
    chorus.setSize (62, 20);
    EXPECT_EQ (boundsOf (chorus), line (2, 1, 29, 18, 2));

    LFO_WaveformButton rows (false), columns (true);
    rows.setSize (102, 42);
    // Buttons 0 to 3 fill the upper line and 4 to 7 the lower one; in the column form they fill
    // the left and then the right column.
    auto expected = line (3, 1, 24, 20, 4);
    for (auto r : line (3, 21, 24, 20, 4))
        expected.push_back (r);
    EXPECT_EQ (boundsOf (rows), expected);

    columns.setSize (62, 102);
    expected = line (1, 3, 30, 24, 4, true);
    for (auto r : line (31, 3, 30, 24, 4, true))
        expected.push_back (r);
    EXPECT_EQ (boundsOf (columns), expected);

    // Too small for any button: nothing negative, nothing fails.
    clock.setSize (1, 1);
    for (auto r : boundsOf (clock))
        EXPECT_EQ (r.getWidth(), 0);
}

TEST (SelectorRows, ButtonsAreJoinedIntoOneBar)
{
    const auto edges = [] (SelectorRow& row) {
        std::vector<int> flags;
        for (int i = 0; i < row.getNumButtons(); ++i)
            flags.push_back (row.getButton (i).getConnectedEdgeFlags());
        return flags;
    };
    FilterTypeButton horizontal (false), vertical (true);
    LFO_WaveformButton rows (false), columns (true);
    ModVerbModButton modVerb;
    // The numbers are sums of JUCE's connected-edge flags: 1 left, 2 right, 4 top, 8 bottom. The
    // first button of a row joins on its right (2), inner ones on both sides (3) and the last on
    // its left (1). In the two-line waveform grid the top left button joins right and bottom, 2 +
    // 8 = 10. The ModVerb buttons stay separate and have 0.
    EXPECT_EQ (edges (horizontal), (std::vector<int> { 2, 3, 3, 3, 3, 1 }));
    EXPECT_EQ (edges (vertical), (std::vector<int> { 8, 12, 12, 12, 12, 4 }));
    EXPECT_EQ (edges (rows), (std::vector<int> { 10, 11, 11, 9, 6, 7, 7, 5 }));
    EXPECT_EQ (edges (columns), (std::vector<int> { 10, 14, 14, 6, 9, 13, 13, 5 }));
    EXPECT_EQ (edges (modVerb), (std::vector<int> { 0, 0 }));
}

TEST (SelectorRows, HostAutomationIsMirroredIntoTheFilterTypes)
{
    NQVantorAudioProcessor processor;
    auto* parameter = processor.valueTreeState.getParameter ("A0_e0");
    ASSERT_NE (parameter, nullptr);

    // Declared after the processor, so the row and its attachment are gone before the parameter
    // state they refer to.
    FilterTypeButton row (false);
    row.setSize (602, 24);
    row.attachToParameter (processor.valueTreeState, "A0_e0");
    EXPECT_EQ (row.getSelectedIndex(), 0);
    EXPECT_EQ (onButton (row), 0);

    // Several automation steps in a burst: the buttons follow the last one,
    // later on the message thread.
    for (float type : { 1.0f, 4.0f, 3.0f })
        parameter->setValueNotifyingHost (parameter->convertTo0to1 (type));
    EXPECT_EQ (onButton (row), 0) << "not mirrored synchronously";
    ASSERT_TRUE (waitFor ([&] { return onButton (row) == 3; }));
    EXPECT_EQ (row.getSelectedIndex(), 3);

    // A click writes the parameter.
    row.getButton (5).triggerClick();
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (row.getSelectedIndex(), 5);
    EXPECT_EQ (parameter->convertFrom0to1 (parameter->getValue()), 5.0f);
    EXPECT_EQ (onButton (row), 5);

    // Selecting by value clamps and runs the click path.
    row.setSelectedIndex (9.7f);
    EXPECT_EQ (row.getSelectedIndex(), 5);
    row.setSelectedIndex (1.9f);
    EXPECT_EQ (row.getSelectedIndex(), 1);
    EXPECT_TRUE (waitFor ([&] { return parameter->convertFrom0to1 (parameter->getValue()) == 1.0f; }))
        << "the attachment hears the slider on the message thread";
}

TEST (SelectorRows, ClickingTheButtonThatIsOnChangesNothing)
{
    TreeRig rig;
    ClockTypeButton2 row;
    row.bindToTree (rig.unit, rig.binder, "clock", 1);
    EXPECT_EQ ((int) rig.unit["clock"], 1) << "the default written into a missing property";
    EXPECT_EQ (onButton (row), 1);

    rig.undo.beginNewTransaction();
    row.getButton (1).triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (onButton (row), 1);
    // canUndo looks at the whole history, so this covers the default written at binding as well as
    // the click: neither left a step to undo.
    EXPECT_FALSE (rig.undo.canUndo());
}

TEST (SelectorRows, TreeBoundRowsWriteClicksAndFollowUndo)
{
    TreeRig rig;
    LFO_WaveformButton lfo (false);
    VowelModeButton vowels;
    // Set before binding to show that an existing value wins over the default, which fills in
    // missing properties only.
    rig.unit.setProperty ("vowel", 2, nullptr);
    lfo.bindToTree (rig.unit, rig.binder, "wave");
    vowels.bindToTree (rig.unit, rig.binder, "vowel");
    EXPECT_EQ (onButton (lfo), 0);
    EXPECT_EQ (onButton (vowels), 2);
    EXPECT_EQ (vowels.getSelectedIndex(), 2);

    // Starts a fresh transaction so that the undo below takes back the click and nothing that came
    // before it.
    rig.undo.beginNewTransaction();
    lfo.getButton (6).triggerClick();
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ ((int) rig.unit["wave"], 6);
    EXPECT_EQ (lfo.getSelectedIndex(), 6);

    rig.undo.beginNewTransaction();
    rig.undo.undo();
    // The tree is restored at once by the undo, while the lit button follows on the message loop.
    EXPECT_EQ ((int) rig.unit["wave"], 0);
    ASSERT_TRUE (waitFor ([&] { return onButton (lfo) == 0; }));
    EXPECT_EQ (lfo.getSelectedIndex(), 0);

    // Setting the index goes through the model too.
    vowels.setSelectedIndex (1);
    EXPECT_EQ ((int) rig.unit["vowel"], 1);
    ASSERT_TRUE (waitFor ([&] { return onButton (vowels) == 1; }));
    lfo.setSelectedIndex (7);
    ASSERT_TRUE (waitFor ([&] { return onButton (lfo) == 7; }));
    EXPECT_EQ ((int) rig.unit["wave"], 7);
}

TEST (SelectorRows, ChorusRowShowsItsLastButtonForValuesBeyondIt)
{
    TreeRig rig;
    // This row has two buttons, so the stored 2 lights the last one, index 1.
    rig.unit.setProperty ("wave", 2, nullptr);
    ChorusWaveButton row;
    row.bindToTree (rig.unit, rig.binder, "wave", 0.0f);
    EXPECT_EQ (onButton (row), 1);
    EXPECT_EQ (row.getSelectedIndex(), 1);

    // Goes to 0 and back to 2 so that the limit is also seen on later changes, not just at
    // binding.
    rig.unit.setProperty ("wave", 0, nullptr);
    ASSERT_TRUE (waitFor ([&] { return onButton (row) == 0; }));
    rig.unit.setProperty ("wave", 2, nullptr);
    ASSERT_TRUE (waitFor ([&] { return onButton (row) == 1; }));

    row.setDirectionLabels();
    EXPECT_EQ (row.getButton (0).getButtonText(), "Down");
    EXPECT_EQ (row.getButton (1).getButtonText(), "Up");
    EXPECT_NE (dynamic_cast<NqCLAF_BbpWaveformButton*> (&row.getButton (0).getLookAndFeel()), nullptr);
}

TEST (SelectorRows, ClockRowTellsItsParentOncePerBurst)
{
    TreeRig rig;
    CountingParent parent;
    ClockTypeButton2 row;
    parent.addAndMakeVisible (row);
    row.bindToTree (rig.unit, rig.binder, "clock", 0);

    for (int v : { 1, 2, 1 })
        rig.unit.setProperty ("clock", v, nullptr);
    ASSERT_TRUE (waitFor ([&] { return parent.commands > 0; }));
    // Leaves time for a surplus message to arrive; without it the count of 1 could be read too
    // early.
    nqtest::runMessageLoopFor (300);
    EXPECT_EQ (parent.commands, 1);
    EXPECT_EQ (onButton (row), 1);

    // A burst that ends where it began mirrors no change but still tells the parent.
    for (int v : { 2, 1 })
        rig.unit.setProperty ("clock", v, nullptr);
    ASSERT_TRUE (waitFor ([&] { return parent.commands == 2; }));
    EXPECT_EQ (onButton (row), 1);
}

TEST (SelectorRows, RowsStyleTheirButtons)
{
    // Holds the shared theme for the whole test, so the rows created below work with one and the
    // same instance.
    juce::SharedResourcePointer<GuiColourTheme> theme;
    FilterTypeButton filter (false);
    EXPECT_EQ (filter.getButton (0).findColour (juce::TextButton::buttonColourId).getARGB(), 0xff3c3c3cu);
    EXPECT_EQ (filter.getButton (0).findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffdadadau);
    EXPECT_EQ (filter.getButton (0).getProperties()["outlinecolor"].toString(), "ff141617");
    EXPECT_EQ ((double) filter.getButton (4).getProperties()["fontsize"], 0.67);
    EXPECT_EQ (filter.getButton (2).getTooltip(), "Dual filter");

    ClockTypeButton2 clock;
    clock.applyStyle();
    EXPECT_EQ (clock.getButton (0).findColour (juce::TextButton::buttonOnColourId).getARGB(), 0xffd4d4d4u);
    EXPECT_EQ (clock.getButton (0).findColour (juce::TextButton::buttonColourId).getARGB(), 0xff414141u);
    EXPECT_EQ (clock.getButton (2).findColour (juce::TextButton::textColourOffId).getARGB(), 0xffadadadu);

    ModVerbModButton modVerb;
    modVerb.setButtonTexts ("Pre", "Post");
    EXPECT_EQ (modVerb.getButton (1).getButtonText(), "Post");
    EXPECT_EQ (modVerb.getValueSlider().getName(), "Waveform");
    EXPECT_EQ (clock.getValueSlider().getName(), "ClockType");
    // The slider serves purely as a store for the index, so it has no parent and is never shown in
    // the row.
    EXPECT_EQ (clock.getValueSlider().getParentComponent(), nullptr);
}
