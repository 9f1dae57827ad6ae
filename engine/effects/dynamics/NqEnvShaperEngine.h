// Rack engine of the ENV SHAPER unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/dynamics/NqEnvShaper.h"

// Reads the envelope-shaper record once per block (attack and sustain glide
// over floor(0.0008 x rate) blocks), runs the shaper and the unit's mix.
// Powered off the mix goes dry; the first powered block after that resets.
class NqEnvShaperEngine : public NqFxEngineBase
{
public:
    NqEnvShaperEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqEnvShaperEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    const NqEnvShaper& getUnit() const noexcept { return shaper; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

private:
    void updateParameters (int numSamples) noexcept;

    NqEnvShaper shaper;
    FxDryWetMixer mixer{ 64 };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> attackRamp{ 0.5f }, sustainRamp{ 0.5f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqEnvShaperEngine)
};
