/*
 * Each block, process turns the unit's record into settings and then renders the chorus in place,
 * between the opening and closing of the base class's trigger gate. Settings have to be written
 * before the render, since the unit plays the block with whatever it was given last. The
 * firstBlock flag ties the steps together: reset raises it and a powered update lowers it.
 */
#include "engine/effects/NqTriChorusEngine.h"

#include "engine/effects/common/BypassCopy.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqTriChorusEngine::NqTriChorusEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                      GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqTriChorusEngine::~NqTriChorusEngine() = default;

float NqTriChorusEngine::rateCurve (float x) noexcept
{
    // x = 0 gives 0.1 Hz, x = 0.5 gives 0.1 + 6.9 * 7 / 63 = 0.87 Hz and x = 1 gives 7 Hz.
    return 0.1f + 6.9f * (std::pow (64.0f, x) - 1.0f) / 63.0f;
}

void NqTriChorusEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    triChorus.prepare (spec);
    reset();
    prepared = true;
}

void NqTriChorusEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    triChorus.reset();
    firstBlock = true;
}

void NqTriChorusEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    // Leaving before the gate opens keeps beginTriggerGate and endTriggerGate paired.
    if (numSamples < 1 || passBypassedContext (context))
        return;

    beginTriggerGate (block, dataHandler->triChorusParams.track.get());
    updateParameters (numSamples);
    triChorus.process (block);
    endTriggerGate (block);
}

void NqTriChorusEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->triChorusParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // Only the mix changes; process still runs the unit with its last rates, depths and
        // cutoffs.
        triChorus.setMix (0.0f);
        return;
    }

    triChorus.setHighPassCutoff (record.highPass.get());
    triChorus.setLowPassCutoff (record.lowPass.get());
    triChorus.setRate (rateCurve (readModulatedKnob (record.rate, numSamples, knobLow, 0.999999f, cubicCurve)));
    triChorus.setDepths (readModulatedKnob (record.leftDepth, numSamples, knobLow, 1.0f, sCurve),
                         readModulatedKnob (record.rightDepth, numSamples, knobLow, 1.0f, sCurve),
                         readModulatedKnob (record.centreDepth, numSamples, knobLow, 1.0f, sCurve));
    triChorus.setStereo (readModulatedKnob (record.stereo, numSamples, 0.0f, 1.0f, sCurve));
    triChorus.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    // Lowered last, so the flag still stands while the knobs above are read.
    firstBlock = false;
}
