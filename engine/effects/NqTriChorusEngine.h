// Rack engine of the tri-chorus unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/NqTriChorus.h"

// Reads the tri-chorus record once per block and drives its NqTriChorus.
// Powered off, the unit keeps running with no wet signal; the first powered
// block after that starts from empty delays.
class NqTriChorusEngine : public NqFxEngineBase
{
public:
    NqTriChorusEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqTriChorusEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Rate knob 0..1 to Hz: 0.1 .. 7 Hz on an exponential curve.
    static float rateCurve (float x) noexcept;

    const NqTriChorus& getUnit() const noexcept { return triChorus; }

private:
    void updateParameters (int numSamples) noexcept;

    NqTriChorus triChorus;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTriChorusEngine)
};
