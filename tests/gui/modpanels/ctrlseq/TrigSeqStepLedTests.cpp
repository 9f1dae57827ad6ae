/*
 * Checks that the step LED polls the sequencer's position only while the sequencer is on, by
 * calling its check and poll by hand and then leaving both to its timers.
 */
#include "gui/modpanels/ctrlseq/TrigSeqStepLed.h"
#include "model/GateCtrlSeqData.h"

#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

TEST (TrigSeqStepLed, LightsThePlayingStepOnlyWhileTheSequencerRuns)
{
    GateCtrlSeqData data{ nullptr };
    TrigSeqStepLed leds (&data);
    leds.setVisible (true);
    leds.setBounds (0, 0, 322, 11); // cells 10 wide, 8 high

    // One pixel is left at each side, so (322 - 2) / 32 = 10 per cell and cell 3 starts at 1 + 3 *
    // 10 = 31.
    EXPECT_EQ (leds.getCell (3), juce::Rectangle<float> (31.0f, 0.5f, 10.0f, 8.0f));

    leds.checkPolling();
    EXPECT_FALSE (leds.isPolling()) << "off: no polling";

    data.seqOn = true;
    leds.checkPolling();
    EXPECT_TRUE (leds.isPolling());

    struct Case
    {
        int playing, lit;
    };

    // The order matters: -1 keeps the step lit before it, here 4. Position 40 is remembered as 40
    // but drawn in the last cell, 31.
    for (const auto c : { Case{ 4, 4 }, Case{ -1, 4 }, Case{ 40, 31 }, Case{ 0, 0 } })
    {
        data.patternPosition = c.playing;
        leds.pollStep();
        EXPECT_EQ (leds.getLitStep(), c.playing < 0 ? c.lit : c.playing) << c.playing;
        EXPECT_EQ (leds.getLitPath().getBounds(), leds.getCell (c.lit)) << c.playing;
    }

    // Switched off, the LED goes dark at the next check.
    data.seqOn = false;
    leds.checkPolling();
    EXPECT_FALSE (leds.isPolling());
    EXPECT_EQ (leds.getLitStep(), -1);
    EXPECT_TRUE (leds.getLitPath().isEmpty());

    // The timers do the same on their own.
    data.seqOn = true;
    data.patternPosition = 9;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return leds.getLitStep() == 9; }, 2000));
}
