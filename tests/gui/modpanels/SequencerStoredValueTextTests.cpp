// Sequencer controls show what the engine uses for any stored number, also
// one written after the load (which the load's cleaning never sees).
#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"
#include "gui/modpanels/gateseq/Mod_GateSeqPanel.h"
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"
#include "model/ModDataHandler.h"

#include "ModUnitFixture.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
    // Counts the changes of a tree's properties. A control that keeps
    // writing back what it was handed would never let the message loop
    // rest: after many changes the guard stores 0 to end it and says so.
    struct ChangeGuard : juce::ValueTree::Listener
    {
        void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override
        {
            if (++changes > 500 && ! endless)
            {
                endless = true;
                tree.setProperty (property, 0.0, nullptr);
            }
        }

        int changes = 0;
        bool endless = false;
    };

    struct StoredValueTextFixture : public nqtest::ModUnitFixture
    {
        static juce::String shown (juce::Slider& control) { return control.getTextFromValue (control.getValue()); }

        void store (juce::ValueTree tree, const juce::String& property, const juce::var& value)
        {
            ChangeGuard guard;
            tree.addListener (&guard);
            tree.setProperty (property, value, nullptr);
            nqtest::runMessageLoopFor (20);
            tree.removeListener (&guard);
            EXPECT_FALSE (guard.endless) << property << " = " << value.toString() << " keeps changing";
        }
    };

    constexpr auto notANumber = std::numeric_limits<double>::quiet_NaN();
    constexpr auto infinity = std::numeric_limits<double>::infinity();
} // namespace

TEST_F (StoredValueTextFixture, GateSequencerStepCountAndKnobsShowTheEngineValue)
{
    auto& panel = insert<Mod_GateSeqPanel> (48);
    const auto& engine = p.modData.gateSeqUnits[0];
    // The control first rests at the end it limits the number to, so that
    // it keeps the stored number instead of writing its own limit back.
    struct Case
    {
        const char* suffix;
        double before, stored;
        const char* text;
    };
    const Case cases[] = {
        { "c0", 2.0, -3.0, "1" },   { "c0", 16.0, 40.0, "16" },        { "c0", 7.0, notANumber, "16" },
        { "c0", 2.0, 7.0, "7" },    { "o0", 1.0, notANumber, "100%" }, { "o0", 0.0, -2.0, "0%" },
        { "o0", 1.0, 5.0, "100%" }, { "o0", 1.0, 0.25, "25%" },        { "n0", 1.0, infinity, "0%" },
    };

    for (const auto& c : cases)
    {
        store (panel.getUnitTree(), panel.getPrefix() + c.suffix, c.before);
        store (panel.getUnitTree(), panel.getPrefix() + c.suffix, c.stored);
        auto& control = juce::String (c.suffix) == "c0"   ? panel.getStepSizeBox()
                        : juce::String (c.suffix) == "o0" ? panel.getProbKnob().knob
                                                          : panel.getShuffleKnob().knob;
        EXPECT_EQ (shown (control), juce::String (c.text)) << c.suffix << " = " << c.stored;
    }

    // The engine plays the step count the box shows.
    store (panel.getUnitTree(), panel.getPrefix() + "c0", 2.0);
    store (panel.getUnitTree(), panel.getPrefix() + "c0", -3.0);
    EXPECT_EQ (engine.length.get(), 1);
    EXPECT_EQ (shown (panel.getStepSizeBox()), juce::String (engine.length.get()));
}

TEST_F (StoredValueTextFixture, StepSequencerKnobsShowTheEngineValue)
{
    auto& panel = insert<Mod_StepSeqPanel> (24);
    auto& output = panel.getNumboxPanel().getOutputKnob().knob;
    auto& gate = panel.getNumboxPanel().getGateKnob().knob;
    const auto& engine = p.modData.stepSeqUnits[0];

    // Each knob first rests where it limits the number to, as above.
    store (panel.getUnitTree(), panel.getPrefix() + "g0", 0.0);
    store (panel.getUnitTree(), panel.getPrefix() + "g0", -2.0);
    EXPECT_EQ (shown (output), "0");
    EXPECT_EQ (engine.output.value.get(), 0.0f);

    store (panel.getUnitTree(), panel.getPrefix() + "g0", notANumber);
    EXPECT_EQ (shown (output), "100");
    EXPECT_EQ (engine.output.value.get(), 1.0f);

    store (panel.getUnitTree(), panel.getPrefix() + "f0", 1.0);
    store (panel.getUnitTree(), panel.getPrefix() + "f0", 7.5);
    EXPECT_EQ (shown (gate), "100");
    EXPECT_EQ (engine.gate.value.get(), 1.0f);
    store (panel.getUnitTree(), panel.getPrefix() + "f0", 0.3);
    EXPECT_EQ (shown (gate), "30");
}

TEST_F (StoredValueTextFixture, CtrlSeqProbabilitiesShowWhatTheSequencerPlays)
{
    p.trigSeqTree.setProperty ("A6_a0", true, nullptr);
    rig.editor->getMainPanel()->openTrigSeqEditor();
    auto* window = rig.editor->getMainPanel()->getTrigSeqEditor();
    ASSERT_NE (window, nullptr);
    auto& bar = window->getProbabilities().getBar (0);

    const std::pair<double, const char*> cases[] = {
        { notANumber, "100" }, { infinity, "100" }, { -infinity, "100" }, { -0.5, "0" },
        { 1.7, "100" },        { 0.999, "99" },     { 0.333, "33" },
    };
    for (const auto& [stored, text] : cases)
    {
        store (p.trigSeqTree, "A6_l0", stored);
        EXPECT_EQ (shown (bar), juce::String (text)) << stored;
    }

    // A stored row value the sequencer limits the same way.
    auto row = juce::ValueTree ("ptrn1");
    row.setProperty ("prob1", notANumber, nullptr);
    p.trigSeqTree.getChildWithName ("probptrn").appendChild (row, nullptr);
    window->refreshFromState();
    EXPECT_EQ (shown (bar), "100");
    nqtest::runMessageLoopFor (50);
    EXPECT_EQ (p.seqData.getTrackProbability (0, 0), 1.0f);
}
