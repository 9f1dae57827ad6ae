// Filter-section model "Xover": three bands split by Linkwitz-Riley crossovers, each with its own processing.
#pragma once

#include "engine/filters/Filter_EngineBase.h"
#include "engine/filters/XoverBandProc.h"
#include "engine/filters/XoverSplit.h"

#include <array>

// Two 4th-order Linkwitz-Riley splits divide the signal into low, mid and
// high bands; the low band also passes the high split's all-pass sum so all
// three stay in phase and add back up to an all-pass of the input. Each band
// runs its XoverBandProc (drive, Haas, pan, level, mix) and can be muted or
// soloed (switches glide over 0.05 s). No oversampling, no latency.
class Filter_XoverEngine : public Filter_EngineBase
{
public:
    static constexpr int numBands = 3;

    Filter_XoverEngine (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                        GateCtrlSeqData& gateData);
    ~Filter_XoverEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    // Split, switch and band ramps snap to their targets; the crossovers and
    // the bands' Haas delays carry on.
    void reset() noexcept override;

    // reset, then clears the crossovers and the bands; the first block after
    // it takes every setting without a glide.
    void restart() noexcept override;

    // Split knob 0..1 to Hz: 50 Hz .. 15 kHz.
    static float splitFrequency (float x) noexcept;

    // Level knob 0..1 to dB: -100 (silence) at 0, 0 at 0.5, +16 at 1.
    static float levelDecibels (float x) noexcept;

    const XoverBandProc& getBand (int band) const noexcept { return bands[static_cast<size_t> (band)]; }
    float getLowSplitHz() const noexcept { return lowSplitHz; }
    float getHighSplitHz() const noexcept { return highSplitHz; }
    float getBandSwitchTarget (int band) const noexcept
    {
        return bandGains[static_cast<size_t> (band)].getTargetValue();
    }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void updateControls (int numSamples) noexcept;
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;
    float limitSplit (float hz) const noexcept;

    XoverSplit split;
    std::array<Ramp, 2> splitRamps;
    std::array<Ramp, numBands> bandGains;
    std::array<XoverBandProc, numBands> bands;
    float lowSplitHz = 50.0f, highSplitHz = 50.0f;
    juce::HeapBlock<char> bandStorage;
    juce::dsp::AudioBlock<float> bandBuffer; // three stereo blocks: low, mid, high

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_XoverEngine)
};
