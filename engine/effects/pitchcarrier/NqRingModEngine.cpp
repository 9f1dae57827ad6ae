/*
 * Supplies the ring modulator's side of the shared engine frame: which gate to open and how the
 * stored record becomes carrier targets and a mix proportion. The base class calls beginGate and
 * then updateParameters once per block, before any sample is processed.
 */
#include "engine/effects/pitchcarrier/NqRingModEngine.h"

#include "model/FxDataHandler.h"

NqRingModEngine::NqRingModEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqSidebandEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse, FxDryWetMixer::linear)
{
}

NqRingModEngine::~NqRingModEngine() = default;

void NqRingModEngine::beginGate (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto& record = dataHandler->ringModParams;
    beginPowerGate (block, record.track.get(), record.power.get());
}

void NqRingModEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->ringModParams;

    if (! takePowerSwitch (record.power.get()))
    {
        mixer.setWetMixProportion (0.0f);
        return;
    }

    const auto frequency = readModulatedKnob (record.freq, numSamples, 0.00001f, 0.999999f);
    // Modulation acts on the knob position before the curve, so a modulated knob that lands in the
    // dead zone also gives an offset of exactly 0.
    const auto offset = NqRingMod::offsetForKnob (readModulatedKnob (record.lrOffset, numSamples, 0.00001f, 0.999999f));

    // After a reset the stored settings apply at once rather than gliding
    // from the reset values, so the right carrier never starts detuned.
    unit.setTargets (frequency, offset, firstBlock);
    mixer.setWetMixProportion (readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f));
    // Cleared only on the powered path: if blocks pass with power off after a reset, the first
    // powered one still jumps to its settings.
    firstBlock = false;
}
