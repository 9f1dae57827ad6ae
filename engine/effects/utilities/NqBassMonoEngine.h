// Rack engine of the bass mono unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/dsp/UpdateStepRamp.h"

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

    float getCrossoverHz() const noexcept { return lowFilter.getCutoffFrequency(); }

    // 50 x 10^position Hz: 158 Hz at the middle.
    static float crossoverHz (float position) noexcept;

private:
    UpdateStepRamp crossover{ 0.5f };
    // Run sample by sample: JUCE's block call clears each tiny state alone
    // after every block, and with very short blocks those clearings kick the
    // low crossover's slow states often enough to hold a residue. They are
    // cleared here once per flushInterval samples instead.
    static constexpr int flushInterval = 512;
    void filterBand (juce::dsp::LinkwitzRileyFilter<float>& filter, const juce::dsp::AudioBlock<float>& band) noexcept;

    juce::dsp::LinkwitzRileyFilter<float> lowFilter, highFilter;
    int samplesSinceFlush = 0;
    juce::dsp::Gain<float> bassGain;
    juce::AudioBuffer<float> work; // channels 0-1 the low band, 2-3 the high band

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBassMonoEngine)
};
