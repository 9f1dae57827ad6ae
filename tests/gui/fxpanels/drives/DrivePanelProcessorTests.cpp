/*
 * Works the drive panels of a rack the way a user would and checks what arrives on the engine
 * side. The first test moves sliders and clicks mode buttons, then reads the matching fields of
 * the processor's fxData. The second feeds blocks through a processor that has an editor and waits
 * for the sample rate the lo-fi engine reports back. Both must build the rack from an order string
 * before they look up a panel by its type id.
 */
#include "gui/fxpanels/drives/DriveFxPanel.h"
#include "support/ProcessorRackRig.h"

#include "../../editor/RackFixture.h"

#include <functional>

namespace
{
    using DrivePanelRack = nqtest::RackFixture<nqtest::EffectRackSide>;

    // Takes the first unit with the type id. The result is null when no unit matches, and also
    // when the match is not a DriveFxPanel.
    DriveFxPanel* unitOfType (FX_CenterContent& content, int type)
    {
        for (int i = 0; i < content.getNumUnits(); ++i)
            if (content.getUnit (i)->getTypeId() == type)
                return dynamic_cast<DriveFxPanel*> (content.getUnit (i));
        return nullptr;
    }
} // namespace

// Each drive unit of the rack shows its own panel, and its controls land in
// the record its engine reads.
TEST_F (DrivePanelRack, PanelControlsReachTheEngineRecords)
{
    struct Case
    {
        int type;
        const char* suffix;
        std::function<float (FxDataHandler&)> read;
    };
    const Case cases[] = {
        { 20, "e", [] (FxDataHandler& d) { return d.lofiParams.quality.value.get(); } },
        { 20, "h0", [] (FxDataHandler& d) { return d.lofiParams.lowPass.get(); } },
        { 21, "c", [] (FxDataHandler& d) { return d.clipperParams.drive.value.get(); } },
        { 22, "k0", [] (FxDataHandler& d) { return d.odDistParams.midGain.get(); } },
        { 23, "e", [] (FxDataHandler& d) { return d.wavefolderParams.mix.value.get(); } },
    };

    // The entries 210 to 240 give the units that the tables below look up as types 20 to 23.
    loadOrder ("FX:10 210 220 230 240");

    for (const auto& c : cases)
    {
        auto* unit = unitOfType (content, c.type);
        ASSERT_NE (unit, nullptr) << "type " << c.type;
        auto* slider = unit->findControl (c.suffix)->valueSlider();
        // The synchronous notification runs the slider's listeners before setValue returns, so the
        // record can be read on the next line without a message loop.
        slider->setValue (0.25, juce::sendNotificationSync);
        EXPECT_FLOAT_EQ (c.read (p.fxData), 0.25f) << "type " << c.type << " " << c.suffix;
    }

    const struct
    {
        int type;
        const char* suffix;
        std::function<int (FxDataHandler&)> read;
    } rows[] = {
        { 20, "i0", [] (FxDataHandler& d) { return d.lofiParams.mode.get(); } },
        { 21, "h0", [] (FxDataHandler& d) { return d.clipperParams.mode.get(); } },
        { 22, "f0", [] (FxDataHandler& d) { return d.odDistParams.mode.get(); } },
    };
    for (const auto& row : rows)
    {
        auto* modeRow = dynamic_cast<FxModeRow*> (unitOfType (content, row.type)->findControl (row.suffix)->widget);
        ASSERT_NE (modeRow, nullptr);
        modeRow->getButton (2).triggerClick();
        // triggerClick only posts the click, so the message loop has to run before the record can
        // hold index 2.
        nqtest::runMessageLoopFor (20);
        EXPECT_EQ (row.read (p.fxData), 2) << "type " << row.type;
    }
}

// Through the running processor: the lo-fi engine reduces to the rate its
// panel's knob sets and publishes it for the display.
TEST (DrivePanelProcessor, TheLofiEngineFollowsThePanel)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    constexpr int blockSize = 256;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:10 210", 48000.0, blockSize));

    auto& rack = rig.editor->getMainPanel()->getFxRack();
    auto& content = rack.getContent();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumInsertButtons() > 0; }, 3000));
    rack.rebuildFromOrder();
    auto* lofi = unitOfType (content, 20);
    ASSERT_NE (lofi, nullptr);

    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    const auto run = [&] (int blocks)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // processBlock takes its input from the buffer it writes to; without the clear, each
            // block would be fed the output of the last one.
            buffer.clear();
            p.processBlock (buffer, midi);
        }
    };

    lofi->findControl ("c")->valueSlider()->setValue (0.0, juce::sendNotificationSync);
    // Every check first renders 4 blocks of 256 samples, about 21 ms of audio at 48 kHz, so the
    // engine moves on while the message loop waits. The limits 200 and 40000 leave a margin inside
    // the ends of the knob's range, 100 Hz and 44.1 kHz.
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            run (4);
            return p.fxData.lofiParams.readoutSampleRate.get() < 200;
        },
        3000));

    lofi->findControl ("c")->valueSlider()->setValue (1.0, juce::sendNotificationSync);
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&]
        {
            run (4);
            return p.fxData.lofiParams.readoutSampleRate.get() > 40000;
        },
        3000));
}
