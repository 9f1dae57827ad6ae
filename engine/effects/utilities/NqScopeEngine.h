// Rack engine of the scope: feeds one channel into the processor's scope queue.
#pragma once

#include "engine/NqFxEngineBase.h"

class ScopeFifo;

// Leaves the audio untouched. Each powered block pushes the chosen channel
// into the queue whole, or, when the queue has no room for all of it (the
// display stopped reading), drops the block rather than writing part of it.
class NqScopeEngine : public NqFxEngineBase
{
public:
    NqScopeEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData,
                   ScopeFifo* fifo);
    ~NqScopeEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override {}

private:
    ScopeFifo* fifo;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqScopeEngine)
};
