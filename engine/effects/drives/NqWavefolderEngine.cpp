/*
 * Feeds one block at a time through the wavefolder, then through the filters, which also receive
 * the output gain ramp. A parameter update sets the targets these stages use and the wet share of
 * the mix, and writes the fold knob back to the record for display. A reset clears the stages and
 * marks the next powered update as the first.
 */
#include "engine/effects/drives/NqWavefolderEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

NqWavefolderEngine::NqWavefolderEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                        GateCtrlSeqData& gateDataToUse)
    : NqDriveEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqWavefolderEngine::~NqWavefolderEngine() = default;

void NqWavefolderEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    filters.prepare (spec.sampleRate);
    folder.prepare (spec);
    // The folder is prepared before its latency is read, so the frame is set up with the value of
    // the prepared oversampler.
    prepareFrame (folder.getLatency());
    outputGain.reset (rampStepCount (rampSeconds, spec.sampleRate));
    reset();
    prepared = true;
}

void NqWavefolderEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    outputGain.setCurrentAndTargetValue (outputGain.getTargetValue());
    folder.reset();
    filters.reset();
    resetFrame();
    firstBlock = true;
}

int NqWavefolderEngine::getTrack() const noexcept
{
    return dataHandler->wavefolderParams.track.get();
}

void NqWavefolderEngine::processUnit (juce::dsp::AudioBlock<float>& part) noexcept
{
    folder.process (juce::dsp::ProcessContextReplacing<float> (part));
    filters.process (part, &outputGain);
}

void NqWavefolderEngine::updateParameters (int numSamples) noexcept
{
    auto& record = dataHandler->wavefolderParams;

    // Leaving here skips the knobs, so foldDisplay keeps its last value and firstBlock stays set
    // until a powered block arrives.
    if (! takePowerSwitch (record.power.get()))
    {
        mixer.setWetMixProportion (0.0f);
        return;
    }

    filters.update (record.highPass.get(), record.lowPass.get(), firstBlock);

    // Read once and used for both the folder and the display, so the two cannot differ within a
    // block.
    const auto fold = readModulatedKnob (record.drive, numSamples, 1.0e-6f, 0.9999999f);
    folder.setFold (fold);
    record.foldDisplay = fold;

    const auto gain = readModulatedKnob (record.gain, numSamples, 1.0e-8f, 1.0f);
    // The knob is linear in decibels: 0.75 gives 24 * 0.75 - 12 = 6 dB, a gain of about 2.
    outputGain.setTargetValue (juce::Decibels::decibelsToGain (24.0f * gain - 12.0f));

    setWetFromKnob (readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f));
    firstBlock = false;
}
