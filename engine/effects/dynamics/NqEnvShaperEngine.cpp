/*
 * Turns the record's knobs into settings for a transient shaper and blends the shaped signal with
 * the dry input. For each non-empty block, process() opens the trigger gate, lets
 * updateParameters() move the ramps and the mix, stores the dry input, shapes in place, blends and
 * closes the gate. The ramps advance per block, not per sample. prepare() must store the spec
 * before it calls reset(), which derives the ramp length from the sample rate.
 */
#include "engine/effects/dynamics/NqEnvShaperEngine.h"

#include "model/FxDataHandler.h"

NqEnvShaperEngine::NqEnvShaperEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                      GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::linear);
    mixer.setRampLength (0.05);
    mixer.update();
    shaper.setAttack (0.5f);
    shaper.setSustain (0.5f);
}

NqEnvShaperEngine::~NqEnvShaperEngine() = default;

void NqEnvShaperEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

void NqEnvShaperEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    shaper.prepare (spec);
    mixer.prepare (spec);
    reset();
    prepared = true;
}

void NqEnvShaperEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    // The ramps take one step per updateParameters() call, so this count is in blocks: at 48 kHz,
    // floor (38.4) gives 38 blocks for a full glide.
    const auto steps = (int) std::floor (0.0008 * spec.sampleRate);
    for (auto* ramp : { &attackRamp, &sustainRamp })
    {
        ramp->reset (steps);
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    }
    shaper.setAttack (attackRamp.getCurrentValue());
    shaper.setSustain (sustainRamp.getCurrentValue());
    shaper.reset();
    mixer.reset();
    firstBlock = true;
}

void NqEnvShaperEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->envShaperParams;

    // With power off the knobs are not read, so the ramps and firstBlock keep their state until a
    // powered block gets past this return.
    if (! takePowerSwitch (record.power.get()))
    {
        mixer.setWetMixProportion (0.0f); // retargets the gains itself
        return;
    }

    const auto attack = readModulatedKnob (record.attack, numSamples, 1.0e-5f, 0.999999f);
    const auto sustain = readModulatedKnob (record.sustain, numSamples, 1.0e-5f, 0.999999f);
    // A changed target restarts the full step count from the ramp's current value.
    if (attack != attackRamp.getTargetValue())
        attackRamp.setTargetValue (attack);
    if (sustain != sustainRamp.getTargetValue())
        sustainRamp.setTargetValue (sustain);
    if (firstBlock)
    {
        // A loaded setting applies from the first block instead of gliding in from neutral.
        attackRamp.setCurrentAndTargetValue (attack);
        sustainRamp.setCurrentAndTargetValue (sustain);
        // Snapping the ramps ends their smoothing, so the isSmoothing() branches below would skip
        // the shaper; it has to be given the values directly here.
        shaper.setAttack (attack);
        shaper.setSustain (sustain);
        firstBlock = false;
    }

    // One step per block; the mappings only change while a ramp moves.
    if (sustainRamp.isSmoothing())
        shaper.setSustain (sustainRamp.getNextValue());
    if (attackRamp.isSmoothing())
        shaper.setAttack (attackRamp.getNextValue());

    mixer.setWetMixProportion (readModulatedKnob (record.mix, numSamples, 1.0e-7f, 0.9999999f));
}

void NqEnvShaperEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = (int) block.getNumSamples();
    if (numSamples < 1)
        return;

    const auto& record = dataHandler->envShaperParams;
    beginTriggerGate (block, record.power.get() ? record.track.get() : 0);
    updateParameters (numSamples);
    // The dry copy must be taken before the shaper runs, because the shaper overwrites this same
    // block.
    mixer.pushDrySamples (block);
    shaper.process (context);
    mixer.mixWetSamples (block);
    endTriggerGate (block);
}
