/*
 * Turns the flanger's knobs, their modulation and the host tempo into unit settings, then lets the
 * unit process the block in place. The settings are taken after the trigger gate has opened and
 * before the unit runs, and the gate closes on the finished audio. reset is also the last audio
 * step of prepare, so a newly prepared engine starts from the same state as a reset one.
 */
#include "engine/effects/NqFlangerEngine.h"

#include "engine/FxModSlot.h"
#include "engine/effects/common/BypassCopy.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/effects/common/SweepSync.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqFlangerEngine::NqFlangerEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqFlangerEngine::~NqFlangerEngine() = default;

float NqFlangerEngine::rateCurve (float x) noexcept
{
    // The power of 300 spreads the slow rates over much of the knob: 0 gives 0.05 Hz, 0.5 about
    // 1.14 Hz and 1 gives 20 Hz.
    return 0.05f + 19.95f * (std::pow (300.0f, x) - 1.0f) / 299.0f;
}

void NqFlangerEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    flanger.prepare (spec);
    reset();
    prepared = true;
}

void NqFlangerEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    flanger.reset();
    // Cleared only at the end of updateParameters, which a block with the power off does not
    // reach.
    firstBlock = true;
}

void NqFlangerEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    // Leaves before the gate opens, so no opened gate is left without its endTriggerGate.
    if (numSamples < 1 || passBypassedContext (context))
        return;

    beginTriggerGate (block, dataHandler->flangerParams.track.get());
    updateParameters (numSamples);
    flanger.process (block);
    endTriggerGate (block);
}

void NqFlangerEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->flangerParams;

    // While the power is off the unit keeps running with its last settings and a mix of 0.
    if (! takePowerSwitch (record.power.get()))
    {
        flanger.setMix (0.0f);
        return;
    }

    flanger.setWaveform (record.mode.get());
    flanger.setHighPassCutoff (record.highPass.get());
    flanger.setInvert (record.invert.get());

    // The rate's modulation moves the free rate twice: scaled into the knob
    // position, then added again.
    const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                           modulationReadIndex, 2, cubicCurve);
    if (record.tempoSync.get())
        flanger.setRate (SweepSync::syncedRate (flanger.getLfo(), *gateData, record, m, 20.0f), true);
    else
    {
        // With the knob at 0.5 and a modulation of 0.1, a is 0.58 and the rate position 0.68. Both
        // sums are clamped, so the curve gets no position above 1.
        const auto a = juce::jlimit (0.0f, 1.0f, record.rate.value.get() + 0.8f * m);
        flanger.setRate (rateCurve (juce::jlimit (knobLow, 1.0f, m + a)), false);
    }

    const auto delay = readModulatedKnob (record.delay, numSamples, knobLow, 1.0f, quarticCurve);
    // A curve value of 1 gives 6 ms and 0 gives 0.1 ms, which the limit lifts to 1 ms. Curve
    // values below about 0.15 therefore all give the same 1 ms.
    flanger.setDelay (juce::jlimit (1.0f, 100.0f, 5.9f * expCurve20 (delay) + 0.1f));
    flanger.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    flanger.setFeedback (readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve));
    flanger.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    flanger.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    firstBlock = false;
}
