// Rack engine of the vibrato unit.
#pragma once

#include "engine/effects/common/ModFxEngine.h"
#include "engine/effects/modulation/NqVibrato.h"

// Reads the vibrato record once per block and drives its NqVibrato. Powered
// off, the unit glides to the untouched input at unity gain; the first
// powered block after that starts from an empty delay.
class NqVibratoEngine : public ModFxEngine<NqVibrato>
{
public:
    NqVibratoEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqVibratoEngine() override;

    // Rate knob 0..1 to Hz: 0.1 .. 10 Hz on an exponential curve.
    static float rateCurve (float x) noexcept;

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;

    juce::dsp::LookupTableTransform<float> rateTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVibratoEngine)
};
