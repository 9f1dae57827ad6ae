/*
 * Runs the phaser on one block at a time, between the opening and the closing of the trigger gate.
 * updateParameters first copies the switches into the unit, then works out the LFO rate from
 * either the tempo or the knob, and last passes on the modulated knobs. The synced rate is
 * computed from the unit's own LFO, so the unit has to be prepared before the first block.
 */
#include "engine/effects/NqPhaserEngine.h"

#include "engine/FxModSlot.h"
#include "engine/effects/common/BypassCopy.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/effects/common/SweepSync.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqPhaserEngine::NqPhaserEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqPhaserEngine::~NqPhaserEngine() = default;

float NqPhaserEngine::rateCurve (float x) noexcept
{
    // The ends are 0.05 Hz and 40 Hz; a position of 0.5 gives about 2.23 Hz, which leaves half of
    // the knob for slow sweeps.
    return 0.05f + 39.95f * (std::pow (300.0f, x) - 1.0f) / 299.0f;
}

void NqPhaserEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    phaser.prepare (spec);
    reset();
    prepared = true;
}

void NqPhaserEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    phaser.reset();
    // Remains true through blocks with the power off, because updateParameters clears it on its
    // last line only.
    firstBlock = true;
}

void NqPhaserEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    // An empty or bypassed block ends here, before the gate or the settings are touched.
    if (numSamples < 1 || passBypassedContext (context))
        return;

    beginTriggerGate (block, dataHandler->phaserParams.track.get());
    updateParameters (numSamples);
    phaser.process (block);
    endTriggerGate (block);
}

void NqPhaserEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->phaserParams;

    // With the power off this sets the mix to 0 and skips the rest, so the LFO rate and the stage
    // count stay as they were.
    if (! takePowerSwitch (record.power.get()))
    {
        phaser.setMix (0.0f);
        return;
    }

    phaser.setWaveform (record.mode.get());
    phaser.setInvert (record.invert.get());
    // The count is even and at least 4 for choices from 0 up: choice 0 gives 4 stages and choice 1
    // gives 6.
    phaser.setStageCount (2 * choice (record.stageChoice.get(), PhaserParams::numStageChoices) + 4);

    // Evaluated ahead of the branch, because the synced and the free rate both use it.
    const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                           modulationReadIndex, 2, cubicCurve);
    if (record.tempoSync.get())
        phaser.setRate (SweepSync::syncedRate (phaser.getLfo(), *gateData, record, m, 40.0f), true);
    else
    {
        // The modulation counts twice: once into the knob position, once on top.
        const auto a = juce::jlimit (0.0f, 1.0f, record.rate.value.get() + m);
        // A knob at 0.4 with a modulation of 0.2 gives a = 0.6 and a position of 0.8. With a
        // modulation of -0.5, a stops at 0 and the sum is held at knobLow.
        phaser.setRate (rateCurve (juce::jlimit (knobLow, 1.0f, m + a)), false);
    }

    phaser.setCentre (readModulatedKnob (record.centre, numSamples, knobLow, 1.0f, quarticCurve));
    phaser.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    phaser.setFeedback (readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve));
    phaser.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    phaser.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    firstBlock = false;
}
