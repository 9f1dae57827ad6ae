#include "engine/effects/modulation/NqChorusEngine.h"
#include "gui/widgets/NqModulatableKnob.h"
#include "support/ProcessorRackRig.h"

#include "gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    const NqChorusEngine* chorusOf (NQVantorAudioProcessor& p)
    {
        auto& handler = p.getMainEngine().getFxEngineHandler();
        for (int i = 0; i < handler.getNumEngines(); ++i)
            if (auto* chorus = dynamic_cast<const NqChorusEngine*> (handler.getEngine (i)))
                return chorus;
        return nullptr;
    }

    // The chorus depth the engine used in each of a run of blocks.
    std::vector<float> depthsOver (NQVantorAudioProcessor& p, int numBlocks)
    {
        juce::AudioBuffer<float> buffer (3, blockSize);
        juce::MidiBuffer midi;
        std::vector<float> depths;
        for (int b = 0; b < numBlocks; ++b)
        {
            buffer.clear();
            p.processBlock (buffer, midi);
            if (auto* chorus = chorusOf (p))
                depths.push_back (chorus->getUnit().depth);
        }
        return depths;
    }

    float spread (const std::vector<float>& values)
    {
        const auto [low, high] = std::minmax_element (values.begin(), values.end());
        return values.empty() ? 0.0f : *high - *low;
    }
} // namespace

// An LFO dropped on a chorus knob's slot from the editor side moves the
// value the chorus engine works with on the audio side; clearing the slot
// stops it again.
TEST (ModulationAssignment, ADroppedLfoModulatesTheChorusDepthInTheEngine)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    p.modMainTree.setProperty ("M_Z0_b0", "MOD:10", nullptr);
    ASSERT_TRUE (nqtest::prepareRackProcessor (p, "FX:10 80", rate, blockSize));
    ASSERT_TRUE (nqtest::runMessageLoopUntil (
        [&] {
            depthsOver (p, 1);
            return chorusOf (p) != nullptr && p.getMainEngine().getModEngineHandler().getNumEngines() == 1;
        },
        3000));

    juce::ValueTree unit ("F_C0_");
    p.fxMainTree.appendChild (unit, nullptr);
    NqModulatableKnob depthKnob;
    rig.host (depthKnob, { 10, 10, 60, 80 });
    depthKnob.bindToTree (unit, p.propertyBinder, "F_C0_e", 0.5f, { 0.0, 1.0 }, {});
    depthKnob.slots[0].connectToEditorValues();

    const auto still = depthsOver (p, 100);
    EXPECT_LT (spread (still), 1.0e-6f) << "nothing modulates the depth yet";

    depthKnob.slots[0].itemDropped ({ juce::var ("LFO1"), nullptr, {} });
    depthKnob.slots[0].setAmount (1.0);
    EXPECT_EQ ((int) unit["F_C0_e1"], 1);
    EXPECT_EQ ((double) unit["F_C0_e2"], 1.0);

    // Give the processor's timers a turn: the active-source check must keep
    // the assignment, since the LFO is in the rack.
    nqtest::runMessageLoopFor (300);
    EXPECT_EQ (depthKnob.slots[0].getSourceRow(), 1);

    const auto moving = depthsOver (p, 400);
    EXPECT_GT (spread (moving), 0.05f) << "the LFO moves the depth the chorus uses";

    depthKnob.setValueAndClearModulation (0.5f);
    depthsOver (p, 2);
    EXPECT_LT (spread (depthsOver (p, 100)), 1.0e-6f);
}
