// Rack engine of the FORMANT unit: one vowel formant filter, an output gain and a dry/wet mix.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/filters/NqVowelFilter2.h"

// Reads the FORMANT record once per block: the vowel (or a morph across three
// vowels), voice size, glide speed, gain and mix. Powered off, the filter
// keeps running with no wet signal; the first powered block after that
// starts from empty filter states.
class NqVowelEngine : public NqFxEngineBase
{
public:
    NqVowelEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqVowelEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // Vowel knob plus 4.5 vowel steps of modulation, truncated and held to 0..4.
    static int vowelIndex (float knob, float modulation) noexcept;

    const NqVowelFilter2& getFilter() const noexcept { return filter; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }
    float getGainTarget() const noexcept { return gain.getGainLinear(); }

private:
    void updateParameters (int numSamples) noexcept;

    NqVowelFilter2 filter;
    juce::dsp::Gain<float> gain;
    FxDryWetMixer mixer{ 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVowelEngine)
};
