/*
 * Sends a block through the frequency shifter and a dry/wet mixer in parts no longer than the
 * prepared size. The settings are read once, after the trigger gate opens and before the first
 * part, so the parts share the same targets. The mixer's dry store comes from outside through
 * setScratchBlock, and prepare fixes the part size.
 */
#include "engine/effects/NqFreqShifterEngine.h"

#include "model/FxDataHandler.h"

NqFreqShifterEngine::NqFreqShifterEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                          GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    mixer.setRampLength (0.05);
    mixer.update();
}

NqFreqShifterEngine::~NqFreqShifterEngine() = default;

void NqFreqShifterEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    unit.prepare (spec);
    mixer.prepare (spec);
    reset();
    prepared = true;
}

void NqFreqShifterEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    unit.reset();
    mixer.reset();
    // Makes the next powered update pass true to setTargets; blocks with the power off leave it
    // set.
    firstBlock = true;
}

void NqFreqShifterEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // An AudioBlock is a view that owns no samples, so the caller's memory has to stay alive for
    // as long as the mixer uses it.
    mixer.setDryStore (block);
}

void NqFreqShifterEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->freqShifterParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // The shifter keeps its earlier targets and goes on processing; only the mix moves to dry.
        mixer.setWetMixProportion (0.0f);
        return;
    }

    constexpr float low = 0.00001f, high = 0.999999f;
    // After a reset the stored settings apply at once instead of gliding
    // from no shift and no spread.
    unit.setTargets (readModulatedKnob (record.freq, numSamples, low, high),
                     readModulatedKnob (record.fine, numSamples, low, high),
                     readModulatedKnob (record.lrOffset, numSamples, low, high),
                     readModulatedKnob (record.sideband, numSamples, low, high), firstBlock);
    mixer.setWetMixProportion (readModulatedKnob (record.mix, numSamples, 1.0e-7f, 0.9999999f));
    firstBlock = false;
}

void NqFreqShifterEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (n == 0)
        return;

    const auto& record = dataHandler->freqShifterParams;
    beginTriggerGate (block, record.track.get());
    updateParameters ((int) n);

    // A maximum of 0 counts as 1, since a step of 0 would keep the loop below from ever advancing.
    // With a maximum of 256, 600 samples are worked as 256, 256 and 88.
    const auto part = (size_t) std::max<juce::uint32> (spec.maximumBlockSize, 1);
    for (size_t start = 0; start < n; start += part)
    {
        auto sub = block.getSubBlock (start, std::min (part, n - start));
        // The dry samples have to be stored first, because the unit overwrites sub in place.
        mixer.pushDrySamples (sub);
        unit.process (juce::dsp::ProcessContextReplacing<float> (sub));
        mixer.mixWetSamples (sub);
    }

    endTriggerGate (block);
}
