/*
 * Shapes each part of a block in place: drive gain first, then the clip curve, then the filters,
 * which also get the output gain ramp. The base class calls updateParameters once per block before
 * it hands over the parts, so a block's parts share one set of targets. The two gains glide to
 * those targets, and reset jumps them there. The prepare call has to come first, since it sets the
 * ramp lengths and the latency used for the dry path.
 */
#include "engine/effects/drives/NqClipperEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

NqClipperEngine::NqClipperEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqDriveEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqClipperEngine::~NqClipperEngine() = default;

void NqClipperEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // Stored before anything else because prepareFrame reads spec to prepare the mixer and size
    // the dry buffer.
    spec = newSpec;
    updateSmoothingLengths();
    filters.prepare (spec.sampleRate);
    clip.prepare (spec);
    // The latency is read after clip.prepare, so that it belongs to the new settings.
    prepareFrame (clip.getLatency());

    const auto steps = rampStepCount (rampSeconds, spec.sampleRate);
    inputGain.reset (steps);
    outputGain.reset (steps);

    reset();
    prepared = true;
}

void NqClipperEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    inputGain.setCurrentAndTargetValue (inputGain.getTargetValue());
    outputGain.setCurrentAndTargetValue (outputGain.getTargetValue());
    clip.reset();
    filters.reset();
    resetFrame();
    firstBlock = true;
}

int NqClipperEngine::getTrack() const noexcept
{
    return dataHandler->clipperParams.track.get();
}

void NqClipperEngine::processUnit (juce::dsp::AudioBlock<float>& part) noexcept
{
    applyInputGain (part);
    clip.process (juce::dsp::ProcessContextReplacing<float> (part));
    filters.process (part, &outputGain);
}

void NqClipperEngine::applyInputGain (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (inputGain.isSmoothing())
    {
        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            // One ramp step per sample frame, shared by the channels; stepping inside the channel
            // loop would give them different gains and shorten the glide.
            const auto g = inputGain.getNextValue();
            for (size_t c = 0; c < block.getNumChannels(); ++c)
                block.getChannelPointer (c)[i] *= g;
        }
    }
    else if (inputGain.getTargetValue() != 1.0f)
    {
        block.multiplyBy (inputGain.getTargetValue());
    }
}

void NqClipperEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->clipperParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // This early return leaves firstBlock as it was, so an engine reset while off still passes
        // true to the filters on its first powered block.
        mixer.setWetMixProportion (0.0f);
        return;
    }

    filters.update (record.highPass.get(), record.lowPass.get(), firstBlock);
    clip.mode = juce::jlimit (0, NqClip::numModes - 1, record.mode.get());

    const auto drive = readModulatedKnob (record.drive, numSamples, 1.0e-8f, 1.0f);
    // Drive 0.5 gives 6 dB, a factor of about 2; drive 0 gives 0 dB, which is a factor of 1.
    inputGain.setTargetValue (juce::Decibels::decibelsToGain (12.0f * drive));

    const auto gain = readModulatedKnob (record.gain, numSamples, 1.0e-8f, 1.0f);
    outputGain.setTargetValue (juce::Decibels::decibelsToGain (24.0f * gain - 12.0f));

    setWetFromKnob (readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f));
    firstBlock = false;
}
