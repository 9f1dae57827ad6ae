/*
 * Feeds the modulated delay knob to the Haas unit as its balance once per block, then runs the
 * unit between the opening and closing calls of the power gate. The unit keeps all delay state;
 * this class only prepares and steers it.
 */
#include "engine/effects/utilities/NqHaasEngine.h"

#include "model/FxDataHandler.h"

namespace
{
    constexpr int cubicCurve = 1; // modulation amounts shaped by x^3
} // namespace

NqHaasEngine::NqHaasEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqHaasEngine::~NqHaasEngine() = default;

void NqHaasEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    haas.prepare (spec);
    // The unit's delays were already zeroed by haas.prepare.
    reset();
    prepared = true;
}

void NqHaasEngine::reset() noexcept
{
    NqFxEngineBase::reset();
}

void NqHaasEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (numSamples < 1)
        return;

    const auto& record = dataHandler->haasParams;
    beginPowerGate (block, record.track.get(), record.power.get());

    // Bypass is handled inside the gate pair, so endTriggerGate still runs.
    if (context.isBypassed)
    {
        if (context.getInputBlock().getChannelPointer (0) != block.getChannelPointer (0))
            block.copyFrom (context.getInputBlock());
    }
    else
    {
        // Set before processing so this block glides toward its own target.
        haas.setBalance (readModulatedKnob (record.delay, numSamples, 0.00001f, 0.999999f, cubicCurve));
        haas.process (context);
    }

    endTriggerGate (block);
}
