/*
 * Sets an input gain and a look-ahead limiter from the record and runs them in that order, so more
 * input gain pushes the signal further into the threshold. Threshold and release glide one step
 * per block, while the gain has its own 10 ms ramp. A flag marks the first block after a reset, on
 * which all three jump to their settings and the limiter settles.
 */
#include "engine/effects/dynamics/NqLimiterEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr double knobRampSeconds = 0.0008; // in blocks
} // namespace

NqLimiterEngine::NqLimiterEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    inputGain.setRampDurationSeconds (0.01);
}

NqLimiterEngine::~NqLimiterEngine() = default;

float NqLimiterEngine::releaseSeconds (float position) noexcept
{
    // The middle position gives (16 - 1) / 255 x 3000.9 + 0.1, about 177 ms, so the lower half of
    // the knob covers the short times finely.
    return ((std::pow (256.0f, position) - 1.0f) / 255.0f * 3000.9f + 0.1f) * 0.001f;
}

void NqLimiterEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    inputGain.prepare (spec);
    limiter.prepare (spec);
    // This must follow limiter.prepare(), which sets the rate, and precede getLookAhead() below,
    // or the dry copy would be delayed by the wrong amount. At 48 kHz both get 96 samples.
    limiter.setAttack (lookAheadSeconds);
    gateCopy.delay.prepare ((int) spec.numChannels, NqLimiter::ringSize);
    gateCopy.delay.setDelay (limiter.getLookAhead());
    const auto steps = rampStepCount (knobRampSeconds, spec.sampleRate);
    thresholdRamp.setLength (steps);
    releaseRamp.setLength (steps);
    reset();
    prepared = true;
}

void NqLimiterEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    thresholdRamp.snap();
    releaseRamp.snap();
    inputGain.reset();
    gateCopy.clear();
    firstBlock = true;
    // The threshold is set before limiter.reset() because settling copies it into the envelope and
    // the held peak.
    limiter.setThreshold (thresholdRamp.current * 6.0f - 6.0f);
    limiter.reset();
}

void NqLimiterEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = (int) block.getNumSamples();
    if (n == 0 || context.isBypassed)
        return;

    const auto& record = dataHandler->limiterParams;
    // The gate copy is fed here, while the block still holds the input that the gain and limiter
    // later overwrite.
    gateCopy.follow (beginPowerGate (block, record.track.get(), record.power.get()), gateDryBlock, block);

    thresholdRamp.setTarget (readModulatedKnob (record.threshold, n, 0.00001f, 0.999999f));
    releaseRamp.setTarget (readModulatedKnob (record.release, n, 0.00001f, 0.999999f));
    inputGain.setGainDecibels (readModulatedKnob (record.inGain, n, 0.0f, 1.0f) * 24.0f - 12.0f);
    if (firstBlock)
    {
        thresholdRamp.snap();
        releaseRamp.snap();
        // Resetting the gain after its target is set makes it start at that target instead of
        // ramping towards it.
        inputGain.reset();
    }
    limiter.setThreshold (thresholdRamp.step() * 6.0f - 6.0f);
    limiter.setRelease (releaseSeconds (releaseRamp.step()));

    // A fresh or reset unit starts settled at its own threshold, not at the
    // one it was built or last reset with: from there the envelope would
    // release over the release time and pull quiet input down meanwhile.
    if (firstBlock)
        limiter.settle();
    // Cleared after settle(), since the flag is tested twice in this block.
    firstBlock = false;

    inputGain.process (context);
    limiter.process (block);
    endTriggerGate (block);
}
