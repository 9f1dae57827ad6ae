/*
 * Tests the band-pass page against a real processor, following values between the page's controls,
 * the host parameters and the filter-section tree. ResoPage builds both and keeps them alive in
 * the right order; the tests then set one side, let the message loop run where updates are
 * asynchronous, and read the other. They cover the value texts, the range that gives the band
 * knobs their frequencies, the different results of binding, loading and resetting, mode changes
 * from either side, and the layout at three sizes.
 */
#include "gui/filterpanels/Filter_ResoPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../LayoutCheck.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // The band-pass page on a processor's parameters, on the processor's
    // own filter-section tree or on a fresh one.
    struct ResoPage
    {
        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        juce::ValueTree tree;
        std::unique_ptr<Filter_ResoPanel> page;

        // With freshTree the page gets an empty tree of its own, so whatever the tree holds
        // afterwards was written by binding the page. Otherwise it shares the node the processor
        // uses, since copying a ValueTree copies a reference.
        explicit ResoPage (bool freshTree = false)
            : tree (freshTree ? juce::ValueTree ("filtermain") : processor->filterMainTree)
        {
            page = std::make_unique<Filter_ResoPanel> (processor->valueTreeState, tree, processor->propertyBinder,
                                                       processor->filterData);
            page->setBounds (0, 0, 840, 250);
        }

        ~ResoPage()
        {
            // The page was built on the processor's parameters, binder and filter data, so it has
            // to go first.
            page.reset();
            processor.reset();
        }

        float parameter (const char* id) const
        {
            // A parameter's getValue is normalised to 0..1; converting it back lets tests compare
            // real values, such as 2 for the last mode. The id must exist, as getParameter gives
            // null for an unknown one.
            return processor->valueTreeState.getParameter (id)->convertFrom0to1 (
                processor->valueTreeState.getParameter (id)->getValue());
        }
    };

    // Interpolates between 50 and 20001 Hz on a logarithmic scale, so the middle is the geometric
    // mean: 0.5 gives sqrt (50 * 20001), about 1000 Hz.
    double bandHz (double x) { return std::exp (std::log (50.0) + (std::log (20001.0) - std::log (50.0)) * x); }
}

TEST (ResoPanel, FrequencyTextsAtTheirSamplePoints)
{
    struct Case
    {
        double hz;
        const char* text;
    };
    // Digits are cut off, not rounded, and trailing zeros dropped. Below 100 Hz two decimals stay
    // (99.999 gives 99.99), from 100 Hz one (361.15 gives 361.1), and from 1000 Hz two in kHz
    // (19999 gives 19.99).
    const Case cases[] = {
        { 50.0, "50Hz" },      { 99.999, "99.99Hz" }, { 100.0, "100Hz" },  { 361.15, "361.1Hz" },
        { 999.99, "999.9Hz" }, { 1000.0, "1kHz" },    { 2600.0, "2.6kHz" }, { 19999.0, "19.99kHz" },
        { 20000.0, "20kHz" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Filter_ResoPanel::frequencyText (c.hz), c.text) << c.hz;
}

TEST (ResoPanel, BandKnobsShowWhereTheyLieInsideTheRange)
{
    ResoPage rig;
    auto& page = *rig.page;

    // The range in Hz follows the frequency scale of the two slider values.
    EXPECT_NEAR (page.rangeLowHz, bandHz (page.rangeSlider.getMinValue()), 0.002 * page.rangeLowHz);
    EXPECT_NEAR (page.rangeHighHz, bandHz (page.rangeSlider.getMaxValue()), 0.002 * page.rangeHighHz);

    for (auto& knob : page.bandKnobs)
    {
        EXPECT_EQ (knob.getTextFromValue (0.0), Filter_ResoPanel::frequencyText (page.rangeLowHz));
        EXPECT_EQ (knob.getTextFromValue (1.0), Filter_ResoPanel::frequencyText (page.rangeHighHz));
    }

    // The whole scale: 50 Hz .. 20 kHz; the middle is the geometric mean.
    page.rangeSlider.setMinValue (0.0);
    page.rangeSlider.setMaxValue (1.0);
    // The slider notifies asynchronously by default, so the wait covers both ends. Its loose
    // limits only detect the change; the exact values are checked next.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return page.rangeHighHz > 19000.0 && page.rangeLowHz < 51.0; }, 2000));
    EXPECT_NEAR (page.rangeLowHz, 50.0, 1.0e-6);
    EXPECT_NEAR (page.rangeHighHz, 20001.0, 1.0e-3);
    EXPECT_EQ (page.bandKnobs[0].getTextFromValue (0.0), Filter_ResoPanel::frequencyText (page.rangeLowHz));
    EXPECT_EQ (page.bandKnobs[1].getTextFromValue (1.0), "20kHz");
    EXPECT_EQ (page.bandKnobs[2].getTextFromValue (0.5), Filter_ResoPanel::frequencyText (std::sqrt (50.0 * 20001.0)));

    // Moving the range changes the texts without moving the knobs.
    const auto value = page.bandKnobs[0].getValue();
    // Half of the scale is about 1000 Hz, which is why the wait below looks for less than 2000.
    page.rangeSlider.setMaxValue (0.5);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return page.rangeHighHz < 2000.0; }, 2000));
    EXPECT_EQ (page.bandKnobs[0].getTextFromValue (1.0), Filter_ResoPanel::frequencyText (page.rangeHighHz));
    EXPECT_DOUBLE_EQ (page.bandKnobs[0].getValue(), value);
}

TEST (ResoPanel, OtherValueTexts)
{
    struct Case
    {
        double x;
        const char* gain;
        const char* amount;
    };
    // Both texts are centred on 0.5: the gain is (x - 0.5) * 48 dB and the amount (x - 0.5) * 200
    // percent. So 0.75 gives +12 dB and +50%, and zero carries no sign.
    const Case cases[] = {
        { 0.0, "-24 dB", "-100%" }, { 0.25, "-12 dB", "-50%" }, { 0.5, "0 dB", "0%" },
        { 0.75, "+12 dB", "+50%" }, { 1.0, "+24 dB", "+100%" },
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ (Filter_ResoEnvCtrlPanel::inputGainText (c.x), c.gain) << c.x;
        EXPECT_EQ (Filter_ResoLfoCtrlPanel::bipolarPercentText (c.x), c.amount) << c.x;
    }
    EXPECT_EQ (Filter_ResoEnvCtrlPanel::inputGainText (0.6), "+4.8 dB");

    ResoPage rig;
    auto& page = *rig.page;
    EXPECT_EQ (page.envPanel.envKnobs[Filter_ResoEnvCtrlPanel::inputGain].knob.getTextFromValue (1.0), "+24 dB");
    EXPECT_EQ (page.envPanel.envKnobs[Filter_ResoEnvCtrlPanel::release].knob.getTextFromValue (0.305), "30");
    EXPECT_EQ (page.lfoPanel.amountKnob.knob.getTextFromValue (0.25), "-50%");
    EXPECT_EQ (page.knobs[Filter_ResoPanel::smoothKnob].knob.getTextFromValue (0.3), "30");
    EXPECT_EQ (page.knobs[Filter_ResoPanel::spreadKnob].knob.getTextFromValue (0.5), "50%");
    EXPECT_EQ (page.lfoPanel.rateControl.freeRateKnob.knob.getTextFromValue (1.0), "20   Hz");
    EXPECT_EQ (page.lfoPanel.rateControl.syncRateKnob.knob.getTextFromValue (10.0), "1/8");
}

// An empty tree gets what a fresh section's tree holds where the two could
// differ (the synced division and the range: the page's reset puts them
// elsewhere), so binding adds what the engine already ran with.
TEST (ResoPanel, EmptyTreeGetsTheBindingDefaultsAndLoadingATreeWithoutThemGivesZero)
{
    ResoPage rig (true);
    const auto& tree = rig.tree;

    // The default is a float widened to double. Writing 0.1158 as a double would differ by more
    // than this comparison allows.
    EXPECT_DOUBLE_EQ ((double) tree["A2_w0"], (double) 0.1158f);
    EXPECT_DOUBLE_EQ ((double) tree["A2_x0"], (double) 0.8843f);
    EXPECT_DOUBLE_EQ (rig.page->rangeSlider.getMinValue(), (double) 0.1158f);
    EXPECT_DOUBLE_EQ (rig.page->rangeSlider.getMaxValue(), (double) 0.8843f);

    struct Default
    {
        const char* id;
        double bound;  // written by a fresh binding
        double loaded; // after loading a tree without it
        double reset;
    };
    // The three columns differ on purpose. A2_j0 binds at 11, loads as 0 and resets to 10, while
    // A2_t0, A2_u0 and A2_v0 come out of the load with the values they had, although the loaded
    // tree lacks them.
    const Default defaults[] = {
        { "A2_p0", 0.5, 0.0, 0.5 }, { "A2_j0", 11.0, 0.0, 10.0 }, { "A2_k0", 0.3, 0.0, 0.3 },
        { "A2_s0", 0.0, 0.0, 0.0 }, { "A2_t0", 0.3, 0.3, 0.0 },   { "A2_u0", 0.5, 0.5, 0.5 },
        { "A2_v0", 0.5, 0.5, 0.5 }, { "A2_w0", (double) 0.1158f, 0.0, (double) 0.116784f },
    };
    for (const auto& d : defaults)
        EXPECT_NEAR ((double) tree[d.id], d.bound, 1.0e-7) << d.id;
    EXPECT_FALSE ((bool) tree["A2_h0"]);
    EXPECT_FALSE ((bool) tree["A2_y0"]);

    rig.page->loadFromTree (juce::ValueTree ("bp3"));
    nqtest::runMessageLoopFor (50);
    for (const auto& d : defaults)
        EXPECT_NEAR ((double) tree[d.id], d.loaded, 1.0e-7) << d.id;
    EXPECT_DOUBLE_EQ ((double) tree["A2_x0"], 0.0);

    rig.page->resetToDefaults();
    nqtest::runMessageLoopFor (50);
    for (const auto& d : defaults)
        EXPECT_NEAR ((double) tree[d.id], d.reset, 1.0e-7) << d.id;
}

TEST (ResoPanel, LoadingSetsParametersSlotsAndModes)
{
    ResoPage rig;
    auto& page = *rig.page;

    page.knobs[Filter_ResoPanel::driveKnob].slots[0].setSourceRow (4);
    page.bpModPanel.slots[1].setSourceRow (2);
    // Proves that the slot really reached the tree, so the zero found after loading comes from the
    // load.
    EXPECT_EQ ((int) (double) rig.tree["A2_b3"], 2);

    juce::ValueTree bp3 ("bp3");
    bp3.setProperty ("A2_b0", 0.1, nullptr);
    bp3.setProperty ("A2_f0", 0.7, nullptr);
    bp3.setProperty ("A2_n0", 1.0, nullptr);
    bp3.setProperty ("A2_a0", 5.0, nullptr);
    bp3.setProperty ("A2_w0", 0.2, nullptr);
    bp3.setProperty ("A2_x0", 0.9, nullptr);
    bp3.setProperty ("A2_i0", 7.0, nullptr);
    page.loadFromTree (bp3);
    nqtest::runMessageLoopFor (50);

    EXPECT_NEAR (rig.parameter ("A2_b0"), 0.1f, 1.0e-6f);
    EXPECT_NEAR (rig.parameter ("A2_f0"), 0.7f, 1.0e-6f);
    EXPECT_NEAR (rig.parameter ("A2_n0"), 1.0f, 1.0e-6f);
    EXPECT_NEAR (rig.parameter ("A2_a0"), 2.0f, 1.0e-6f); // 5 selects the last mode
    EXPECT_EQ (page.modeLabel.getText(), "LFO1 > BP1, LFO1(inv) > BP2, LFO2 > BP3");
    EXPECT_EQ ((int) (double) rig.tree["A2_f1"], 0); // slots cleared
    EXPECT_EQ ((int) (double) rig.tree["A2_b3"], 0);
    EXPECT_DOUBLE_EQ ((double) rig.tree["A2_w0"], 0.2);
    EXPECT_DOUBLE_EQ ((double) rig.tree["A2_x0"], 0.9);
    EXPECT_EQ ((int) (double) rig.tree["A2_i0"], 2); // a clock type beyond D selects D

    bp3.setProperty ("A2_a0", -1.0, nullptr);
    page.loadFromTree (bp3);
    nqtest::runMessageLoopFor (50); // the hidden slider tells its attachment asynchronously
    EXPECT_NEAR (rig.parameter ("A2_a0"), 0.0f, 1.0e-6f);
}

TEST (ResoPanel, HostModeChangeShowsOnButtonsAndName)
{
    ResoPage rig;
    auto& page = *rig.page;
    auto* mode = rig.processor->valueTreeState.getParameter ("A2_a0");

    // setValueNotifyingHost expects a normalised value, so mode 1 has to be converted first.
    mode->setValueNotifyingHost (mode->convertTo0to1 (1.0f));
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return page.modeSelector.getButton (1).getToggleState(); }, 3000));
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return page.modeLabel.getText() == "LFO1 > BP1, BP3, LFO2 > BP2"; },
                                              3000));
    EXPECT_EQ (page.modeSelector.getCurrentIndex(), 1);

    // The opposite direction: pressing a button must set the parameter and the name, just as the
    // host's change set the button.
    page.modeSelector.getButton (2).setToggleState (true, juce::sendNotification);
    nqtest::runMessageLoopFor (50);
    EXPECT_NEAR (rig.parameter ("A2_a0"), 2.0f, 1.0e-6f);
    EXPECT_EQ (page.modeLabel.getText(), "LFO1 > BP1, LFO1(inv) > BP2, LFO2 > BP3");
}

TEST (ResoPanel, EveryPieceLiesInsideThePageWithReadableCaptions)
{
    // The page's size in the editor, a larger one and a smaller one.
    ResoPage rig;
    for (const auto& size : { juce::Point<int> (834, 262), juce::Point<int> (1668, 524), juce::Point<int> (700, 230) })
    {
        SCOPED_TRACE (size.toString());
        // Replaces the size given by ResoPage and lays the page out again, so one page serves all
        // three sizes.
        rig.page->setSize (size.x, size.y);
        const auto faults = nqtest::layoutFaults (*rig.page);
        EXPECT_TRUE (faults.isEmpty()) << faults.joinIntoString ("\n");
    }
}
