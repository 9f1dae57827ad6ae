/*
 * Wraps a wet stage in the work the reverb engines share. For each chunk, beginReverbChunk
 * analyses the input for ducking, opens the gate and reads the knobs; the derived engine's stage
 * then runs, and endReverbChunk ducks and mixes its result. duckingOn links the two halves, and
 * firstBlock forces the tone filters to be set after a reset.
 */
#include "engine/effects/reverbs/NqReverbEngineBase.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr float knobLow = 1.0e-5f;
    constexpr float knobHigh = 0.999999f;
    constexpr double toneRampSeconds = 0.0004; // counted in blocks: the ramps advance once per block
    constexpr double mixRampSeconds = 0.05;
} // namespace

NqReverbEngineBase::NqReverbEngineBase (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                        GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    mixer.setRampLength (mixRampSeconds);
    mixer.update();
}

NqReverbEngineBase::~NqReverbEngineBase() = default;

void NqReverbEngineBase::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

// The power curve gives fine control at the dry end: 0.5 maps to about 0.23. The result stays
// strictly between 0 and 1.
float NqReverbEngineBase::wetProportionForKnob (float knob) noexcept
{
    const auto x = std::isfinite (knob) ? juce::jlimit (1.0e-6f, 0.9999999f, knob) : 1.0e-6f;
    const auto w = std::pow (x, 2.1f);
    return w < 1.0e-7f ? 1.0e-7f : std::min (w, 0.9999999f);
}

// base must be positive and not 1, which would divide by zero. With base 300 and 0.05 to 5 Hz, a
// knob at 0.5 gives about 0.32 Hz.
float NqReverbEngineBase::exponentialKnob (float knob, float base, float low, float high) noexcept
{
    const auto x = std::isfinite (knob) ? juce::jlimit (0.0f, 1.0f, knob) : 0.0f;
    return (std::exp (x * std::log (base)) - 1.0f) / (base - 1.0f) * (high - low) + low;
}

void NqReverbEngineBase::prepareReverb (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    // Keeps the ceiling below Nyquist: 20 kHz at 44.1 kHz, but 15840 Hz at 32 kHz.
    lowPassHigh = static_cast<float> (std::min (0.495 * spec.sampleRate, static_cast<double> (lowPassHighHz)));
    core.prepare (spec);
    mixer.prepare (spec);
    ducker.prepare (spec);
    core.setGainRampSeconds (rampSeconds);
}

void NqReverbEngineBase::resetReverb() noexcept
{
    NqFxEngineBase::reset();

    const auto steps = rampStepCount (toneRampSeconds, spec.sampleRate);
    for (auto* ramp : { &highPassRamp, &lowPassRamp })
    {
        ramp->reset (steps);
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    }

    core.reset();
    mixer.reset();
    ducker.reset();
    duckerActive = false;
    // Cleared only by a chunk that runs with the unit on, so a reset while it is off still sets
    // the filters at the next power-on.
    firstBlock = true;
}

bool NqReverbEngineBase::beginReverbChunk (const juce::dsp::AudioBlock<float>& block,
                                           const ReverbParamsBase& record) noexcept
{
    // The power switch comes first, so that a power-on reset (which empties
    // the ducker's gain curve) never follows this block's ducker analysis.
    const auto on = takePowerSwitch (record.power.get());

    // The ducker listens to the input as it arrives, before the gate.
    duckingOn = record.duckAmount.get() > 0.0f;
    if (duckingOn)
    {
        ducker.setAmount (record.duckAmount.get());
        ducker.setRelease (record.duckRelease.get());
        ducker.computeGain (block);
    }

    beginTriggerGate (block, record.track.get());

    // While off, no knobs are read and the wet share heads for zero, but runReverbBlock still runs
    // the wet stage.
    if (! on)
    {
        mixer.setWetMixProportion (0.0f);
        mixer.update();
        return false;
    }

    updateReverbParameters (record, static_cast<int> (block.getNumSamples()));
    return true;
}

void NqReverbEngineBase::endReverbChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Ducking comes before the mix, so it lowers the wet signal and leaves the dry one alone.
    if (duckingOn)
    {
        ducker.applyGain (block);
        duckerActive = true;
    }
    else if (duckerActive)
    {
        // Runs once, in the first chunk after ducking is turned off, so that no old gain curve is
        // left for the next use.
        ducker.reset();
        duckerActive = false;
    }

    mixer.mixWetSamples (block);
    endTriggerGate (block);
}

void NqReverbEngineBase::updateReverbParameters (const ReverbParamsBase& record, int numSamples) noexcept
{
    core.diffuser.setPreDelay (readModulatedKnob (record.preDelay, numSamples, knobLow, knobHigh));
    core.tank.setDamping (readModulatedKnob (record.hiDamp, numSamples, knobLow, knobHigh));
    core.tank.setDecay (readModulatedKnob (record.decay, numSamples, knobLow, knobHigh));

    highPassRamp.setTargetValue (readModulatedKnob (record.highPass, numSamples, knobLow, knobHigh));
    lowPassRamp.setTargetValue (readModulatedKnob (record.lowPass, numSamples, knobLow, knobHigh));
    updateToneFilters();

    // The knob spans -12 to +12 dB, with 0 dB at 0.5.
    core.setOutputGainDecibels (24.0f * readModulatedKnob (record.gain, numSamples, 0.0f, 1.0f) - 12.0f);

    mixer.setWetMixProportion (
        wetOfMixKnob (wetProportionForKnob, readModulatedKnob (record.mix, numSamples, 1.0e-6f, 0.9999999f)));
    mixer.update();
}

void NqReverbEngineBase::updateToneFilters() noexcept
{
    // Logarithmic sweeps: 20 .. 1300 Hz and 300 Hz .. the low-pass ceiling.
    if (highPassRamp.isSmoothing() || firstBlock)
    {
        // isSmoothing is tested before this step, so the block that lands on the target still
        // updates the filter. Halfway gives the geometric mean, about 161 Hz.
        const auto p = highPassRamp.getNextValue();
        const auto hz = std::exp (std::log (highPassLowHz) + p * (std::log (highPassHighHz) - std::log (highPassLowHz)));
        core.setHighPassCutoff (std::max (highPassLowHz, hz));
    }

    if (lowPassRamp.isSmoothing() || firstBlock)
    {
        const auto p = lowPassRamp.getNextValue();
        // At p = 0.5 with the 20 kHz ceiling this gives about 2449 Hz.
        const auto hz = std::exp (std::log (lowPassLowHz) + p * (std::log (lowPassHigh) - std::log (lowPassLowHz)));
        core.setLowPassCutoff (std::max (20.0f, hz));
    }
}
