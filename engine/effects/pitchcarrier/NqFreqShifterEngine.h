// Rack engine of the frequency shifter unit.
#pragma once

#include "engine/effects/pitchcarrier/NqFreqShifter.h"
#include "engine/effects/pitchcarrier/NqSidebandEngineBase.h"

// Reads the frequency shifter's record once per block into its
// NqFreqShifter and a dry/wet mix (square-root rule). No latency.
class NqFreqShifterEngine : public NqSidebandEngineBase
{
public:
    NqFreqShifterEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqFreqShifterEngine() override;

    const NqFreqShifter& getUnit() const noexcept { return unit; }

private:
    juce::dsp::ProcessorBase& getUnitProcessor() noexcept override { return unit; }
    void beginGate (const juce::dsp::AudioBlock<float>& block) noexcept override;
    void updateParameters (int numSamples) noexcept override;

    NqFreqShifter unit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFreqShifterEngine)
};
