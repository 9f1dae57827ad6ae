// Rack engine of the tremolo/auto-pan unit.
#pragma once

#include "engine/effects/common/ModFxEngine.h"
#include "engine/effects/modulation/NqTrePan.h"

// Reads the tremolo/pan record once per block and drives its NqTrePan. Synced
// (the default), the rate is a note length of 4/1 .. 1/64 at the host tempo
// and, unmodulated, the LFO follows the host's song position while it plays;
// free, 0.05 .. 20 Hz.
class NqTrePanEngine : public ModFxEngine<NqTrePan>
{
public:
    NqTrePanEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqTrePanEngine() override;

    // Free rate knob 0..1 (modulation included) to Hz: 0.05 .. 20 Hz.
    static float rateCurve (float x) noexcept;

    // Processes the block, then marks it in the record for the panel's wave display.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTrePanEngine)
};
