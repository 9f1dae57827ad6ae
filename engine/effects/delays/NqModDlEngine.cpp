/*
 * Runs a delay whose read position swings with a sine sweep. process sets the LFO's rate, stereo
 * offset and depth target once per block, then the pre-stage renders the sweep through the depth
 * ramp. The loop stage's delayFor adds that sweep to the base's smoothed delay for every sample.
 * prepare must come first, since it converts the sweep width and the shortest delay into samples.
 */
#include "engine/effects/delays/NqModDlEngine.h"

#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0;
    constexpr int cubicCurve = 1;
    constexpr float knobLow = 1.0e-5f;
    constexpr double depthRampSeconds = 0.05;
} // namespace

NqModDlEngine::NqModDlEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                              GateCtrlSeqData& gateDataToUse)
    : NqDlEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    timeLimitSeconds = 1.0f;
    limitRightTime = false;
    useSweepDelayGlides();
    loop.sweep = &sweep;
}

NqModDlEngine::~NqModDlEngine() = default;

// The exponential curve leaves much of the travel to slow rates: the middle position gives about
// 1.14 Hz.
float NqModDlEngine::rateForKnob (float x) noexcept
{
    return (std::pow (300.0f, x) - 1.0f) / 299.0f * 19.95f + 0.05f;
}

void NqModDlEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    sweep.prepare (spec);
    depthRamp.reset (spec.sampleRate, depthRampSeconds);

    // The right time reaches 4/3 of the one-second limit, plus the sweep.
    prepareDelay (spec, timeLimitSeconds * 4.0 / 3.0 + 2.0 * sweepWidthMs / 1000.0);
    // At 48 kHz the width is 312 samples and the shortest delay 48.
    loop.widthSamples = sweepWidthMs * static_cast<float> (spec.sampleRate / 1000.0);
    loop.shortest = static_cast<float> (spec.sampleRate / 1000.0);
    reset();
    prepared = true;
}

void NqModDlEngine::reset() noexcept
{
    clearState();
    NqFxEngineBase::reset();
    sweep.reset();
    // Starts at the full target depth instead of fading the sweep in from an old value.
    depthRamp.setCurrentAndTargetValue (depthRamp.getTargetValue());
    firstBlock = true;
}

// Twice the width is a generous bound: at 48 kHz it adds 624 samples, while the deepest sweep, at
// depth 0.99, needs about 466.
double NqModDlEngine::longestReadSamples() const noexcept
{
    // The sweep reads up to time + 6.5 ms x (1 + depth / 2).
    return NqDlEngineBase::longestReadSamples() + 2.0 * static_cast<double> (loop.widthSamples);
}

void NqModDlEngine::updateSweep (const ModDlParams& record, int numSamples) noexcept
{
    rateHz = rateForKnob (readModulatedKnob (record.rate, numSamples, knobLow, 1.0f, cubicCurve));
    // Depth stays within about 0.01 .. 0.99, so the sweep never stops entirely. The ramp gets half
    // of it: a reading of 0.5 gives depth 0.5 and a swing of 6.5 ms x 0.25 = 1.625 ms either way.
    depth = 0.98f * readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve) + 0.01f;
    sweep.lfo.setRate (rateHz);
    sweep.lfo.setStereoOffset (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    depthRamp.setTargetValue (0.5f * depth);
}

void NqModDlEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& record = dataHandler->modDlParams;
    const auto& block = context.getOutputBlock();
    // An empty block leaves the LFO settings and the depth target as they were.
    if (block.getNumSamples() == 0)
        return;

    updateSweep (record, static_cast<int> (block.getNumSamples()));
    runDelayBlock (
        block, record,
        [this] (const juce::dsp::AudioBlock<float>& chunk) noexcept
        { sweep.render (static_cast<int> (chunk.getNumSamples()), [this] { return depthRamp.getNextValue(); }); },
        loop);
}
