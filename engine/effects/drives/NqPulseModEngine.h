// Rack engine of the pulse modulation unit.
#pragma once

#include "engine/effects/drives/DriveFilterPair.h"
#include "engine/effects/drives/NqDriveEngineBase.h"
#include "engine/effects/drives/NqPulseMod.h"

// Rectifier mode and the PW, Train and Amp knobs into an NqPulseMod at twice
// the rate, then output gain (-12 .. +12 dB), a one-pole high-pass and
// low-pass, and a dry/wet mix whose dry path is delayed by the oversampler's
// latency.
class NqPulseModEngine : public NqDriveEngineBase
{
public:
    NqPulseModEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqPulseModEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() noexcept override;

    const NqPulseMod& getUnit() const noexcept { return pulse; }
    const DriveFilterPair& getFilters() const noexcept { return filters; }

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;
    void processUnit (juce::dsp::AudioBlock<float>& part) noexcept override;

    DriveFilterPair filters{ false };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> outputGain{ 0.0f };
    NqPulseMod pulse;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqPulseModEngine)
};
