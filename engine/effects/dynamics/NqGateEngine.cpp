/*
 * Drives a noise gate from its record and reports level and gain reduction to a meter. In each
 * non-empty block, process() starts the power gate, updates the settings, gates the audio in place
 * and ends the gate before it publishes readings. Threshold and depth pass through per-block
 * ramps, while attack and release go to the unit directly.
 */
#include "engine/effects/dynamics/NqGateEngine.h"

#include "model/FxDataHandler.h"

namespace
{
    constexpr int cubicCurve = 1;
} // namespace

NqGateEngine::NqGateEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqGateEngine::~NqGateEngine() = default;

void NqGateEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    // The reduction is published about every 70 ms, counted in samples: 3360 at 48 kHz. The
    // minimum of 1 keeps the period positive.
    meterPeriod = std::max (1, (int) (0.07 * spec.sampleRate));
    gate.prepare (spec);
    reset();
    prepared = true;
}

void NqGateEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    const auto steps = (int) std::floor (0.0008 * spec.sampleRate);
    for (auto* ramp : { &thresholdRamp, &depthRamp })
    {
        ramp->reset (steps);
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    }
    // This puts the unit's threshold back to a gain of 1; the next updateParameters() sets the
    // real one before any audio is gated.
    gate.reset();
    firstBlock = true;
}

void NqGateEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->gateParams;

    const auto t = readModulatedKnob (record.threshold, numSamples, 1.0e-5f, 0.999999f, cubicCurve);
    // The record's ratio field is what the unit receives as its depth knob.
    const auto d = readModulatedKnob (record.ratio, numSamples, 1.0e-5f, 0.999999f, cubicCurve);
    if (t != thresholdRamp.getTargetValue())
        thresholdRamp.setTargetValue (t);
    if (d != depthRamp.getTargetValue())
        depthRamp.setTargetValue (d);
    if (firstBlock)
    {
        // A loaded setting applies from the first block instead of gliding in from the start values.
        thresholdRamp.setCurrentAndTargetValue (t);
        depthRamp.setCurrentAndTargetValue (d);
        firstBlock = false;
    }

    // One step per block.
    const auto depth = depthRamp.getNextValue();
    const auto threshold = thresholdRamp.getNextValue();
    // Attack and release are neither modulated nor ramped, just clamped to the knob range.
    gate.setParameters (threshold, depth, juce::jlimit (0.0f, 1.0f, record.attack.get()),
                        juce::jlimit (0.0f, 1.0f, record.release.get()));
}

void NqGateEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    if (numSamples < 1)
        return;

    auto& record = dataHandler->gateParams;
    beginPowerGate (block, record.track.get(), record.power.get());
    updateParameters (numSamples);
    gate.process (context);
    endTriggerGate (block);

    record.meter.pushLevel (gate.getDetectorMaximum());
    meterCountdown -= numSamples;
    if (meterCountdown <= 0)
    {
        // Adding the period keeps the overshoot, so reports stay on schedule: a countdown of 100
        // after 512 samples is -412 and restarts at 2948 for a period of 3360. If a block
        // overshoots by more than a period, the minimum of 1 makes the next block report again
        // instead of building up a debt.
        meterCountdown = std::max (meterCountdown + meterPeriod, 1);
        record.meter.setReduction (1.0f - gate.getMeterGain());
    }
}
