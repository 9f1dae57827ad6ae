// Rack engine of the phaser unit.
#pragma once

#include "engine/effects/common/ModFxEngine.h"
#include "engine/effects/modulation/PhaserUnit.h"

// Reads the phaser record once per block and drives its PhaserUnit. The LFO
// runs free (0.05 .. 40 Hz) or at a note length of the host tempo (up to
// 40 Hz); synced and unmodulated, it follows the host's song position.
class NqPhaserEngine : public ModFxEngine<PhaserUnit>
{
public:
    NqPhaserEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqPhaserEngine() override;

    // Free rate knob 0..1 (modulation included) to Hz: 0.05 .. 40 Hz.
    static float rateCurve (float x) noexcept;

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqPhaserEngine)
};
