// Rack engine of the lo-fi unit.
#pragma once

#include "engine/effects/drives/DriveFilterPair.h"
#include "engine/effects/drives/NqBitCrusher.h"
#include "engine/effects/drives/NqDriveEngineBase.h"
#include "engine/effects/drives/NqSrr.h"

// Sample-rate reducer, bit crusher, one-pole high-pass (off at 0) and
// low-pass (off at 1), then a dry/wet mix. Publishes the reduced rate and the
// number of quantiser levels for the panel's readout.
class NqLofiEngine : public NqDriveEngineBase
{
public:
    NqLofiEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqLofiEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() noexcept override;

    const NqSrr& getReducer() const noexcept { return reducer; }
    const NqBitCrusher& getCrusher() const noexcept { return crusher; }
    const DriveFilterPair& getFilters() const noexcept { return filters; }

private:
    int getTrack() const noexcept override;
    void updateParameters (int numSamples) noexcept override;
    void processUnit (juce::dsp::AudioBlock<float>& part) noexcept override;

    DriveFilterPair filters{ true };
    NqBitCrusher crusher;
    NqSrr reducer;
    juce::dsp::LookupTableTransform<float> levelsTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqLofiEngine)
};
