/*
 * Leaves the whole audio path to the base class's block loop: prepare stores the spec, sizes the
 * delay from the lowest tempo and clears the state, and process passes on the output block with
 * this unit's own parameter record.
 */
#include "engine/effects/delays/NqSmpDlEngine.h"

#include "model/FxDataHandler.h"

NqSmpDlEngine::NqSmpDlEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                              GateCtrlSeqData& gateDataToUse)
    : NqDlEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqSmpDlEngine::~NqSmpDlEngine() = default;

void NqSmpDlEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    prepareDelay (spec, longestDelayForTempo (1.0f / lowestTempo));
    // The clearing comes after the delay has been sized, and prepared is raised last.
    reset();
    prepared = true;
}

void NqSmpDlEngine::reset() noexcept
{
    clearState();
    NqFxEngineBase::reset();
    firstBlock = true;
}

void NqSmpDlEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    runDelayBlock (context.getOutputBlock(), dataHandler->smpDlParams);
}
