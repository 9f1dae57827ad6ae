// Rack engine of the tri-chorus unit.
#pragma once

#include "engine/effects/common/ModFxEngine.h"
#include "engine/effects/modulation/NqTriChorus.h"

// Reads the tri-chorus record once per block and drives its NqTriChorus.
// Powered off, the unit keeps running with no wet signal; the first powered
// block after that starts from empty delays.
class NqTriChorusEngine : public ModFxEngine<NqTriChorus>
{
public:
    NqTriChorusEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqTriChorusEngine() override;

    // Rate knob 0..1 to Hz: 0.1 .. 7 Hz on an exponential curve.
    static float rateCurve (float x) noexcept;

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTriChorusEngine)
};
