// Effect displays scrolled out of their rack's view leave their drawing, and
// draw the values of the moment on their first poll back in view.
#include "gui/editor/racks/FX_FrameOnlyPanel.h"
#include "gui/fxpanels/modulation/TrePanWaveDispPanel.h"

#include "gui/fxpanels/drives/FX_LofiPnl.h"
#include "gui/fxpanels/drives/FX_WavefolderPnl.h"
#include "gui/widgets/FxFilterDispPanel.h"

#include "drives/DrivePanelRig.h"
#include "filtereq/EqDisplayRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
    // One display in its unit, with a way to hand it one of two engine
    // states, to poll it, and to tell what it has drawn.
    struct Subject
    {
        virtual ~Subject() = default;
        // The subject keeps ownership of this component; the test only places it in a rack for a
        // while.
        virtual juce::Component& unit() = 0;
        // State 0 and state 1 must lead to visibly different drawings, because the test tells them
        // apart by comparing the shown text.
        virtual void publish (int state) = 0;
        virtual void poll() = 0;
        virtual juce::String shown() = 0;
        // Once the rack is on screen.
        virtual void start() {}
    };

    struct EqSubject : Subject
    {
        explicit EqSubject (int type)
            : rig (type)
        {
        }
        juce::Component& unit() override { return rig.unit; }
        // Two different flat gains put the curve at two different heights.
        void publish (int state) override { rig.publishFlatGain (state == 0 ? 0.5f : 4.0f); }
        void poll() override { rig.poll(); }
        juce::String shown() override { return rig.eqDisplay->getCurveLayer().getPath().toString(); }

        nqtest::EqDisplayRig rig;
    };

    struct TrePanSubject : Subject
    {
        TrePanSubject()
        {
            owner.setSize (286, 260);
            owner.addAndMakeVisible (display);
            display.setBounds (172, 10, 104, 50);
        }
        juce::Component& unit() override { return owner; }
        void publish (int state) override
        {
            fxData.trePanParams.depth.value = state == 0 ? 0.3f : 0.8f;
            // The flag is raised after the depth has been written, as a processed block would
            // announce its new values.
            fxData.trePanParams.blockProcessed = true;
        }
        void poll() override
        {
            // Calls the timer callback directly, so no waiting is needed. The snapshot then makes
            // the display paint at once, without a repaint from the screen.
            display.timerCallback (TrePanWaveDispPanel::pollTimer);
            display.createComponentSnapshot (display.getLocalBounds());
        }
        juce::String shown() override { return display.getCurve (1).toString(); }

        // Each member is built from the ones above it: the data handler takes the undo manager,
        // the owner takes the data, and the display takes both. Reordering them would hand out
        // objects not yet constructed.
        juce::UndoManager undo;
        FxDataHandler fxData{ &undo };
        FX_FrameOnlyPanel owner{ 14, fxData };
        TrePanWaveDispPanel display{ owner, fxData };
    };

    struct FilterSubject : Subject
    {
        FilterSubject() { display.setBounds (0, 0, 200, 100); }
        juce::Component& unit() override { return display; }
        void publish (int state) override
        {
            // The slot is filled completely before publish hands it over, so the display does not
            // read a half-written state.
            auto& slot = fxData.biquadParams.display.writeSlot();
            slot = { 5, 1.0f, 0.5f, state == 0 ? 0.3f : 0.7f, state == 0 ? 0.2f : 0.9f };
            fxData.biquadParams.display.publish();
        }
        void poll() override
        {
            // The poll comes first, so that the recompute after it works with the newly published
            // values.
            display.timerCallback (FxFilterDispPanel::pollTimer);
            display.timerCallback (FxFilterDispPanel::recomputeTimer);
        }
        juce::String shown() override
        {
            // Joins the curve and the handle, so a change in either one counts as a change of the
            // drawing.
            return display.curve.getPath().toString() + " / " + display.handleRect.toString();
        }

        juce::UndoManager undo;
        FxDataHandler fxData{ &undo };
        FxFilterDispPanel display{ 0, fxData };
    };

    // The drive units poll on their own timers, so these run the message
    // loop for a few of their periods.
    struct LofiSubject : Subject
    {
        juce::Component& unit() override { return *rig.unit; }
        void start() override
        {
            rig.unit->resized();
            // A failed assertion here only leaves start(); the test itself records the failure and
            // carries on.
            ASSERT_TRUE (display().isPolling());
        }
        void publish (int state) override
        {
            auto& record = rig.p.fxData.lofiParams;
            record.readoutSampleRate = state == 0 ? 100 : 400;
            record.readoutBitValue = state == 0 ? 1 : 3;
            // Set last, so a poll that sees the flag finds both readouts already updated.
            record.readoutChanged.store (true);
        }
        // Three periods leave room for at least one poll even if the timer fires late.
        void poll() override { nqtest::runMessageLoopFor (3 * LofiDispPanel::pollMs); }
        juce::String shown() override { return display().getCurve().getPath().toString(); }
        LofiDispPanel& display() { return rig.as<FX_LofiPnl>().getDisplay(); }

        nqtest::DrivePanelRig rig{ nqtest::lofiType };
    };

    struct FoldSubject : Subject
    {
        juce::Component& unit() override { return *rig.unit; }
        void start() override
        {
            rig.unit->resized();
            ASSERT_TRUE (fold().isPolling());
        }
        // This display has no change flag to raise; the published value alone has to be noticed by
        // the poll.
        void publish (int state) override { rig.p.fxData.wavefolderParams.foldDisplay = state == 0 ? 0.2f : 0.9f; }
        void poll() override { nqtest::runMessageLoopFor (3 * FX_WavefolderPnl::pollMs); }
        juce::String shown() override { return fold().getCurve().getPath().toString(); }
        FX_WavefolderPnl& fold() { return rig.as<FX_WavefolderPnl>(); }

        nqtest::DrivePanelRig rig{ nqtest::foldType };
    };

    struct Case
    {
        const char* name;
        // Creates the subject only when its turn comes, so the loop holds one rig at a time.
        std::function<std::unique_ptr<Subject>()> make;
    };
} // namespace

TEST (DisplaysOutOfView, WaitWhileScrolledOutAndShowTheLatestValuesOnReturn)
{
    const Case cases[] = {
        { "three-band EQ", [] { return std::make_unique<EqSubject> (nqtest::EqDisplayRig::threeBandType); } },
        { "tilt EQ", [] { return std::make_unique<EqSubject> (nqtest::EqDisplayRig::tiltType); } },
        { "tremolo/pan", [] { return std::make_unique<TrePanSubject>(); } },
        { "filter", [] { return std::make_unique<FilterSubject>(); } },
        { "lo-fi", [] { return std::make_unique<LofiSubject>(); } },
        { "wavefolder", [] { return std::make_unique<FoldSubject>(); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        auto subject = c.make();
        auto& unit = subject->unit();

        // A rack as wide as one unit, whose unit lies two widths along.
        const auto w = unit.getWidth(), h = unit.getHeight();
        // For a unit 286 wide the content is 858 wide and the unit starts at 572. At position 0
        // the view covers 0 to 286 and misses it entirely; at position 572 it shows the unit
        // exactly.
        juce::Viewport view;
        juce::Component content;
        view.setBounds (0, 0, w, h);
        content.setBounds (0, 0, 3 * w, h);
        unit.setTopLeftPosition (2 * w, 0);
        content.addAndMakeVisible (unit);
        // The false keeps the viewport from deleting the content, which is a local object.
        view.setViewedComponent (&content, false);
        nqtest::ignoreXErrors();
        view.addToDesktop (0);
        view.setVisible (true);
        const auto scrollIn = [&] { view.setViewPosition (2 * w, 0); };
        const auto scrollOut = [&] { view.setViewPosition (0, 0); };

        // What each state draws in view.
        scrollIn();
        // Starting waits until the view is on the desktop and scrolled to the unit, because the
        // drive units are expected to be polling already at this point.
        subject->start();
        // State 1 is drawn before state 0, so the display ends on state 0 and the later change to
        // state 1 is a real one.
        subject->publish (1);
        subject->poll();
        const auto second = subject->shown();
        subject->publish (0);
        subject->poll();
        const auto first = subject->shown();
        // If both states drew the same, the two checks below could not tell a waiting display from
        // an updated one.
        ASSERT_NE (first, second);

        scrollOut();
        // Confirms that the scroll really hid the unit, since otherwise the check for a waiting
        // drawing would prove nothing.
        ASSERT_FALSE (FrameMultiTimer::isInView (unit));
        subject->publish (1);
        subject->poll();
        subject->poll();
        EXPECT_EQ (subject->shown(), first) << "out of view the drawing waits";

        scrollIn();
        // Nothing is published again before this poll, so the display has to pick up the state
        // that arrived while it was hidden.
        subject->poll();
        EXPECT_EQ (subject->shown(), second) << "the first poll back in view draws the latest values";

        // Takes the unit out of the local content, which is destroyed before the subject that owns
        // the unit.
        content.removeChildComponent (&unit);
    }
}
