#include "engine/effects/utilities/NqUtilEngine.h"

#include "model/FxDataHandler.h"

NqUtilEngine::NqUtilEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    gainPan.gain.setRampDurationSeconds (0.03);
}

NqUtilEngine::~NqUtilEngine() = default;

void NqUtilEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    gainPan.prepare (spec);
    reset();
    prepared = true;
}

void NqUtilEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    width.reset();
    gainPan.reset();
    firstBlock = true;
}

void NqUtilEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = (int) block.getNumSamples();
    if (n == 0 || context.isBypassed)
        return;

    const auto& record = dataHandler->utilParams;
    beginPowerGate (block, record.track.get(), record.power.get());

    width.setWidth (readModulatedKnob (record.width, n, 0.00001f, 0.999999f) * 2.0f);
    gainPan.panner.setPan (
        juce::jlimit (-1.0f, 1.0f, readModulatedKnob (record.pan, n, 0.00001f, 0.999999f) * 2.0f - 1.0f));
    const auto decibels = readModulatedKnob (record.gain, n, 0.0f, 1.0f) * 24.0f - 12.0f;
    gainPan.gain.setGainLinear (
        gainOfDecibels ([] (float dB) { return juce::Decibels::decibelsToGain (dB); }, decibels));

    // The gain and pan start at their settings; the width glides in from half
    // width, as a new unit always has.
    if (firstBlock)
        gainPan.reset();
    firstBlock = false;

    width.process (block);
    gainPan.process (context, false, false);
    endTriggerGate (block);
}
