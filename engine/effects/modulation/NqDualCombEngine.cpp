/*
 * Feeds the knob values of the dual comb record to the comb once per block and runs it in place
 * between the opening and closing of the trigger gate. The comb gets knob positions rather than
 * times in milliseconds, so the conversion is its own work. reset places the delay times at once,
 * while the per-block path uses setTimes.
 */
#include "engine/effects/modulation/NqDualCombEngine.h"

#include "model/FxDataHandler.h"

namespace
{
    constexpr float knobLow = 1.0e-5f;
    constexpr int sCurve = 0;
    constexpr int exponentialCurve = 6; // (256^x - 1) / 255: fine control of short delays
} // namespace

NqDualCombEngine::NqDualCombEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                    GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqDualCombEngine::~NqDualCombEngine() = default;

void NqDualCombEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    comb.prepare (spec);
    // Runs after comb.prepare because reset also sets the delay times, which should land on a comb
    // already prepared with the new spec.
    reset();
    prepared = true;
}

void NqDualCombEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    comb.reset();

    // The lines start at the set delays instead of gliding up from 0.
    const auto& record = dataHandler->dualCombParams;
    // Takes the stored knob values without modulation, held to the same 1e-5 .. 1 range as in
    // updateParameters, so a knob at 0 is passed as 1e-5.
    comb.setTimesImmediate (juce::jlimit (knobLow, 1.0f, record.delayA.value.get()), record.longA.get(),
                            juce::jlimit (knobLow, 1.0f, record.delayB.value.get()), record.longB.get());
}

void NqDualCombEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->dualCombParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // Delay times, feedback, tone and gain keep their last values while the unit is off;
        // process still runs the comb afterwards.
        comb.setMix (0.0f);
        return;
    }

    comb.setTimes (readModulatedKnob (record.delayA, numSamples, knobLow, 1.0f, exponentialCurve), record.longA.get(),
                   readModulatedKnob (record.delayB, numSamples, knobLow, 1.0f, exponentialCurve), record.longB.get());
    comb.setFeedback (readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve),
                      record.crossFeedback.get());
    comb.setTone (readModulatedKnob (record.tone, numSamples, knobLow, 1.0f, sCurve));
    comb.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    comb.setOutputGain (readModulatedKnob (record.gain, numSamples, knobLow, 1.0f, sCurve));
}

void NqDualCombEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    // Leaving before the gate opens keeps its begin and end calls paired.
    if (block.getNumSamples() < 1)
        return;

    beginTriggerGate (block, dataHandler->dualCombParams.track.get());
    updateParameters (static_cast<int> (block.getNumSamples()));
    comb.process (context);
    endTriggerGate (block);
}
