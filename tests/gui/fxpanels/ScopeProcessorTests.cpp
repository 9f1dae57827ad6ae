/*
 * Plays a generated sine through a live editor's rack and checks what two displays receive from
 * it. The play lambda feeds the processor block by block and drains the scope's trace after every
 * block, so the drawn line can be measured in pixels. The source switch is then clicked and the
 * same signal played again. The order matters: the units exist only once the rack has been
 * rebuilt, and the trace must be drained before its bounds mean anything.
 */
#include "gui/fxpanels/dynamics/DynamicsPanel.h"
#include "gui/fxpanels/utilities/ScopePanel.h"
#include "support/ProcessorRackRig.h"

#include "../editor/RackFixture.h"

#include <cmath>

// In a real editor the scope unit drains the processor's scope hand-over:
// a sine played through the rack is drawn inside the trace, and the source
// row switches the channel the engine copies. The compressor in the same
// rack fills the meter its display reads.
TEST (DynamicsUtilityProcessor, ScopeAndCompressorFollowTheAudio)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    constexpr int blockSize = 256;
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:280 380", 48000.0, blockSize));

    auto& rack = rig.editor->getMainPanel()->getFxRack();
    auto& content = rack.getContent();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return content.getNumInsertButtons() > 0; }, 3000));
    rack.rebuildFromOrder();
    // The first two digits of an order entry are one above the type looked up here: 280 gives 27
    // and 380 gives 37.
    auto* scope = dynamic_cast<FX_ScopePanl*> (content.findUnit (37));
    auto* comp = dynamic_cast<FX_CompPnl*> (content.findUnit (27));
    ASSERT_NE (scope, nullptr);
    ASSERT_NE (comp, nullptr);
    scope->setSize (300, 320);

    juce::AudioBuffer<float> buffer (p.getTotalNumInputChannels(), blockSize);
    juce::MidiBuffer midi;
    int phase = 0;
    // The phase runs on across blocks and calls, so the 96-sample period (500 Hz at 48 kHz) has no
    // jumps.
    const auto play = [&] (int blocks, float left, float right)
    {
        for (int b = 0; b < blocks; ++b)
        {
            // processBlock works in place, so the last output must be wiped before new input is
            // written.
            buffer.clear();
            for (int i = 0; i < blockSize; ++i, ++phase)
            {
                const auto s = std::sin (juce::MathConstants<float>::twoPi * (float) phase / 96.0f);
                buffer.setSample (0, i, left * s);
                if (buffer.getNumChannels() > 1)
                    buffer.setSample (1, i, right * s);
            }
            p.processBlock (buffer, midi);
            scope->trace.drain();
        }
    };

    play (80, 0.5f, 0.0f);
    // At amplitude 0.5 the sine should fill the middle half of the height, from 0.25 to 0.75.
    const auto h2 = (float) (scope->trace.getHeight() - 2);
    auto bounds = scope->trace.getTraceLine().getBounds();
    EXPECT_GT (bounds.getHeight(), 0.4f * h2) << "the left channel's sine";
    EXPECT_GE (bounds.getY(), 0.25f * h2 - 1.0f);
    EXPECT_LE (bounds.getBottom(), 0.75f * h2 + 1.0f);

    scope->sourceRow.getButton (1).triggerClick();
    nqtest::runMessageLoopFor (20);
    EXPECT_EQ (p.fxData.scopeParams.source.get(), 1);
    play (80, 0.5f, 0.0f);
    bounds = scope->trace.getTraceLine().getBounds();
    EXPECT_LT (bounds.getHeight(), 1.0f) << "the silent right channel";

    float levels[DynamicsMeter::capacity];
    EXPECT_GT (p.fxData.compParams.meter.readLevels (levels, DynamicsMeter::capacity), 0);
}
