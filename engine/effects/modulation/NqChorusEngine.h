// Rack engine of the chorus unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/modulation/NqChorus.h"

// Reads the chorus record once per block, maps the knobs to physical values
// and drives its NqChorus. Powered off, the unit keeps running with no wet
// signal; the first powered block after that starts from an empty delay.
class NqChorusEngine : public NqFxEngineBase
{
public:
    NqChorusEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqChorusEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Rate knob 0..1 to Hz: 0.1 .. 5 Hz on an exponential curve.
    static float rateCurve (float x) noexcept;

    const NqChorus& getUnit() const noexcept { return chorus; }

private:
    void updateParameters (int numSamples) noexcept;

    NqChorus chorus;
    juce::dsp::LookupTableTransform<float> rateTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqChorusEngine)
};
