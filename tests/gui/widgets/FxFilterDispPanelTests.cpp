/*
 * Checks the filter display both as a drawing and as a control. Coefficients are either written
 * straight into the panel and recomputed, or published into the record in FxDataHandler and
 * fetched by a poll; the tests then measure the curve, zero line and handle. In the other
 * direction, a drag goes from the panel to the knobs of the owner it sits in, and the owner's
 * filter mode decides which knob takes the height. The curve is laid out in an area two pixels
 * smaller than the panel, while the handle and drags use its full size.
 */
#include "engine/effects/FilterFxRig.h"

#include "engine/effects/filtereq/NqBiquadEngine.h"
#include "gui/widgets/FxFilterDispPanel.h"
#include "model/FxDataHandler.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // Unit types as the rig takes them. They are not the display kinds 0, 1 and 2 that the panel's
    // constructor takes; the engine test below maps one to the other.
    constexpr int biquadType = 15, ladderType = 16, filterDelayType = 6;

    // An owner panel with three knobs and a filter mode, as the biquad and
    // ladder panels offer them.
    struct OwnerPanel : juce::Component, FxFilterDispOwner
    {
        OwnerPanel()
        {
            // With a range of 0 to 1 and no step, a knob's value equals the dragged fraction
            // exactly, so the tests can compare without a tolerance.
            for (auto& k : knobs)
                k.setRange (0.0, 1.0);
        }

        // The role serves directly as the index, so knob 0 must be the cutoff and the roles must
        // stay within 0 to 2.
        juce::Slider* getDisplayKnob (KnobRole role) override { return &knobs[(size_t) role]; }
        int getDisplayFilterMode() const override { return mode; }

        std::array<juce::Slider, 3> knobs;
        int mode = 0;
    };

    // Stands in for the running timers. The poll comes first because the recompute draws from the
    // values it fetched; the other way round the curve would lag one publication behind.
    void tick (FxFilterDispPanel& display)
    {
        display.timerCallback (FxFilterDispPanel::pollTimer);
        display.timerCallback (FxFilterDispPanel::recomputeTimer);
    }

    // A single left click event whose press point and current point are both p, in the component's
    // own coordinates.
    juce::MouseEvent eventAt (juce::Component& c, juce::Point<float> p)
    {
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), p,
                                 juce::ModifierKeys::leftButtonModifier, juce::MouseInputSource::defaultPressure,
                                 juce::MouseInputSource::defaultOrientation, juce::MouseInputSource::defaultRotation,
                                 juce::MouseInputSource::defaultTiltX, juce::MouseInputSource::defaultTiltY, &c, &c,
                                 now, p, now, 1, false);
    }
} // namespace

TEST (FxFilterDispPanel, UnityCoefficientsGiveTheZeroLineHeight)
{
    juce::UndoManager undo;
    FxDataHandler fx (&undo);

    // Biquad and ladder draw 0 dB at half height, the filter delay at 0.3.
    struct Case
    {
        int kind;
        float fraction;
    };
    for (const auto c : { Case { 0, 0.5f }, Case { 1, 0.5f }, Case { 2, 0.3f } })
    {
        FxFilterDispPanel display (c.kind, fx);
        // Two pixels more each way than the drawing area, which leaves 300 x 160 for the curve.
        display.setBounds (0, 0, 302, 162);
        // The fourth value is a0. Here 1 / 1 is a gain of 1 at every frequency, so the curve is
        // flat and its centre is its height: 80 for the fraction 0.5, 48 for 0.3.
        display.coefficientValues = { 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
        display.recompute();

        const auto bounds = display.curve.getPath().getBounds();
        EXPECT_NEAR (bounds.getCentreY(), c.fraction * 160.0f, 0.05f) << c.kind;
        EXPECT_NEAR (bounds.getX(), 0.0f, 0.5f) << c.kind;
        EXPECT_NEAR (bounds.getRight(), 300.0f, 0.5f) << c.kind;
        // The filter delay, kind 2, has no zero line at all, so its path must stay empty.
        EXPECT_EQ (display.zeroLine.getPath().isEmpty(), c.kind == 2) << c.kind;
    }
}

TEST (FxFilterDispPanel, ZeroA0AndHugeGainsStayInsideTheirLimits)
{
    juce::UndoManager undo;
    FxDataHandler fx (&undo);
    FxFilterDispPanel display (0, fx);
    display.setBounds (0, 0, 202, 102);

    // a0 = 0: every coefficient becomes 0, a flat curve at -24 dB below the area.
    display.coefficientValues = { 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f };
    display.recompute();
    EXPECT_GT (display.curve.getPath().getBounds().getY(), 100.0f);

    // Far above +18 dB: the top is o = 1.69.
    display.coefficientValues = { 1000.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    display.recompute();
    // 1.69 x 0.58332 is 0.98581, which leaves 0.01419; times 120 that is about 1.7, so a gain of
    // 1000 (60 dB) still draws just inside the top edge.
    const auto top = (1.0f - 1.69f * 0.58332f) * 1.2f * 100.0f;
    EXPECT_NEAR (display.curve.getPath().getBounds().getCentreY(), top, 0.05f);
}

TEST (FxFilterDispPanel, DrawsWhatTheUnitPublishedAfterItsEngineIsGone)
{
    // The display reads the unit's record in the data handler; the rack may
    // delete the engine at any block.
    for (const auto type : { biquadType, ladderType, filterDelayType })
    {
        filterfx::Rig rig (type);
        const auto kind = type == biquadType ? 0 : type == ladderType ? 1 : 2;
        FxFilterDispPanel display (kind, rig.fx);
        display.setBounds (0, 0, 300, 160);

        // One silent block is enough for the unit to publish its record.
        rig.runBlock ([] (int, long) { return 0.0f; });
        // The engine goes before the first poll, so whatever gets drawn can come only from the
        // record in rig.fx.
        rig.engine.reset();

        tick (display);
        EXPECT_FALSE (display.curve.getPath().isEmpty()) << type;
        EXPECT_GT (display.handleRect.getWidth(), 0.0f) << type;

        // Nothing new: the poll takes nothing.
        EXPECT_FALSE (display.pollPublishedValues()) << type;
    }
}

TEST (FxFilterDispPanel, HandleSitsAtThePublishedPositions)
{
    juce::UndoManager undo;
    FxDataHandler fx (&undo);
    FxFilterDispPanel display (0, fx);
    display.setBounds (0, 0, 200, 100);

    // A bell (type 5) places the handle by its gain, a low-pass by its Q.
    auto publish = [&] (int type, float cutoff, float q, float gainPosition)
    {
        auto& slot = fx.biquadParams.display.writeSlot();
        // The Q stands before the cutoff in the slot, the reverse of this lambda's parameters. The
        // poll sees the record only once it is published, hence the order of write, publish, tick.
        slot = { type, 1.0f, q, cutoff, gainPosition };
        fx.biquadParams.display.publish();
        tick (display);
    };

    // The Q of 0.1 would put the centre at 90, so a handle at the top shows that the gain position
    // was used. Centred on 0 it would start at -7.5, and is pushed down to 0.
    publish (5, 0.5f, 0.1f, 1.0f);
    EXPECT_FLOAT_EQ (display.handleRect.getCentreX(), 100.0f);
    EXPECT_FLOAT_EQ (display.handleRect.getY(), 0.0f); // moved inside, not shrunk
    EXPECT_FLOAT_EQ (display.handleRect.getWidth(), 15.0f);

    // Now the gain position of 1 must be ignored: the Q of 0.5 gives the centre 50. The cutoff of
    // 1 would centre the handle on x = 200, so it is moved left until its right edge is there.
    publish (0, 1.0f, 0.5f, 1.0f);
    EXPECT_FLOAT_EQ (display.handleRect.getRight(), 200.0f);
    EXPECT_FLOAT_EQ (display.handleRect.getCentreY(), 50.0f);
}

TEST (FxFilterDispPanel, DragsSetTheOwnersKnobsByItsMode)
{
    juce::UndoManager undo;
    FxDataHandler fx (&undo);
    OwnerPanel owner;
    FxFilterDispPanel display (0, fx);
    // The display is given no owner in its constructor; being a child of the panel is what
    // connects the two.
    owner.addAndMakeVisible (display);
    display.setBounds (0, 0, 200, 100);

    struct Case
    {
        int mode;
        juce::Point<float> at;
        double cutoff, second, third;
    };
    // The first row is 50 / 200 = 0.25 across and 1 - 25 / 100 = 0.75 up. The rows share one owner
    // and build on each other: the second knob's 1.0 in the last row is left over from the row
    // before.
    const Case cases[] = { { 0, { 50.0f, 25.0f }, 0.25, 0.75, 0.0 },
                           { 0, { 900.0f, -40.0f }, 1.0, 1.0, 0.0 }, // beyond the right and top edges
                           { 5, { 0.0f, 100.0f }, 0.0, 1.0, 0.0 } }; // mode above 3: the third knob

    for (const auto& c : cases)
    {
        owner.mode = c.mode;
        display.mouseDrag (eventAt (display, c.at));
        // The drag only schedules the knob change, so the pending update is run here instead of
        // waiting for a message loop.
        display.handleUpdateNowIfNeeded();
        EXPECT_DOUBLE_EQ (owner.knobs[0].getValue(), c.cutoff) << c.at.toString();
        EXPECT_DOUBLE_EQ (owner.knobs[1].getValue(), c.second) << c.at.toString();
        EXPECT_DOUBLE_EQ (owner.knobs[2].getValue(), c.third) << c.at.toString();
    }

    // A display of zero size ignores drags.
    display.setBounds (0, 0, 0, 100);
    display.mouseDrag (eventAt (display, { 10.0f, 10.0f }));
    display.handleUpdateNowIfNeeded();
    // The cutoff is still the 0 of the last row; a width of 0 gives no fraction to set.
    EXPECT_DOUBLE_EQ (owner.knobs[0].getValue(), 0.0);
    owner.removeChildComponent (&display);
}

TEST (FxFilterDispPanel, DisplayOutsideAnOwnerDrawsButIgnoresDrags)
{
    juce::UndoManager undo;
    FxDataHandler fx (&undo);
    juce::Component plain;
    FxFilterDispPanel display (1, fx);
    plain.addAndMakeVisible (display);
    display.setBounds (0, 0, 200, 100);

    display.mouseDrag (eventAt (display, { 10.0f, 10.0f }));
    display.handleUpdateNowIfNeeded(); // nothing to reach, nothing happens

    // Disabling hides the curve and the handle but leaves the zero line showing.
    display.setEnabled (false);
    EXPECT_FALSE (display.curve.isVisible());
    EXPECT_FALSE (display.handle.isVisible());
    EXPECT_TRUE (display.zeroLine.isVisible());
    plain.removeChildComponent (&display);
}
