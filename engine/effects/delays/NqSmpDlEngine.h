// Rack engine of the simple delay.
#pragma once

#include "engine/effects/delays/NqDlEngineBase.h"

// The plain stereo delay of the base: synced or free times, feedback through
// the tone filters, ping-pong and swap, invert, reverse, ducking.
class NqSmpDlEngine : public NqDlEngineBase
{
public:
    NqSmpDlEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqSmpDlEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqSmpDlEngine)
};
