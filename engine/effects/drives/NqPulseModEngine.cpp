/*
 * Feeds one block at a time through the pulse unit and its tone stages, in place. A parameter
 * update turns knob readings into targets for the pulse unit, filters, output gain and wet mix;
 * the audio step runs the pulse first, then the filters, which are handed the gain ramp. Preparing
 * ends in a reset, which marks the next powered update as the first.
 */
#include "engine/effects/drives/NqPulseModEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

NqPulseModEngine::NqPulseModEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                    GateCtrlSeqData& gateDataToUse)
    : NqDriveEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqPulseModEngine::~NqPulseModEngine() = default;

void NqPulseModEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    filters.prepare (spec.sampleRate);
    pulse.prepare (spec);
    // Must follow the preparation of the pulse unit, so that the latency passed on is that of its
    // prepared state.
    prepareFrame (pulse.getLatency());
    outputGain.reset (rampStepCount (rampSeconds, spec.sampleRate));
    reset();
    prepared = true;
}

void NqPulseModEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    outputGain.setCurrentAndTargetValue (outputGain.getTargetValue());
    pulse.reset();
    filters.reset();
    resetFrame();
    firstBlock = true;
}

int NqPulseModEngine::getTrack() const noexcept
{
    return dataHandler->pulseModParams.track.get();
}

void NqPulseModEngine::processUnit (juce::dsp::AudioBlock<float>& part) noexcept
{
    pulse.process (juce::dsp::ProcessContextReplacing<float> (part));
    filters.process (part, &outputGain);
}

void NqPulseModEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->pulseModParams;

    // When the switch reads off, the knobs are not read and firstBlock stays set, so the first
    // powered block still counts as the first.
    if (! takePowerSwitch (record.power.get()))
    {
        mixer.setWetMixProportion (0.0f);
        return;
    }

    filters.update (record.highPass.get(), record.lowPass.get(), firstBlock);
    pulse.setMode (record.mode.get());

    constexpr float low = 1.0e-6f, high = 0.9999999f;
    pulse.setPulseWidth (readModulatedKnob (record.pulseWidth, numSamples, low, high));
    pulse.setTrain (readModulatedKnob (record.train, numSamples, low, high));
    pulse.setAmp (readModulatedKnob (record.amp, numSamples, low, high));

    const auto gain = readModulatedKnob (record.gain, numSamples, 1.0e-8f, 1.0f);
    // Knob 0.5 gives 24 * 0.5 - 12 = 0 dB, a gain of 1; the ends give -12 and +12 dB.
    outputGain.setTargetValue (juce::Decibels::decibelsToGain (24.0f * gain - 12.0f));

    setWetFromKnob (readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f));
    firstBlock = false;
}
