// Rack engine of the REVERB unit.
#pragma once

#include "engine/effects/reverbs/NqReverbEngineBase.h"

// The plate reverb as the wet path, with its own mix and optional ducking.
class NqReverbEngine : public NqReverbEngineBase
{
public:
    NqReverbEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqReverbEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqReverbEngine)
};
