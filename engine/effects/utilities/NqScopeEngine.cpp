/*
 * Passes one channel of each powered, non-empty block to a queue for display and never writes to
 * the audio, so it needs no power gate or smoothing.
 */
#include "engine/effects/utilities/NqScopeEngine.h"

#include "model/FxDataHandler.h"
#include "shared/ScopeFifo.h"

NqScopeEngine::NqScopeEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                              GateCtrlSeqData& gateDataToUse, ScopeFifo* fifoToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
    , fifo (fifoToUse)
{
}

NqScopeEngine::~NqScopeEngine() = default;

void NqScopeEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    reset();
    prepared = true;
}

void NqScopeEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto& record = dataHandler->scopeParams;
    if (fifo == nullptr || context.isBypassed || ! record.power.get() || block.getNumSamples() == 0 ||
        block.getNumChannels() == 0)
        return;

    // A mono block always uses channel 0; otherwise the stored source is limited to 0 or 1,
    // keeping the channel index valid.
    const auto source = block.getNumChannels() < 2 ? 0 : juce::jlimit (0, 1, record.source.get());
    fifo->push (block.getChannelPointer ((size_t) source), (int) block.getNumSamples());
}
