/*
 * Compresses a block in place and blends it with its own dry copy. Settings are read before any
 * audio is touched; then the dry signal is stored, the compressor and makeup gain run, and the mix
 * is made between the opening and closing of the trigger gate. Metering comes last because it
 * reads the peak and gain the compressor left behind for this block.
 */
#include "engine/effects/dynamics/NqCompEngine.h"

#include "model/FxDataHandler.h"

namespace
{
    constexpr int sCurve = 0;
    constexpr int cubicCurve = 1;
} // namespace

NqCompEngine::NqCompEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    mixer.setRampLength (0.05);
    mixer.update();
}

NqCompEngine::~NqCompEngine() = default;

void NqCompEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept { mixer.setDryStore (block); }

float NqCompEngine::autoMakeup (float ratio, float thresholdGain) noexcept
{
    // Written as a negated test so that a threshold of zero, a negative one or NaN returns the
    // upper limit instead of reaching the division.
    if (! (thresholdGain > 0.0f))
        return 100.0f;
    // Ratio 4 with threshold gain 0.1 gives 0.5 * 0.75 / 0.1 = 3.75. Ratio 1 gives 0, which the
    // lower limit raises to 1, so no compression means no makeup.
    return juce::jlimit (1.0f, 100.0f, 0.5f * (1.0f - 1.0f / std::max (ratio, 1.0f)) / thresholdGain);
}

void NqCompEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    // The meter interval in samples: 0.07 s at 48000 Hz is 3360. At least 1 keeps the countdown
    // positive after each reload.
    meterPeriod = std::max (1, (int) (0.07 * spec.sampleRate));
    compressor.prepare (spec);
    makeup.prepare (spec);
    makeup.setRampDurationSeconds (rampSeconds);
    mixer.prepare (spec);
    reset();
    prepared = true;
}

void NqCompEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    compressor.reset();
    makeup.reset();
    mixer.reset();
    firstBlock = true;
}

void NqCompEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->compParams;

    if (! record.power.get())
    {
        // The compressor keeps its settings and state; only the mix goes dry.
        offFlag = true;
        mixer.setWetMixProportion (0.0f);
        mixer.update();
        return;
    }

    compressor.setParameters (readModulatedKnob (record.threshold, numSamples, 1.0e-5f, 0.999999f, cubicCurve),
                              readModulatedKnob (record.ratio, numSamples, 1.0e-5f, 0.999999f, cubicCurve),
                              juce::jlimit (0.0f, 1.0f, record.attack.get()),
                              juce::jlimit (0.0f, 1.0f, record.release.get()));
    // Must come after setParameters, because snapping jumps to the targets set there. A block with
    // the power off returns earlier, so the snap waits for the first powered block.
    if (firstBlock)
        compressor.snapParameters();
    firstBlock = false;

    mixer.setWetMixProportion (readModulatedKnob (record.mix, numSamples, 1.0e-7f, 0.9999999f, sCurve));
    mixer.update();

    // The getters return the values of the running glide, not the knob targets, so the automatic
    // makeup follows the threshold and ratio as they move.
    const auto k = record.autoMakeup.get() ? autoMakeup (compressor.getRatio(), compressor.getThresholdGain()) : 1.0f;
    const auto v = readModulatedKnob (record.outGain, numSamples, 1.0e-8f, 1.0f, sCurve);
    const auto outGain =
        gainOfOutKnob ([] (float knob) { return juce::Decibels::decibelsToGain (24.0f * knob - 12.0f, -100.0f); }, v);
    makeup.setGainLinear (outGain * k);
}

void NqCompEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    if (numSamples < 1)
        return;

    const auto& record = dataHandler->compParams;
    // With the power off the gate is given track 0 in place of the stored one.
    beginTriggerGate (block, record.power.get() ? record.track.get() : 0);
    updateParameters (numSamples);
    // The dry copy has to be taken before the compressor overwrites the block.
    mixer.pushDrySamples (block);
    compressor.process (context);
    makeup.process (context);
    mixer.mixWetSamples (block);
    endTriggerGate (block);
    publishMeters (numSamples);
}

void NqCompEngine::publishMeters (int numSamples) noexcept
{
    auto& meter = dataHandler->compParams.meter;
    meter.pushLevel (compressor.getBlockPeak() * 0.65f);

    meterCountdown -= numSamples;
    if (meterCountdown <= 0)
    {
        // Keeps the overshoot so the interval holds on average: with period 3360 and blocks of
        // 512, a countdown of -224 reloads to 3136. A block longer than the period would leave it
        // negative, so it is raised to 1 and the next block publishes again.
        meterCountdown = std::max (meterCountdown + meterPeriod, 1);
        // The compressor reports a gain factor, so a gain of 0.25 is published as a reduction of
        // 0.75. It covers the latest block, not the whole interval.
        meter.setReduction (1.0f - compressor.getMinimumReduction());
    }
}
