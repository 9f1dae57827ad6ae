#include "gui/modpanels/ctrlseq/TrigSeqAdvPanel.h"

#include "../../widgets/EditorRig.h"
#include "CtrlSeqTestRig.h"

#include <gtest/gtest.h>

namespace
{
    struct PlayingTransport : juce::AudioPlayHead
    {
        juce::Optional<PositionInfo> getPosition() const override
        {
            PositionInfo info;
            info.setIsPlaying (true);
            info.setBpm (120.0);
            info.setTimeInSamples (samples);
            info.setPpqPosition ((double) samples / 48000.0 * 2.0);
            return info;
        }

        juce::int64 samples = 0;
    };
} // namespace

// A block drawn on the grid switches the unit that follows its track on
// exactly over the block's steps: the utility at -12 dB is heard there, the
// dry signal elsewhere.
TEST (CtrlSeqThroughTheProcessor, ABlockDrawnOnTheGridSwitchesItsUnitOnThoseSteps)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    constexpr int blockSize = 250; // a sixteenth at 120 bpm is 6000 samples: 24 blocks
    p.fxMainTree.setProperty (p.fxData.orderPropertyId, "FX:350", nullptr);
    p.setRateAndBufferSizeDetails (48000.0, blockSize);
    p.prepareToPlay (48000.0, blockSize);
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&p] { return p.isReadyToProcess(); }, 3000));

    auto utility = p.fxMainTree.getChildWithName ("F_I0_");
    if (! utility.isValid())
    {
        utility = juce::ValueTree ("F_I0_");
        p.fxMainTree.appendChild (utility, nullptr);
    }
    utility.setProperty ("F_I0_c0", 0.0, nullptr); // -12 dB
    utility.setProperty ("F_I0_0", 1, nullptr);    // follows track 1

    auto& mainPanel = *rig.editor->getMainPanel();
    p.trigSeqTree.setProperty ("A6_a0", true, nullptr);
    mainPanel.openTrigSeqEditor();
    auto& grid = mainPanel.getTrigSeqEditor()->getGrid();
    nqtest::gesture (grid, grid.getCell (0, 4).getCentre(), { grid.getCell (0, 7).getCentre() });
    // The grid writes the block just after the release and the sequencer
    // re-reads the grid after its own delay: waited for, since a slow machine
    // (an emulator) takes longer than those delays.
    ASSERT_TRUE (
        nqtest::runMessageLoopUntil ([&p] { return ! p.seqData.getStoredPattern (0).tracks[0].isEmpty(); }, 10000));
    ASSERT_EQ (nqtest::storedSlot (p.trigSeqTree, 0).at ("G_1"), "0_4_4");

    auto* power = p.valueTreeState.getParameter ("S_g0");
    power->setValueNotifyingHost (1.0f);

    PlayingTransport transport;
    p.setPlayHead (&transport);
    juce::AudioBuffer<float> buffer (3, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> ratios; // output over input level, block by block

    for (int b = 0; b < 16 * 24; ++b)
    {
        for (int ch = 0; ch < 3; ++ch)
            for (int i = 0; i < blockSize; ++i)
                buffer.setSample (ch, i, 0.5f * (float) std::sin (0.05 * (double) (transport.samples + i)));

        const auto in = buffer.getRMSLevel (0, 0, blockSize);
        p.processBlock (buffer, midi);
        ratios.push_back (buffer.getRMSLevel (0, 0, blockSize) / in);
        transport.samples += blockSize;
    }

    p.setPlayHead (nullptr);

    // Blocks in the middle of each step, clear of the crossfades.
    for (int step = 0; step < 16; ++step)
    {
        const auto ratio = ratios[(size_t) (step * 24 + 12)];

        if (step >= 4 && step < 8)
            EXPECT_NEAR (ratio, juce::Decibels::decibelsToGain (-12.0f), 0.03f) << "step " << step;
        else
            EXPECT_NEAR (ratio, 1.0f, 0.03f) << "step " << step;
    }
}
