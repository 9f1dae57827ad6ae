/*
 * Feeds the stored frequency shifter settings to the unit and the dry/wet mixer, and hands the
 * record's track setting to the trigger gate. Each update checks the power switch first; only a
 * powered block reads the knobs and sets new targets.
 */
#include "engine/effects/pitchcarrier/NqFreqShifterEngine.h"

#include "model/FxDataHandler.h"

NqFreqShifterEngine::NqFreqShifterEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                          GateCtrlSeqData& gateDataToUse)
    : NqSidebandEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse, FxDryWetMixer::squareRoot3dB)
{
}

NqFreqShifterEngine::~NqFreqShifterEngine() = default;

void NqFreqShifterEngine::beginGate (const juce::dsp::AudioBlock<float>& block) noexcept
{
    beginTriggerGate (block, dataHandler->freqShifterParams.track.get());
}

void NqFreqShifterEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->freqShifterParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // Switched off, only the wet share is taken to zero. The unit keeps its targets and
        // firstBlock is not cleared, so a pending jump to the stored settings waits for the next
        // powered block.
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
