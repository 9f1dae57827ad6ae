/*
 * Moves controls in a rack and checks that the values arrive in the processor's effect records,
 * p.fxData. The first test goes through a table of controls in one rack holding six units. The
 * other two run audio blocks as well: a gain or tilt is set on the panel, the processor is driven
 * until the engine hands over a new response, and the display's curve is then checked. Blocks have
 * to be processed before the display is read, because the curve comes from the engine and not from
 * the panel.
 */
#include "engine/effects/filtereq/Nq3BandEqEngine.h"
#include "gui/fxpanels/filtereq/FX_3BandEqPnl.h"
#include "gui/fxpanels/drives/FX_PulseModPnl.h"
#include "gui/fxpanels/filtereq/FX_TiltEqPnl.h"
#include "support/ProcessorRackRig.h"

#include "../editor/RackFixture.h"

#include <cmath>
#include <functional>

namespace
{
    using FilterRack = nqtest::RackFixture<nqtest::EffectRackSide>;

    // Returns the first unit of that type, or null if the rack has none or the unit is not an
    // FxKitPanel. The rack keeps ownership, so the pointer must not be used after the rack is
    // rebuilt.
    FxKitPanel* unitOfType (FX_CenterContent& content, int type)
    {
        for (int i = 0; i < content.getNumUnits(); ++i)
            if (content.getUnit (i)->getTypeId() == type)
                return dynamic_cast<FxKitPanel*> (content.getUnit (i));
        return nullptr;
    }
} // namespace

// Each unit of the rack shows its own panel, and a control moved in it
// lands in the record its engine reads.
TEST_F (FilterRack, FilterDrivePitchControlsReachTheEngineRecords)
{
    struct Case
    {
        int type;
        const char* suffix;
        double value;
        // Reads the record behind the control. Integer and bool fields are turned into float so
        // that one comparison serves the whole table.
        std::function<float (FxDataHandler&)> read;
    };
    // Each value differs from the unit's default, and 0.25 and the small whole numbers are exact
    // in float. For selector rows the value is a button index: 5 is the biquad's "BELL".
    const Case cases[] = {
        { 15, "d", 0.25, [] (FxDataHandler& d) { return d.biquadParams.q.value.get(); } },
        { 15, "f0", 5.0, [] (FxDataHandler& d) { return (float) d.biquadParams.filterShape.get(); } },
        { 16, "h0", 0.25, [] (FxDataHandler& d) { return d.ladderParams.smooth.get(); } },
        { 16, "f0", 2.0, [] (FxDataHandler& d) { return (float) d.ladderParams.mode.get(); } },
        { 17, "g0", 0.25, [] (FxDataHandler& d) { return d.threeBandEqParams.midGain.value.get(); } },
        { 17, "j0", 0.25, [] (FxDataHandler& d) { return d.threeBandEqParams.lowPass.get(); } },
        { 24, "f", 0.25, [] (FxDataHandler& d) { return d.pulseModParams.gain.value.get(); } },
        { 24, "k0", 0.25, [] (FxDataHandler& d) { return d.pulseModParams.lowPass.get(); } },
        { 19, "d", 0.25, [] (FxDataHandler& d) { return d.tiltEqParams.tilt.value.get(); } },
        { 19, "f0", 0.25, [] (FxDataHandler& d) { return d.tiltEqParams.highPass.get(); } },
        { 18, "e", 0.25, [] (FxDataHandler& d) { return d.vowelParams.gain.value.get(); } },
        { 18, "g0", 1.0, [] (FxDataHandler& d) { return d.vowelParams.morphOn.get() ? 1.0f : 0.0f; } },
        { 18, "h0", 2.0, [] (FxDataHandler& d) { return (float) d.vowelParams.voiceSize.get(); } },
        { 18, "k0", 4.0, [] (FxDataHandler& d) { return (float) d.vowelParams.morphVowelC.get(); } },
        { 18, "l0", 0.25, [] (FxDataHandler& d) { return d.vowelParams.morph.value.get(); } },
    };

    // An order entry is ten times the type plus one: 160 is type 15, 200 is type 19 and 250 is
    // type 24.
    loadOrder ("FX:160 170 180 190 200 250");

    for (const auto& c : cases)
    {
        auto* unit = unitOfType (content, c.type);
        ASSERT_NE (unit, nullptr) << "type " << c.type;
        auto* row = unit->findControl (c.suffix);
        ASSERT_NE (row, nullptr) << c.type << " " << c.suffix;
        // The value goes in the way a user would set it, by the kind of widget. Selector rows come
        // last because the reference cast there throws on any other widget, which fails the test
        // instead of skipping the row.
        if (auto* slider = row->valueSlider())
            slider->setValue (c.value, juce::sendNotificationSync);
        else if (auto* plainSlider = dynamic_cast<juce::Slider*> (row->widget))
            plainSlider->setValue (c.value, juce::sendNotificationSync);
        else if (row->kind == FxControl::Kind::toggle)
            dynamic_cast<juce::Button&> (*row->widget).setToggleState (c.value != 0.0, juce::sendNotificationSync);
        else
            dynamic_cast<SelectorRow&> (*row->widget).getButton ((int) c.value).triggerClick();
        // A triggered click is posted, not run at once, so the record would still hold the old
        // index without this.
        nqtest::runMessageLoopFor (20);
        EXPECT_FLOAT_EQ (c.read (p.fxData), (float) c.value) << "type " << c.type << " " << c.suffix;
    }

    // The rectifier is no table row: it is bound on its own.
    auto& pulse = dynamic_cast<FX_PulseModPnl&> (*unitOfType (content, 24));
    pulse.rectifierRow.getButton (2).triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (p.fxData.pulseModParams.mode.get(), 2);
}

// Through the running processor: the EQ engine follows the Low Gain box,
// and its display draws the raised lows from what the engine handed over.
TEST (FilterDrivePitchProcessor, TheEqEngineAndItsDisplayFollowThePanel)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    constexpr int blockSize = 256;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:180", 48000.0, blockSize));

    auto& rack = rig.editor->getMainPanel()->getFxRack();
    auto& content = rack.getContent();
    // The rack content is filled while the message loop runs; rebuilding waits until its insert
    // buttons are there.
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumInsertButtons() > 0; }, 3000));
    rack.rebuildFromOrder();
    auto* eq = dynamic_cast<FX_3BandEqPnl*> (unitOfType (content, 17));
    ASSERT_NE (eq, nullptr);

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // processBlock works in place, so without clearing, the next block would start from
            // the last output.
            buffer.clear();
            // The phase restarts with each block, so the blocks are identical. Inside a block the
            // sine runs at 0.01 * 48000 / (2 * pi), about 76 Hz, well down in the lows that are
            // raised.
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (0, i, 0.1f * std::sin (0.01f * (float) i));
            p.processBlock (buffer, midi);
        }
    };

    // The box spans 20 dB about its middle: (1.0 - 0.5) * 20 = +10 dB.
    eq->boxes[3].setValue (1.0, juce::sendNotificationSync); // Low Gain +10 dB
    EXPECT_FLOAT_EQ (p.fxData.threeBandEqParams.lowGain.value.get(), 1.0f);

    std::vector<double> curve;
    // Each try feeds 4 * 256 = 1024 samples, about 21 ms of audio, and then asks for a new curve.
    // front() is read only after the call has returned true. Waiting for more than 9 dB lets the
    // engine get near the full 10 dB before the display is checked.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            run (4);
            return Nq3BandEqEngine::takeDisplayMagnitudes (p.fxData.threeBandEqParams, curve, true) &&
                   20.0 * std::log10 (curve.front()) > 9.0;
        },
        3000));

    // The timer is called by hand, so the display fetches its curve now and not at some later
    // tick.
    eq->display.timerCallback (Eq3DispPanel::pollTimer);
    ASSERT_EQ (eq->display.getResponse().size(), 80u);
    EXPECT_NEAR (20.0 * std::log10 (eq->display.getResponse().front()), 10.0, 0.5);
    // Screen y grows downwards, so the smaller y at point 0 means that the lows are higher on the
    // display.
    EXPECT_LT (eq->display.curvePoint (0).y, eq->display.curvePoint (79).y) << "lows drawn above the highs";
}

// Through the running processor: the tilt EQ engine follows the Tilt knob,
// and its display draws the raised highs from what the engine handed over.
TEST (FilterDrivePitchProcessor, TheTiltEqEngineAndItsDisplayFollowThePanel)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    constexpr int blockSize = 256;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:200", 48000.0, blockSize));

    auto& rack = rig.editor->getMainPanel()->getFxRack();
    auto& content = rack.getContent();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumInsertButtons() > 0; }, 3000));
    rack.rebuildFromOrder();
    auto* tilt = dynamic_cast<FX_TiltEqPnl*> (unitOfType (content, 19));
    ASSERT_NE (tilt, nullptr);

    // The buffer stays silent in this test: the response is expected from the engine's setting,
    // without any input signal.
    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    // The knob spans 24 dB about its middle, so 1.0 means (1.0 - 0.5) * 24 = 12 dB up in the
    // highs.
    tilt->getKnob (FX_TiltEqPnl::tiltCell).knob.setValue (1.0, juce::sendNotificationSync); // +12 dB highs
    EXPECT_FLOAT_EQ (p.fxData.tiltEqParams.tilt.value.get(), 1.0f);

    auto& display = tilt->display;
    // Here the display itself is polled inside the loop. The size is tested before back() is read,
    // since the response may still be empty on the first tries.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            for (int b = 0; b < 4; ++b)
            {
                buffer.clear();
                p.processBlock (buffer, midi);
            }
            display.timerCallback (TiltEqDispPanel::pollTimer);
            return display.getResponse().size() == 80 && 20.0 * std::log10 (display.getResponse().back()) > 10.0;
        },
        3000));

    // A tilt turns the curve about its middle, so a rise of more than 10 dB at the last point must
    // come with a fall of more than 10 dB at the first.
    EXPECT_LT (20.0 * std::log10 (display.getResponse().front()), -10.0) << "lows cut as far";
    EXPECT_LT (display.curvePoint (79).y, display.curvePoint (0).y) << "highs drawn above the lows";
}
