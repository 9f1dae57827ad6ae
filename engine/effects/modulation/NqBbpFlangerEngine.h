// Rack engine of the band-pass (endless-sweep) flanger unit.
#pragma once

#include "engine/effects/common/ModFxEngine.h"
#include "engine/effects/modulation/NqBbpFlanger.h"

// Reads the band-pass flanger record once per block and drives its
// NqBbpFlanger; rate and tempo sync follow the flanger's rules, with the free
// rate a third of the flanger's curve (about 0.017 .. 3.3 Hz).
class NqBbpFlangerEngine : public ModFxEngine<NqBbpFlanger>
{
public:
    NqBbpFlangerEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqBbpFlangerEngine() override;

    // Free rate knob 0..1 to Hz.
    static float rateCurve (float x) noexcept;

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBbpFlangerEngine)
};
