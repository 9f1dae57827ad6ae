/*
 * Multiplies a block with the ring modulator's carriers and blends the result with the dry input,
 * part by part. The gate is opened with both the track and the power setting, then the settings
 * are read once for the whole block, and the gate closes after the last part. Before the first
 * block the engine needs prepare for the part size and setScratchBlock for the mixer's dry store.
 */
#include "engine/effects/NqRingModEngine.h"

#include "model/FxDataHandler.h"

NqRingModEngine::NqRingModEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::linear);
    mixer.setRampLength (0.05);
    mixer.update();
}

NqRingModEngine::~NqRingModEngine() = default;

void NqRingModEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    unit.prepare (spec);
    mixer.prepare (spec);
    reset();
    prepared = true;
}

void NqRingModEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    mixer.reset();
    unit.reset();
    // Passed to setTargets by the next powered update and cleared right after it.
    firstBlock = true;
}

void NqRingModEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The block only refers to memory held elsewhere, which must outlive the mixer's use of it.
    mixer.setDryStore (block);
}

void NqRingModEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->ringModParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // Returns before setTargets, so the carrier settings from the last powered block stay in
        // the unit.
        mixer.setWetMixProportion (0.0f);
        return;
    }

    const auto frequency = readModulatedKnob (record.freq, numSamples, 0.00001f, 0.999999f);
    const auto offset = NqRingMod::offsetForKnob (readModulatedKnob (record.lrOffset, numSamples, 0.00001f, 0.999999f));

    // After a reset the stored settings apply at once rather than gliding
    // from the reset values, so the right carrier never starts detuned.
    unit.setTargets (frequency, offset, firstBlock);
    mixer.setWetMixProportion (readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f));
    firstBlock = false;
}

void NqRingModEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    // Leaves before beginPowerGate, which would otherwise have no matching endTriggerGate.
    if (n == 0)
        return;

    const auto& record = dataHandler->ringModParams;
    beginPowerGate (block, record.track.get(), record.power.get());
    updateParameters ((int) n);

    // In parts that fit the dry store, so no dry sample is dropped.
    const auto part = (size_t) std::max<juce::uint32> (spec.maximumBlockSize, 1);
    // The step is at least 1, so the loop ends even for a prepared size of 0. With a size of 128,
    // 300 samples are worked as 128, 128 and 44.
    for (size_t start = 0; start < n; start += part)
    {
        auto sub = block.getSubBlock (start, std::min (part, n - start));
        // Stores the input before the unit replaces it in sub; mixWetSamples then blends the two.
        mixer.pushDrySamples (sub);
        unit.process (juce::dsp::ProcessContextReplacing<float> (sub));
        mixer.mixWetSamples (sub);
    }

    endTriggerGate (block);
}
