// Rack engine of the pitch shifter unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/pitchcarrier/NqGrainShifter2.h"

// The grain shifter alone, transposing by up to an octave either way, with
// an equal-power dry/wet mix. Power off glides the mix to dry while the
// shifter keeps running; the next powered block starts it from silence.
class NqPchShifterEngine : public NqFxEngineBase
{
public:
    NqPchShifterEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqPchShifterEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The handler's first scratch block holds the mixer's dry samples.
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // Tune knob (semitones) and its modulation to semitones within +-12.
    static float tuneSemitones (float knob, float modulation) noexcept;

    const NqGrainShifter2& getShifter() const noexcept { return shifter; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

private:
    void updateParameters (int numSamples) noexcept;
    void processPart (const juce::dsp::AudioBlock<float>& block) noexcept;

    NqGrainShifter2 shifter;
    FxDryWetMixer mixer{ 64 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqPchShifterEngine)
};
