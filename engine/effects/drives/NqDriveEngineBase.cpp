/*
 * Runs a block through the gate, the settings and then, part by part, the dry push, the derived
 * class's unit and the wet mix, closing with the second half of the gate. The mixer, the latency
 * and the part length are shared by these steps. A derived prepare must fill spec before it calls
 * prepareFrame, because the mixer, the dry buffer and the part length are taken from it.
 */
#include "engine/effects/drives/NqDriveEngineBase.h"

#include <cmath>

NqDriveEngineBase::NqDriveEngineBase (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                      GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    mixer.setRampLength (0.05);
    mixer.update();
}

NqDriveEngineBase::~NqDriveEngineBase() = default;

void NqDriveEngineBase::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (n == 0)
        return;

    beginAlignedGate (block, getTrack());
    updateParameters ((int) n);

    // A block longer than the prepared size is split to fit the dry buffer: 1200 samples at a
    // prepared 512 become 512, 512 and 176. The part length is at least 1, so the loop moves on
    // even if the prepared size is 0.
    for (size_t start = 0; start < n; start += partLength())
    {
        auto part = block.getSubBlock (start, std::min (partLength(), n - start));
        // The dry signal must be taken before processUnit, which overwrites the part in place.
        pushAlignedDry (part);
        processUnit (part);
        mixer.mixWetSamples (part);
    }

    endTriggerGate (block);
}

void NqDriveEngineBase::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

float NqDriveEngineBase::wetProportionForKnob (float mix) noexcept
{
    // NaN counts as fully dry. A knob at 0.25 gives 0.25 * 0.5 = 0.125 wet.
    const auto m = juce::jlimit (0.0f, 1.0f, std::isnan (mix) ? 0.0f : mix);
    return juce::jlimit (0.0f, 1.0f, m * std::sqrt (m));
}

void NqDriveEngineBase::prepareFrame (int latencySamples)
{
    mixer.prepare (spec);
    // The clamped value is the one both delays use and getLatencyInSamples reports, so the three
    // agree.
    latency = juce::jlimit (0, WholeSampleDelay::maxDelay, latencySamples);
    gateCopy.delay.setDelay (latency);
    dryDelay.setDelay (latency);
    dryBuffer.setSize ((int) std::max<juce::uint32> (spec.numChannels, 1), (int) partLength(), false, true, false);
    gateCopy.clear();
}

void NqDriveEngineBase::resetFrame() noexcept
{
    mixer.reset();
    gateCopy.clear();
    dryDelay.clear();
}

bool NqDriveEngineBase::beginAlignedGate (const juce::dsp::AudioBlock<float>& block, int track) noexcept
{
    const auto gated = beginTriggerGate (block, track);
    gateCopy.follow (gated, gateDryBlock, block);
    return gated;
}

void NqDriveEngineBase::pushAlignedDry (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Without latency the block goes straight to the mixer and the copy through dryBuffer is
    // saved.
    if (latency == 0)
    {
        mixer.pushDrySamples (block);
        return;
    }

    // Samples and channels beyond the buffer are not pushed; process stays within the sample limit
    // through its part length.
    const auto n = std::min (block.getNumSamples(), (size_t) dryBuffer.getNumSamples());
    const auto channels = std::min (block.getNumChannels(), (size_t) dryBuffer.getNumChannels());
    auto delayed = juce::dsp::AudioBlock<float> (dryBuffer).getSubBlock (0, n).getSubsetChannelBlock (0, channels);
    dryDelay.process (juce::dsp::AudioBlock<const float> (block.getSubBlock (0, n).getSubsetChannelBlock (0, channels)),
                      delayed);
    mixer.pushDrySamples (delayed);
}
