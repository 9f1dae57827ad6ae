// Rack engine of the wavefolder unit.
#pragma once

#include "engine/effects/drives/DriveFilterPair.h"
#include "engine/effects/drives/NqDriveEngineBase.h"
#include "engine/effects/drives/NqWavefolder.h"

// Fold amount into an NqWavefolder at twice the rate, output gain
// (-12 .. +12 dB), a one-pole high-pass and low-pass, and a dry/wet mix whose
// dry path is delayed by the oversampler's latency. Publishes the fold knob
// (with modulation) for the panel's curve display.
class NqWavefolderEngine : public NqDriveEngineBase
{
public:
    NqWavefolderEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqWavefolderEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() noexcept override;

    const NqWavefolder& getUnit() const noexcept { return folder; }
    const DriveFilterPair& getFilters() const noexcept { return filters; }

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;
    void processUnit (juce::dsp::AudioBlock<float>& part) noexcept override;

    DriveFilterPair filters{ false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain{ 0.0f };
    NqWavefolder folder;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqWavefolderEngine)
};
