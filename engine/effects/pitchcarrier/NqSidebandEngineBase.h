// Frame shared by the ring modulator and frequency shifter engines.
#pragma once

#include "engine/NqFxEngineBase.h"

// An engine around one unit without latency: gate, settings once per block,
// then in parts of at most the prepared block size (so the dry store never
// drops a sample) dry push, the unit, wet mix; then the gate's copy. The
// first block after a reset applies the stored settings at once.
class NqSidebandEngineBase : public NqFxEngineBase
{
public:
    NqSidebandEngineBase (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData,
                          int mixingRule);
    ~NqSidebandEngineBase() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept final;
    void reset() noexcept override;

    // The handler's first scratch block is the mixer's dry store.
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

protected:
    // The unit that runs in place on each part.
    virtual juce::dsp::ProcessorBase& getUnitProcessor() noexcept = 0;

    // Trigger gate, first half, in the engine's manner.
    virtual void beginGate (const juce::dsp::AudioBlock<float>& block) noexcept = 0;

    // Reads the unit's record once per block (power switch included).
    virtual void updateParameters (int numSamples) noexcept = 0;

    FxDryWetMixer mixer{ 0 };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqSidebandEngineBase)
};
