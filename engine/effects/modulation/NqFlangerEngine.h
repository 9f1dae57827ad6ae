// Rack engine of the flanger unit.
#pragma once

#include "engine/effects/common/ModFxEngine.h"
#include "engine/effects/modulation/NqFlanger.h"

// Reads the flanger record once per block and drives its NqFlanger. The LFO
// runs free (0.05 .. 20 Hz) or at a note length of the host tempo; synced and
// unmodulated, it follows the host's song position while the host plays.
class NqFlangerEngine : public ModFxEngine<NqFlanger>
{
public:
    NqFlangerEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqFlangerEngine() override;

    // Free rate knob 0..1 (modulation included) to Hz: 0.05 .. 20 Hz.
    static float rateCurve (float x) noexcept;

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFlangerEngine)
};
