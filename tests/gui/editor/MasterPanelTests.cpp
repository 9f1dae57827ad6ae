/*
 * Runs the master strip's panel against a real processor and checks that the two stay in step.
 * Each test gets its own processor and an 85 by 318 panel built on that processor's parameter
 * state, main tree and property binder. A test then acts on one side, such as a knob, a host
 * parameter or the main tree, and reads the result on the other. Changes that travel through the
 * message loop are awaited with a time limit, and a listener turns host notifications into text
 * events so that a drag can be checked as a sequence.
 */
#include "gui/editor/MasterPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

namespace
{
    struct MasterPanelFixture : public ::testing::Test
    {
        // Members are initialised in declaration order: p needs the processor, and makePanel reads
        // p, so the panel has to stay last. Destruction runs the other way and takes the panel
        // down while its processor still exists.
        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        NQVantorAudioProcessor& p = *processor;
        std::unique_ptr<MasterPanel> panel = makePanel();

        std::unique_ptr<MasterPanel> makePanel()
        {
            auto made = std::make_unique<MasterPanel> (p.valueTreeState, p.mainTree, p.propertyBinder);
            made->setBounds (0, 0, 85, 318);
            return made;
        }

        // Returns the normalised value from 0 to 1, not the value in the parameter's own units.
        // The id must exist, as the pointer is used unchecked.
        float parameter (const char* id) { return p.valueTreeState.getParameter (id)->getValue(); }

        // Builds a left-button event by hand, so that a test can call a component's mouse methods
        // directly. The last argument marks the event as a drag as soon as the position differs
        // from where the button went down.
        static juce::MouseEvent mouse (juce::Component& target, juce::Point<float> position, juce::Point<float> downAt)
        {
            const auto now = juce::Time::getCurrentTime();
            return { juce::Desktop::getInstance().getMainMouseSource(), position, juce::ModifierKeys::leftButtonModifier,
                     juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &target, &target, now, downAt,
                     now, 1, position != downAt };
        }
    };

    // Records the gestures and value changes the host sees.
    struct HostLog : public juce::AudioProcessorListener
    {
        juce::StringArray events;
        juce::AudioProcessor& processor;

        // Registers for as long as the log lives. A log must therefore go before its processor,
        // which holds for a local in a test body because the fixture owns the processor.
        explicit HostLog (juce::AudioProcessor& p) : processor (p) { processor.addListener (this); }
        ~HostLog() override { processor.removeListener (this); }

        // Falls back to the index as text when the parameter carries no id, so an event still
        // names something.
        juce::String idOf (int index)
        {
            auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (processor.getParameters()[index]);
            return withId != nullptr ? withId->paramID : juce::String (index);
        }

        void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
        {
            // Folds a run of equal changes into one entry, since the number of steps in a drag
            // does not matter here. With no events yet the index is -1, for which StringArray
            // gives an empty string, so the first change is added.
            if (events[events.size() - 1] != "change " + idOf (index))
                events.add ("change " + idOf (index));
        }
        void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
        void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
        {
            events.add ("begin " + idOf (index));
        }
        void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
        {
            events.add ("end " + idOf (index));
        }
    };
}

TEST_F (MasterPanelFixture, ChildrenSitWhereTheStripPutsThemAt85By318)
{
    // Top to bottom: title, In, D/W, Out, lock; the output row takes what
    // the two thirds-rows leave.
    EXPECT_EQ (panel->getTitle().getBounds(), juce::Rectangle<int> (10, 7, 65, 19));
    // The knobs are centred, with 13 pixels on both sides of 59 in a width of 85. Their tops step
    // by 77: 46, 123, 200.
    EXPECT_EQ (panel->getInputKnob().getBounds(), juce::Rectangle<int> (13, 46, 59, 57));
    EXPECT_EQ (panel->getMixKnob().getBounds(), juce::Rectangle<int> (13, 123, 59, 57));
    EXPECT_EQ (panel->getOutputKnob().getBounds(), juce::Rectangle<int> (13, 200, 59, 60));
    EXPECT_EQ (panel->getLockButton().getBounds(), juce::Rectangle<int> (15, 281, 55, 25));

    EXPECT_EQ (panel->getTitle().getText(), "MASTER");
    EXPECT_EQ (panel->getInputKnob().getName(), "In");
    EXPECT_EQ (panel->getMixKnob().getName(), "D/W");
    EXPECT_EQ (panel->getOutputKnob().getName(), "Out");
    EXPECT_EQ (panel->getTitle().findColour (juce::Label::backgroundColourId).getARGB(), 0xff767676u);
    EXPECT_EQ (panel->getLockButton().getProperties()["bgcolor"].toString(), "ff4e4e4e");
}

TEST_F (MasterPanelFixture, KnobsFollowTheirHostParametersBothWays)
{
    struct Case { const char* id; MasterPanel::Knob& knob; };
    for (const auto& c : { Case { "A0_h0", panel->getInputKnob() }, Case { "A0_i0", panel->getOutputKnob() },
                           Case { "A0_j0", panel->getMixKnob() } })
    {
        SCOPED_TRACE (c.id);
        auto* parameter = p.valueTreeState.getParameter (c.id);
        // The value set here is normalised, and the knob is expected to reach the same 0.25, so
        // both sides run from 0 to 1.
        parameter->setValueNotifyingHost (0.25f);
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return std::abs (c.knob.getValue() - 0.25) < 1.0e-6; }, 2000))
            << "automation moves the knob";

        // A synchronous notification reaches the parameter before setValue returns, so this
        // direction needs no waiting.
        c.knob.setValue (0.8, juce::sendNotificationSync);
        EXPECT_NEAR (parameter->getValue(), 0.8f, 1.0e-6f) << "the knob moves the parameter";
    }

    // The loop left all three parameters at 0.8, so none of the defaults below can pass by chance.
    panel->resetToDefaults();
    EXPECT_NEAR (parameter ("A0_h0"), 0.5f, 1.0e-6f);
    EXPECT_NEAR (parameter ("A0_i0"), 0.5f, 1.0e-6f);
    EXPECT_NEAR (parameter ("A0_j0"), 1.0f, 1.0e-6f);
}

TEST_F (MasterPanelFixture, ADragOnInIsOneHostGesture)
{
    // Set before the log exists, so that this change is not among the events counted below.
    panel->getInputKnob().setValue (0.3, juce::sendNotificationSync);
    HostLog log (p);
    auto& knob = panel->getInputKnob();
    const juce::Point<float> start (30.0f, 30.0f);

    knob.mouseDown (mouse (knob, start, start));
    // Y grows downwards, so subtracting dy moves the pointer up, by 40 pixels at the end.
    for (float dy : { 10.0f, 25.0f, 40.0f })
        knob.mouseDrag (mouse (knob, start.translated (0.0f, -dy), start));
    knob.mouseUp (mouse (knob, start.translated (0.0f, -40.0f), start));

    EXPECT_GT (parameter ("A0_h0"), 0.35f) << "dragging up raises the input gain";
    EXPECT_NEAR (parameter ("A0_i0"), 0.5f, 1.0e-6f);
    // Stops the test here if events are missing, before the entries are read by index.
    ASSERT_GE (log.events.size(), 3);
    EXPECT_EQ (log.events[0], "begin A0_h0");
    EXPECT_EQ (log.events[1], "change A0_h0");
    EXPECT_EQ (log.events[log.events.size() - 1], "end A0_h0");
    // Exactly begin, change and end: a second gesture, or a change to another parameter, would add
    // entries.
    EXPECT_EQ (log.events.size(), 3) << log.events.joinIntoString (", ").toStdString();
}

TEST_F (MasterPanelFixture, MasterKnobsRestOnTheCentreNearIt)
{
    auto& mix = panel->getMixKnob();
    // The pull towards 0.5 starts at 0.49, that value included, while 0.489 stays as it is. Above
    // the centre, 0.51 is already free.
    for (auto [attempt, expected] : { std::pair { 0.495, 0.5 }, std::pair { 0.49, 0.5 }, std::pair { 0.51, 0.51 },
                                      std::pair { 0.489, 0.489 } })
        EXPECT_DOUBLE_EQ (mix.snapValue (attempt, juce::Slider::absoluteDrag), expected) << attempt;
}

TEST_F (MasterPanelFixture, EachLockClickIsOneUndoStep)
{
    // Empties the history so that the last check, that nothing is left to undo, counts the two
    // clicks alone.
    p.undoManager.clearUndoHistory();
    auto& lock = panel->getLockButton();
    ASSERT_FALSE ((bool) p.mainTree.getProperty ("lock"));

    for (bool expected : { true, false })
    {
        // triggerClick only posts the click, so the property changes once the message loop runs.
        // Waiting here also keeps the second click from overtaking the first.
        lock.triggerClick();
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return (bool) p.mainTree.getProperty ("lock") == expected; }, 2000));
    }

    EXPECT_TRUE (p.undoManager.undo());
    EXPECT_TRUE ((bool) p.mainTree.getProperty ("lock")) << "one undo takes back the second click only";
    EXPECT_TRUE (lock.getToggleState());
    EXPECT_TRUE (p.undoManager.undo());
    EXPECT_FALSE ((bool) p.mainTree.getProperty ("lock"));
    EXPECT_FALSE (p.undoManager.canUndo());
}

TEST_F (MasterPanelFixture, PictureShowsKnobsAndTheLockInTheirColours)
{
    auto& lock = panel->getLockButton();
    const auto off = lock.createComponentSnapshot (lock.getLocalBounds());
    EXPECT_EQ (off.getPixelAt (0, 0).getARGB(), 0xff4e4e4eu) << "bgcolor outside the rounded corner";
    EXPECT_EQ (off.getPixelAt (4, lock.getHeight() / 2).getARGB(), 0xff303030u) << "the body, off";

    // Written without an undo manager and straight into the tree: the button has to pick up its
    // state from the property, not from a click.
    p.mainTree.setProperty ("lock", true, nullptr);
    const auto on = lock.createComponentSnapshot (lock.getLocalBounds());
    EXPECT_EQ (on.getPixelAt (4, lock.getHeight() / 2).getARGB(), 0xffe0e0e0u) << "the body, on";

    // The knob's body and track: the body centre is its dark rim-less
    // gradient, the ring black at full alpha.
    auto& in = panel->getInputKnob();
    const auto knob = in.createComponentSnapshot (in.getLocalBounds(), false);
    const auto geo = NqCLAF_MasterKnob::geometryFor (in.getWidth(), in.getHeight(), in.getWidth());
    // Samples straight below the centre at 0.58 of the radius, with both coordinates cut to whole
    // pixels.
    EXPECT_EQ (knob.getPixelAt ((int) geo.centreX, (int) (geo.centreY + 0.58f * geo.radius)).getARGB(), 0xff101010u)
        << "the dark rim of the body";
}
