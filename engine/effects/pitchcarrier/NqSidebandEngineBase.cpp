/*
 * Runs a derived class's unit in place between a trigger gate and a dry/wet mixer. process opens
 * the gate and reads the settings once for the whole block, then takes it in parts, and closes the
 * gate over the full block at the end. prepare must run first, as it readies the unit and stores
 * the part length.
 */
#include "engine/effects/pitchcarrier/NqSidebandEngineBase.h"

NqSidebandEngineBase::NqSidebandEngineBase (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                            GateCtrlSeqData& gateDataToUse, int mixingRule)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // Only the mixer is set up here: the unit is a member of the derived class and not yet
    // constructed, so getUnitProcessor may not be called before prepare.
    mixer.setMixingRule (mixingRule);
    mixer.setRampLength (0.05);
    mixer.update();
}

NqSidebandEngineBase::~NqSidebandEngineBase() = default;

void NqSidebandEngineBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    getUnitProcessor().prepare (spec);
    mixer.prepare (spec);
    reset();
    prepared = true;
}

void NqSidebandEngineBase::reset() noexcept
{
    NqFxEngineBase::reset();
    getUnitProcessor().reset();
    mixer.reset();
    firstBlock = true;
}

void NqSidebandEngineBase::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

void NqSidebandEngineBase::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (n == 0)
        return;

    beginGate (block);
    updateParameters ((int) n);

    auto& unit = getUnitProcessor();
    const auto part = (size_t) std::max<juce::uint32> (spec.maximumBlockSize, 1);
    for (size_t start = 0; start < n; start += part)
    {
        auto sub = block.getSubBlock (start, std::min (part, n - start));
        // The dry samples are taken before the unit runs because sub is a view of the host block,
        // which the unit overwrites.
        mixer.pushDrySamples (sub);
        unit.process (juce::dsp::ProcessContextReplacing<float> (sub));
        mixer.mixWetSamples (sub);
    }

    endTriggerGate (block);
}
