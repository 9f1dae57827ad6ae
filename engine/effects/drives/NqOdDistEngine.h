// Rack engine of the overdrive/distortion unit.
#pragma once

#include "engine/dsp/StereoBiquad.h"
#include "engine/effects/drives/NqDriveEngineBase.h"
#include "engine/effects/drives/NqOdDist.h"

#include <array>

// Drive into an NqOdDist at twice the rate, output gain (-12 .. +12 dB), a
// tone section (low peak 100 Hz, mid peak 976 Hz, high shelf 1380 Hz, each
// -10 .. +10 dB) and a dry/wet mix whose dry path is delayed by the
// oversampler's latency.
class NqOdDistEngine : public NqDriveEngineBase
{
public:
    enum ToneBand
    {
        low = 0,
        mid,
        high,
        numBands
    };

    NqOdDistEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqOdDistEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() noexcept override;

    const NqOdDist& getUnit() const noexcept { return unit; }
    const StereoBiquad& getToneFilter (int band) const noexcept { return tone[(size_t) band]; }

    // Knob 0..1 to the band's raw coefficients at a rate (gain 20 v - 10 dB).
    static std::array<float, 6> toneCoefficients (int band, float knob, double sampleRate) noexcept;

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;
    void processUnit (juce::dsp::AudioBlock<float>& part) noexcept override;
    void processTone (const juce::dsp::AudioBlock<float>& block) noexcept;

    std::array<StereoBiquad, numBands> tone;
    std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, numBands> toneRamps;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain{ 0.0f };
    NqOdDist unit;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqOdDistEngine)
};
