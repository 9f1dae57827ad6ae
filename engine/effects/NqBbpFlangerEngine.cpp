/*
 * Plays one block of audio through the band-pass flanger: the trigger gate opens on the block, the
 * settings record is read into the unit, the unit processes in place and the gate closes. The
 * knobs are read once per block, before the unit runs, so a change made during a block is heard
 * from the next one. prepare has to come before process, because it gives the unit its sample rate
 * and clears its state.
 */
#include "engine/effects/NqBbpFlangerEngine.h"

#include "engine/FxModSlot.h"
#include "engine/effects/common/BypassCopy.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/effects/common/SweepSync.h"
#include "model/FxDataHandler.h"

using namespace ModFxKnobs;

NqBbpFlangerEngine::NqBbpFlangerEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                        GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqBbpFlangerEngine::~NqBbpFlangerEngine() = default;

float NqBbpFlangerEngine::rateCurve (float x) noexcept
{
    // With the curve at 0 this gives 0.05 / 3, about 0.017 Hz; with the curve at 1 it gives 10 /
    // 3, about 3.33 Hz.
    return (0.05f + 9.95f * expCurve20 (x)) / 3.0f;
}

void NqBbpFlangerEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    flanger.prepare (spec);
    reset();
    prepared = true;
}

void NqBbpFlangerEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    flanger.reset();
    // Stays set until updateParameters has run to its end, so blocks with the power off do not use
    // it up.
    firstBlock = true;
}

void NqBbpFlangerEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    // Both returns come before the gate opens, which keeps beginTriggerGate and endTriggerGate
    // paired.
    if (numSamples < 1 || passBypassedContext (context))
        return;

    beginTriggerGate (block, dataHandler->bbpFlangerParams.track.get());
    updateParameters (numSamples);
    flanger.process (block);
    endTriggerGate (block);
}

void NqBbpFlangerEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->bbpFlangerParams;

    // With the power off only the mix changes. The other settings keep their last values, and the
    // unit still processes the block.
    if (! takePowerSwitch (record.power.get()))
    {
        flanger.setMix (0.0f);
        return;
    }

    flanger.setDirection (record.mode.get());
    flanger.setHighPassCutoff (record.highPass.get());
    flanger.setInvert (record.invert.get());

    if (record.tempoSync.get())
    {
        // The note-length rate is used undivided.
        const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                               modulationReadIndex, 2, cubicCurve);
        flanger.setRate (SweepSync::syncedRate (flanger.getLfo(), *gateData, record, m, 20.0f), true);
    }
    else
        flanger.setRate (rateCurve (readModulatedKnob (record.rate, numSamples, knobLow, 1.0f, cubicCurve)), false);

    flanger.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    flanger.setFeedback (readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve));
    flanger.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    flanger.setGain (readModulatedKnob (record.gain, numSamples, knobLow, 1.0f, sCurve));
    flanger.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    firstBlock = false;
}
