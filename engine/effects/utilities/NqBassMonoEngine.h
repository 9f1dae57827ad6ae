// Rack engine of the bass mono unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/dsp/UpdateStepRamp.h"
#include "engine/effects/utilities/LinkwitzRileySplit.h"

// Splits the signal with a fourth-order Linkwitz-Riley crossover (50 .. 500 Hz),
// sums the low band to mono with its own gain (-12 .. +12 dB) and adds the
// high band back, so the bass becomes mono while the image above stays.
class NqBassMonoEngine : public NqFxEngineBase
{
public:
    NqBassMonoEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqBassMonoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    float getCrossoverHz() const noexcept { return split.getCutoffFrequency(); }

    // 50 x 10^position Hz: 158 Hz at the middle.
    static float crossoverHz (float position) noexcept;

private:
    template <int numChannels> void splitAndSum (const juce::dsp::AudioBlock<float>& block) noexcept;

    UpdateStepRamp crossover{ 0.5f };
    // JUCE's block call clears each tiny state alone after every block, and
    // with very short blocks those clearings kick the low crossover's slow
    // states often enough to hold a residue. They are cleared here once per
    // flushInterval samples instead.
    static constexpr int flushInterval = 512;
    static constexpr double bassGainRampSeconds = 0.04;

    // Both bands in one pass: low band times the bass gain, summed to mono on
    // a stereo block, plus the high band.
    LinkwitzRileySplit split;
    int samplesSinceFlush = 0;
    juce::SmoothedValue<float> bassGain; // as juce::dsp::Gain ramps it
    KnobMappingCache<1> gainOfDecibels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBassMonoEngine)
};
