/*
 * Checks that a control turned in a rack panel reaches the audio side, first as a stored value and
 * then as sound. The first test loads seven units into a rack fixture, moves one slider in each
 * and reads the matching engine record back. The second builds its own editor, drives the gain
 * slider to both ends and compares the levels the processor puts out. Both rely on synchronous
 * slider notifications, so the new value is in place when setValue returns.
 */
#include "gui/fxpanels/dynamics/DynamicsPanel.h"
#include "gui/fxpanels/SimpleFxPanel.h"
#include "support/ProcessorRackRig.h"

#include "../editor/RackFixture.h"

#include <cmath>
#include <functional>

namespace
{
    using DynamicsUtilityRack = nqtest::RackFixture<nqtest::EffectRackSide>;
} // namespace

// Each unit shows its panel in the rack, and a control turned in it lands in
// the record its engine reads: a time box of the compressor and the gate, a
// knob of each of the five simple units.
TEST_F (DynamicsUtilityRack, PanelControlsReachTheEngineRecords)
{
    struct Case
    {
        int type;
        const char* suffix;
        // Reads the one engine value that the control named by the suffix must change; each row
        // supplies its own reader because the records have different types.
        std::function<float (FxDataHandler&)> read;
    };
    const Case cases[] = {
        { 27, "g0", [] (FxDataHandler& d) { return d.compParams.attack.get(); } },
        { 28, "f0", [] (FxDataHandler& d) { return d.gateParams.release.get(); } },
        { 29, "d", [] (FxDataHandler& d) { return d.envShaperParams.sustain.value.get(); } },
        { 30, "e", [] (FxDataHandler& d) { return d.limiterParams.release.value.get(); } },
        { 34, "e", [] (FxDataHandler& d) { return d.utilParams.width.value.get(); } },
        { 35, "c", [] (FxDataHandler& d) { return d.haasParams.delay.value.get(); } },
        { 36, "c", [] (FxDataHandler& d) { return d.bassMonoParams.freq.value.get(); } },
    };

    // Entries carry the type plus one in their first two digits: 280 loads type 27, and 370 loads
    // type 36.
    loadOrder ("FX:280 290 300 310 350 360 370");

    for (const auto& c : cases)
    {
        auto* unit = dynamic_cast<FxKitPanel*> (content.findUnit (c.type));
        ASSERT_NE (unit, nullptr) << "type " << c.type;
        EXPECT_TRUE (dynamic_cast<SimpleFxPanel*> (unit) != nullptr || dynamic_cast<DynamicsPanel*> (unit) != nullptr)
            << "type " << c.type;
        // 0.25 is exact in both double and float, so the value survives the narrowing into the
        // engine's record unchanged.
        unit->findControl (c.suffix)->valueSlider()->setValue (0.25, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (c.read (p.fxData), 0.25f) << "type " << c.type;
    }
}

// Through the running processor: the utility's gain knob sets the level that
// comes out.
TEST (SimpleFxPanelProcessor, TheUtilityGainKnobSetsTheOutputLevel)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    constexpr int blockSize = 256;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:350", 48000.0, blockSize));

    auto& rack = rig.editor->getMainPanel()->getFxRack();
    auto& content = rack.getContent();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumInsertButtons() > 0; }, 3000));
    rack.rebuildFromOrder();
    auto* utility = dynamic_cast<FxKitPanel*> (content.findUnit (34));
    ASSERT_NE (utility, nullptr);
    auto& gain = *utility->findControl ("c")->valueSlider();

    juce::AudioBuffer<float> buffer (p.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    // Returns the RMS of channel 0 for the last block alone, so 60 blocks (15360 samples, 0.32 s)
    // give the gain time to settle. The sine restarts at sample 0 on every call, which makes two
    // results comparable.
    const auto levelAfter = [&] (int blocks)
    {
        float level = 0.0f;
        for (int b = 0; b < blocks; ++b)
        {
            buffer.clear();
            for (int ch = 0; ch < juce::jmin (2, buffer.getNumChannels()); ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, 0.1f * std::sin (0.05f * (float) (b * blockSize + i)));
            p.processBlock (buffer, midi);
            level = buffer.getRMSLevel (0, 0, blockSize);
        }
        return level;
    };

    gain.setValue (1.0, juce::sendNotificationSync);
    const auto loud = levelAfter (60);
    gain.setValue (0.0, juce::sendNotificationSync);
    const auto quiet = levelAfter (60);
    // This guards the division below and also fails if the rack lets nothing through.
    ASSERT_GT (quiet, 0.0f);
    // +12 dB against -12 dB: a factor of about 15.8.
    EXPECT_NEAR (loud / quiet, std::pow (10.0f, 24.0f / 20.0f), 1.0f);
}
