/*
 * Drives the filter section inside a complete editor with clicks, knob values, host parameters and
 * preset trees, and checks its layout, page choice, enabling, reset and value text. A fresh
 * fixture per test builds the editor rig and keeps references to its section and to the same
 * processor's parameters, so a change made on one side can be read on the other. Some effects are
 * there at once and are asserted directly; others arrive through the message loop, and the tests
 * wait for those before they read them.
 */
#include "gui/filterpanels/Filter_MainPanel.h"
#include "support/HeadlessJuce.h"
#include "gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    struct FilterSectionFixture : ::testing::Test
    {
        // Must stay the first member: the two references below are initialised from it in
        // declaration order.
        nqtest::EditorRig rig;
        Filter_MainPanel& section = rig.editor->getMainPanel()->getFilterSection();
        juce::AudioProcessorValueTreeState& parameters = rig.processor->valueTreeState;

        // Converts the normalised value back to the parameter's own range, so a model type reads
        // as 3.0 and not as a fraction of the range.
        float parameterValue (const char* id)
        {
            auto* parameter = parameters.getParameter (id);
            return parameter->convertFrom0to1 (parameter->getValue());
        }

        // Takes a plain value and normalises it first, because setValueNotifyingHost expects 0 to
        // 1.
        void setParameter (const char* id, float value)
        {
            auto* parameter = parameters.getParameter (id);
            parameter->setValueNotifyingHost (parameter->convertTo0to1 (value));
        }

        // Runs the message loop until the condition holds or the limit is reached. The condition
        // is called repeatedly, so it should only read state, and the caller has to check the
        // result.
        static bool waitFor (std::function<bool()> condition) { return nqtest::runMessageLoopUntil (condition, 5000); }
    };
} // namespace

TEST_F (FilterSectionFixture, HeaderAndBodySitWhereTheFrameLaysThemOutAtItsMainPanelSize)
{
    // The pixel values below hold for this size only, so another size ends the test here instead
    // of failing on every child.
    ASSERT_EQ (section.getBounds().getWidth(), 846);
    ASSERT_EQ (section.getBounds().getHeight(), 318);

    struct Case
    {
        const char* name;
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // Bounds are relative to each child's own parent: the pan and level knobs are measured inside
    // the pan/level strip, the others inside the section. The columns fit together: the pages end
    // at 7 + 745 = 752, and the strip ends at 758 + 81 = 839.
    for (const auto& c : { Case{ "power", &section.getPowerButton(), { 16, 11, 19, 18 } },
                           Case{ "type row", &section.getTypeRow(), { 44, 11, 393, 18 } },
                           Case{ "mix label", &section.getMixLabel(), { 669, 11, 30, 18 } },
                           Case{ "mix box", &section.getMixBox(), { 712, 12, 105, 16 } },
                           Case{ "pages", &section.getTabs(), { 7, 49, 745, 262 } },
                           Case{ "pan/level", &section.getPanLevel(), { 758, 49, 81, 262 } },
                           Case{ "pan", &section.getPanLevel().panKnob, { 4, 32, 73, 83 } },
                           Case{ "level", &section.getPanLevel().levelKnob, { 4, 146, 73, 83 } } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.child->getBounds(), c.bounds);
    }

    // The visible page fills the tabbed area: its tab bar takes no room.
    EXPECT_EQ (section.getTabs().getTabBarDepth(), 0);
    EXPECT_EQ (section.getModelPage (section.getShownModel()).getBounds().getHeight(), 262);

    // The frame's four paths: the box, its outline, the header line, the divider.
    const auto& paths = section.getBackground().paths;
    // Compares each edge with a small tolerance, since the path bounds come from float arithmetic
    // and need not match exactly.
    const auto expectNear = [] (juce::Rectangle<float> actual, juce::Rectangle<float> expected)
    {
        EXPECT_NEAR (actual.getX(), expected.getX(), 1e-4f);
        EXPECT_NEAR (actual.getY(), expected.getY(), 1e-4f);
        EXPECT_NEAR (actual.getWidth(), expected.getWidth(), 1e-4f);
        EXPECT_NEAR (actual.getHeight(), expected.getHeight(), 1e-4f);
    };
    // The box is centred: 3.212 + 839.576 leaves 3.212 of the 846 width, and 3.712 + 310.576
    // leaves 3.712 of the 318 height.
    expectNear (paths[0].getPath().getBounds(), { 3.212f, 3.712f, 839.576f, 310.576f });
    expectNear (paths[2].getPath().getBounds(), { 7.0f, 43.0f, 832.0f, 0.75f * 2.16f });
    // The divider is 2.16 wide and centred on x = 752, the right edge of the pages, hence the
    // start at 752 - 1.08.
    expectNear (paths[3].getPath().getBounds(), { 752.0f - 1.08f, 49.0f, 2.16f, 262.0f });
    EXPECT_EQ (section.getBackground().composite.getNumChildComponents(), 4);
}

TEST_F (FilterSectionFixture, AHeightBelowThreePixelsGivesEmptyAreas)
{
    for (auto [w, h] : { std::pair{ 100, 2 }, { 0, 0 }, { 3, 1 } })
    {
        section.setSize (w, h);
        for (auto* child : std::initializer_list<juce::Component*>{ &section.getTabs(), &section.getPanLevel(),
                                                                    &section.getMixBox(), &section.getTypeRow() })
        {
            // At a width of 100 a child may still have some width, so only a negative one is ruled
            // out, while the height has to be exactly zero.
            EXPECT_GE (child->getWidth(), 0);
            EXPECT_EQ (child->getHeight(), 0);
        }
    }
}

TEST_F (FilterSectionFixture, StoredModelTypesSelectAClampedPage)
{
    struct Case
    {
        juce::var stored;
        int model;
    };
    // Numbers outside 0 to 5 go to the nearest end, fractions are cut off (4.9 gives 4), numeric
    // text is parsed and other text gives 0. NaN needs its own care, as converting it to an int is
    // undefined in C++.
    for (const auto& c : { Case{ -3, 0 }, Case{ 9, 5 }, Case{ 2, 2 }, Case{ 4.9, 4 }, Case{ "3", 3 }, Case{ "junk", 0 },
                           Case{ std::numeric_limits<double>::quiet_NaN(), 0 } })
    {
        SCOPED_TRACE (c.stored.toString());
        EXPECT_EQ (Filter_MainPanel::modelIndexFor (c.stored), c.model);
    }

    // A preset selects the page at once and the host hears the new type.
    juce::ValueTree preset ("filter");
    preset.setProperty ("A0_e0", 9, nullptr);
    section.bindFilterPanels (preset);
    EXPECT_EQ (section.getShownModel(), 5);
    EXPECT_EQ (section.getTypeRow().getSelectedIndex(), 5);
    // The page and the type row have already changed by now; only the host parameter is waited
    // for. It receives the clamped 5, not the stored 9.
    EXPECT_TRUE (waitFor ([&] { return parameterValue ("A0_e0") == 5.0f; }));

    preset.setProperty ("A0_e0", -3, nullptr);
    section.bindFilterPanels (preset);
    EXPECT_EQ (section.getShownModel(), 0);

    // An invalid tree changes nothing.
    section.bindFilterPanels ({});
    EXPECT_EQ (section.getShownModel(), 0);
}

TEST_F (FilterSectionFixture, ClicksAndHostAutomationBothSwitchThePage)
{
    // triggerClick only posts a message, so nothing has changed until the loop runs.
    section.getTypeRow().getButton (3).triggerClick();
    EXPECT_TRUE (waitFor ([&] { return section.getShownModel() == 3; })) << "a click shows its page";
    EXPECT_TRUE (waitFor ([&] { return parameterValue ("A0_e0") == 3.0f; }));

    // Both values are set before the message loop runs again, so the section still shows 3 and
    // then has to end on the later one, 4.
    setParameter ("A0_e0", 1.0f);
    setParameter ("A0_e0", 4.0f);
    EXPECT_EQ (section.getShownModel(), 3) << "automation is mirrored later, on the message thread";
    EXPECT_TRUE (waitFor ([&] { return section.getShownModel() == 4; }));
    EXPECT_EQ (section.getTypeRow().getSelectedIndex(), 4);
}

TEST_F (FilterSectionFixture, PowerOffGreysEverySectionControlButThePowerButton)
{
    // The click below toggles the button, so it must be known to be on first; otherwise the click
    // would switch the power on.
    ASSERT_TRUE (waitFor ([&] { return section.getPowerButton().getToggleState(); }));

    const auto controls = [this]
    {
        std::vector<juce::Component*> list{ &section.getTypeRow(), &section.getMixBox(), &section.getMixLabel(),
                                            &section.getPanLevel() };
        // Includes the pages that are not showing, so that switching the type while the power is
        // off cannot bring up an enabled page.
        for (int i = 0; i < Filter_MainPanel::numModels; ++i)
            list.push_back (&section.getModelPage (i));
        return list;
    }();

    section.getPowerButton().triggerClick();
    ASSERT_TRUE (waitFor ([&] { return ! section.getPowerButton().getToggleState(); }));
    for (auto* control : controls)
        EXPECT_FALSE (control->isEnabled());
    // It has to stay enabled, or the section could not be switched on again with a click.
    EXPECT_TRUE (section.getPowerButton().isEnabled());
    EXPECT_TRUE (waitFor ([&] { return parameterValue ("A0_a0") == 0.0f; }));

    section.getPowerButton().triggerClick();
    ASSERT_TRUE (waitFor ([&] { return section.getPowerButton().getToggleState(); }));
    for (auto* control : controls)
        EXPECT_TRUE (control->isEnabled());
}

TEST_F (FilterSectionFixture, ResetShowsSvfAndClearsPanAndLevelButKeepsPowerAndMix)
{
    auto& tree = rig.processor->filterMainTree;
    section.getTypeRow().getButton (4).triggerClick();
    section.getPanLevel().panKnob.knob.setValue (0.2, juce::sendNotificationSync);
    section.getPanLevel().levelKnob.knob.setValue (0.3, juce::sendNotificationSync);
    section.getMixBox().knob.setValue (0.4, juce::sendNotificationSync);
    section.getPanLevel().panKnob.slots[0].setAmount (0.7);
    // Makes sure the amount has reached the tree before the reset; without this, the later check
    // for 0.0 could pass on the starting value.
    ASSERT_TRUE (waitFor ([&] { return (double) tree.getProperty ("A0_c2") == 0.7; }));

    section.resetToDefaults();

    EXPECT_EQ (section.getShownModel(), 0);
    // Pan returns to its centre, 0.5, and level to 1.0. Both were moved to other values above, so
    // the reset must have written them.
    EXPECT_TRUE (waitFor ([&] { return parameterValue ("A0_c0") == 0.5f && parameterValue ("A0_d0") == 1.0f; }));
    EXPECT_TRUE (waitFor ([&] { return (double) tree.getProperty ("A0_c2") == 0.0; }));
    // Mix keeps the 0.4 set above. The float comparison leaves room for rounding in the trip
    // through the normalised range.
    EXPECT_FLOAT_EQ (parameterValue ("A0_f0"), 0.4f);
    EXPECT_EQ (parameterValue ("A0_a0"), 1.0f);
}

TEST_F (FilterSectionFixture, MixShowsWholePercentAndPanRestsOnTheCentre)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // The percentage is rounded to the nearest whole number: 0.334 gives 33, 0.996 is 99.6 and
    // shows 100, and 0.004 is 0.4 and shows 0.
    for (const auto& c : { Case{ 0.5, "50 %" }, Case{ 0.0, "0 %" }, Case{ 1.0, "100 %" }, Case{ 0.334, "33 %" },
                           Case{ 0.996, "100 %" }, Case{ 0.004, "0 %" } })
    {
        EXPECT_EQ (Filter_MainPanel::mixText (c.value), c.text);
        EXPECT_EQ (section.getMixBox().knob.getTextFromValue (c.value), c.text) << "the box shows the same text";
    }

    auto& pan = section.getPanLevel().panKnob.knob;
    // 0.505 lies 0.005 from the centre and is pulled onto it, while 0.515 lies 0.015 away and
    // stays. The last check is just as close to the lower end, which must not attract the value.
    EXPECT_EQ (pan.snapValue (0.505, juce::Slider::absoluteDrag), 0.5);
    EXPECT_EQ (pan.snapValue (0.515, juce::Slider::absoluteDrag), 0.515);
    EXPECT_EQ (pan.snapValue (0.005, juce::Slider::absoluteDrag), 0.005);
}

TEST_F (FilterSectionFixture, CentredKnobsOfEveryPageRestOnTheMiddleOfTheirRange)
{
    auto& dual = section.getDualPage();
    auto& xoverBand = section.getXoverPage().getBand (1);
    struct Case
    {
        const char* name;
        NqModulatableKnob& knob;
    };
    // Each knob gets the same pair of values: one 0.005 from the middle, which must snap, and one
    // 0.005 from the lower end, which must not.
    for (const auto& c :
         { Case{ "dual offset", dual.knobs[Filter_DualPanel::offsetKnob] }, Case{ "dual CF 1+2", dual.cutoffBothKnob },
           Case{ "resonator gain", section.getResonatorPage().getKnob (Filter_ResonatorPanel::gainKnob) },
           Case{ "xover pan", xoverBand.getKnob (XoverBandUnitPanel::pan) },
           Case{ "xover level", xoverBand.getKnob (XoverBandUnitPanel::level) },
           Case{ "xover haas", xoverBand.getKnob (XoverBandUnitPanel::haas) } })
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (c.knob.knob.snapValue (0.505, juce::Slider::absoluteDrag), 0.5);
        EXPECT_EQ (c.knob.knob.snapValue (0.005, juce::Slider::absoluteDrag), 0.005);
    }
}
