// Rack engine of the ring modulator unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/NqRingMod.h"

// Reads the ring modulator's record once per block into its NqRingMod and a
// linear dry/wet mix. Powered off, the trigger gate crossfades to the dry
// input in its off state (even at mix 1) while the unit runs on silence; the
// first powered block after that starts the unit afresh. No latency.
class NqRingModEngine : public NqFxEngineBase
{
public:
    NqRingModEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqRingModEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The handler's first scratch block is the mixer's dry store.
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    const NqRingMod& getUnit() const noexcept { return unit; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

private:
    void updateParameters (int numSamples) noexcept;

    NqRingMod unit;
    FxDryWetMixer mixer{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqRingModEngine)
};
