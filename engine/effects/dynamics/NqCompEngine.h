// Rack engine of the COMP unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/dynamics/NqCompressor.h"

// Reads the compressor record once per block, runs the compressor, a makeup
// gain and the unit's own mix, and publishes the input level and the gain
// reduction for the panel through the record's lock-free meter. Powered off,
// the compressor keeps running while the mix goes dry, and powering on again
// carries on from its running state.
class NqCompEngine : public NqFxEngineBase
{
public:
    NqCompEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqCompEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // Auto makeup factor 0.5 (1 - 1/R) / T, limited to 1 .. 100.
    static float autoMakeup (float ratio, float thresholdGain) noexcept;

    const NqCompressor& getUnit() const noexcept { return compressor; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }
    float getMakeupTarget() const noexcept { return makeup.getGainLinear(); }

private:
    void updateParameters (int numSamples) noexcept;
    void publishMeters (int numSamples) noexcept;

    juce::dsp::Gain<float> makeup;
    KnobMappingCache<1> gainOfOutKnob;
    NqCompressor compressor;
    FxDryWetMixer mixer{ 64 };
    int meterPeriod = 1000;
    int meterCountdown = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCompEngine)
};
