// Rack engine of the vibrato unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/NqVibrato.h"

// Reads the vibrato record once per block and drives its NqVibrato. Powered
// off, the unit glides to the untouched input at unity gain; the first
// powered block after that starts from an empty delay.
class NqVibratoEngine : public NqFxEngineBase
{
public:
    NqVibratoEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqVibratoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Rate knob 0..1 to Hz: 0.1 .. 10 Hz on an exponential curve.
    static float rateCurve (float x) noexcept;

    const NqVibrato& getUnit() const noexcept { return vibrato; }

private:
    void updateParameters (int numSamples) noexcept;

    NqVibrato vibrato;
    juce::dsp::LookupTableTransform<float> rateTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVibratoEngine)
};
