// Rack engine of the frequency shifter unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/NqFreqShifter.h"

// Reads the frequency shifter's record once per block into its
// NqFreqShifter and a dry/wet mix (square-root rule). No latency.
class NqFreqShifterEngine : public NqFxEngineBase
{
public:
    NqFreqShifterEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqFreqShifterEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The handler's first scratch block is the mixer's dry store.
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    const NqFreqShifter& getUnit() const noexcept { return unit; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

private:
    void updateParameters (int numSamples) noexcept;

    NqFreqShifter unit;
    FxDryWetMixer mixer{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFreqShifterEngine)
};
