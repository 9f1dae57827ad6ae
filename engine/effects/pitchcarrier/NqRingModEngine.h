// Rack engine of the ring modulator unit.
#pragma once

#include "engine/effects/pitchcarrier/NqRingMod.h"
#include "engine/effects/pitchcarrier/NqSidebandEngineBase.h"

// Reads the ring modulator's record once per block into its NqRingMod and a
// linear dry/wet mix. Powered off, the trigger gate crossfades to the dry
// input in its off state (even at mix 1) while the unit runs on silence; the
// first powered block after that starts the unit afresh. No latency.
class NqRingModEngine : public NqSidebandEngineBase
{
public:
    NqRingModEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqRingModEngine() override;

    const NqRingMod& getUnit() const noexcept { return unit; }

private:
    juce::dsp::ProcessorBase& getUnitProcessor() noexcept override { return unit; }
    void beginGate (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void updateParameters (int numSamples) noexcept override;

    NqRingMod unit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqRingModEngine)
};
