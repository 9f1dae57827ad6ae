// Rack engine of the DUAL COMB unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/filters/NqDualComb.h"

// Reads the DUAL COMB record once per block and hands the knob values to its
// NqDualComb, which mixes its own dry signal. Powered off, the comb keeps
// running with no wet signal; switching on again starts the lines empty at
// the knob delays, without a glide.
class NqDualCombEngine : public NqFxEngineBase
{
public:
    NqDualCombEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqDualCombEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    const NqDualComb& getUnit() const noexcept { return comb; }

private:
    void updateParameters (int numSamples) noexcept;

    NqDualComb comb;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqDualCombEngine)
};
