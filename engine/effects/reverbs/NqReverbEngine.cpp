/*
 * Runs the plate core in place as the wet stage of the shared reverb frame and adds no settings of
 * its own.
 */
#include "engine/effects/reverbs/NqReverbEngine.h"

#include "model/FxDataHandler.h"

NqReverbEngine::NqReverbEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqReverbEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqReverbEngine::~NqReverbEngine() = default;

void NqReverbEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareReverb (newSpec);
    reset();
    // Raised last, once the shared units are sized and cleared.
    prepared = true;
}

void NqReverbEngine::reset() noexcept
{
    resetReverb();
}

void NqReverbEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    runReverbBlock (
        context.getOutputBlock(), dataHandler->reverbParams,
        [this] (const juce::dsp::AudioBlock<float>& block)
        {
            // An AudioBlock is only a view, so this copy gives the context a non-const block over
            // the same samples.
            auto wet = block;
            core.process (juce::dsp::ProcessContextReplacing<float> (wet));
        },
        [] (int) {});
}
