/*
 * Applies width, balance and gain to a stereo block in a single pass, and gain alone to other
 * layouts. Once per block, process turns the three knobs into targets; the ramps then carry the
 * audio there. After a reset the first block jumps gain and pan to their targets, while width
 * still glides.
 */
#include "engine/effects/utilities/NqUtilEngine.h"

#include "model/FxDataHandler.h"

NqUtilEngine::NqUtilEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqUtilEngine::~NqUtilEngine() = default;

void NqUtilEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    reset();
    prepared = true;
}

void NqUtilEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    width.reset();
    // Before prepare the pan ramps are counted at 44.1 kHz and the gain jumps.
    leftVolume.reset (spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0, panRampSeconds);
    rightVolume.reset (spec.sampleRate > 0.0 ? spec.sampleRate : 44100.0, panRampSeconds);
    if (spec.sampleRate > 0.0)
        gain.reset (spec.sampleRate, gainRampSeconds);
    firstBlock = true;
}

void NqUtilEngine::setPan (float pan) noexcept
{
    // A pan of 0.5 gives p = 0.75, so left is 0.5 and right stays 1. At the centre both are 1, so
    // panning only ever lowers the far side.
    const auto p = 0.5f * (juce::jlimit (-1.0f, 1.0f, pan) + 1.0f);
    leftVolume.setTargetValue (juce::jmin (0.5f, 1.0f - p) * 2.0f);
    rightVolume.setTargetValue (juce::jmin (0.5f, p) * 2.0f);
}

void NqUtilEngine::processStereo (const juce::dsp::AudioBlock<float>& block) noexcept
{
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto n = block.getNumSamples();
    // Holds for the whole block because the targets were set before this call. If even one ramp
    // moves, all three are read per sample, and those at rest simply return their targets.
    const auto resting = ! leftVolume.isSmoothing() && ! rightVolume.isSmoothing() && ! gain.isSmoothing();

    for (size_t start = 0; start < n; start += NqStereoWidth::stepSamples)
    {
        // Steps the width here in place of NqStereoWidth::process; running both would advance a
        // glide twice.
        const auto [f, g] = width.nextStep();
        const auto end = juce::jmin (n, start + NqStereoWidth::stepSamples);

        if (resting)
        {
            const auto l = leftVolume.getTargetValue(), r = rightVolume.getTargetValue(), k = gain.getTargetValue();
            for (size_t i = start; i < end; ++i)
            {
                const auto m = (left[i] + right[i]) * f;
                const auto s = (right[i] - left[i]) * g;
                left[i] = (m - s) * l * k;
                right[i] = (m + s) * r * k;
            }
        }
        else
        {
            for (size_t i = start; i < end; ++i)
            {
                // Both m and s are taken before left is overwritten, since the right output needs
                // the old left sample too.
                const auto m = (left[i] + right[i]) * f;
                const auto s = (right[i] - left[i]) * g;
                const auto l = leftVolume.getNextValue(), r = rightVolume.getNextValue(), k = gain.getNextValue();
                left[i] = (m - s) * l * k;
                right[i] = (m + s) * r * k;
            }
        }
    }
}

void NqUtilEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = (int) block.getNumSamples();
    // Leaves before the gate opens, so beginPowerGate and endTriggerGate stay paired.
    if (n == 0 || context.isBypassed)
        return;

    const auto& record = dataHandler->utilParams;
    beginPowerGate (block, record.track.get(), record.power.get());

    // Knob 0.5 becomes width 1, which leaves the image unchanged.
    width.setWidth (readModulatedKnob (record.width, n, 0.00001f, 0.999999f) * 2.0f);
    setPan (juce::jlimit (-1.0f, 1.0f, readModulatedKnob (record.pan, n, 0.00001f, 0.999999f) * 2.0f - 1.0f));
    // Knob 0.25 gives -6 dB, a gain of about 0.5.
    const auto decibels = readModulatedKnob (record.gain, n, 0.0f, 1.0f) * 24.0f - 12.0f;
    gain.setTargetValue (gainOfDecibels ([] (float dB) { return juce::Decibels::decibelsToGain (dB); }, decibels));

    // The gain and pan start at their settings; the width glides in from half
    // width, as a new unit always has.
    if (firstBlock)
    {
        // Setting the current value to the target ends the ramp at once, so this must follow the
        // target calls above.
        leftVolume.setCurrentAndTargetValue (leftVolume.getTargetValue());
        rightVolume.setCurrentAndTargetValue (rightVolume.getTargetValue());
        gain.setCurrentAndTargetValue (gain.getTargetValue());
    }
    firstBlock = false;

    if (block.getNumChannels() == 2)
    {
        processStereo (block);
    }
    else
    {
        // Width and pan need a pair; any other layout only gets the gain.
        for (size_t i = 0; i < (size_t) n; ++i)
        {
            // Stepped once per frame, outside the channel loop, so all channels share one gain and
            // the ramp keeps its length. The width and pan ramps do not advance in this branch.
            const auto k = gain.getNextValue();
            for (size_t c = 0; c < block.getNumChannels(); ++c)
                block.getChannelPointer (c)[i] *= k;
        }
    }

    endTriggerGate (block);
}
