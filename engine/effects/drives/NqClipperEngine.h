// Rack engine of the clipper unit.
#pragma once

#include "engine/effects/drives/DriveFilterPair.h"
#include "engine/effects/drives/NqClip.h"
#include "engine/effects/drives/NqDriveEngineBase.h"

// Drive (0 .. +12 dB) into an NqClip curve at twice the rate, output gain
// (-12 .. +12 dB), a one-pole high-pass and low-pass, and a dry/wet mix whose
// dry path is delayed by the oversampler's latency.
class NqClipperEngine : public NqDriveEngineBase
{
public:
    NqClipperEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqClipperEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() noexcept override;

    const NqClip& getUnit() const noexcept { return clip; }
    const DriveFilterPair& getFilters() const noexcept { return filters; }

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;
    void processUnit (juce::dsp::AudioBlock<float>& part) noexcept override;
    void applyInputGain (const juce::dsp::AudioBlock<float>& block) noexcept;

    DriveFilterPair filters{ false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain{ 0.0f };
    NqClip clip;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputGain{ 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqClipperEngine)
};
