// Rack engine of the three-band EQ.
#pragma once

#include "engine/effects/filtereq/NqEqEngineBase.h"

// High-pass, low shelf, peak, high shelf, low-pass in series; each band has a
// frequency and a gain knob (-10 .. +10 dB).
class Nq3BandEqEngine : public NqEqEngineBase
{
public:
    Nq3BandEqEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~Nq3BandEqEngine() override;

    // Message thread: the response at the display frequencies from what the
    // unit's engine last published into the record (see
    // NqEqEngineBase::takeDisplayMagnitudes).
    static bool takeDisplayMagnitudes (ThreeBandEqParams& record, std::vector<double>& magnitudes, bool orLatest);

    // 20 x 1050^(i / 80) Hz: 20 Hz .. about 19.25 kHz.
    static const std::array<double, numDisplayPoints>& getDisplayFrequencies();

    enum Stage
    {
        highPassStage,
        lowShelfStage,
        peakStage,
        highShelfStage,
        lowPassStage
    };

private:
    LatestValueExchange<EqDisplayStages>& getDisplayExchange() noexcept override;
    Settings readSettings() const noexcept override;
    void readBandKnobs (int numSamples) noexcept override;
    std::vector<UpdateStepRamp*>& getBandRamps() noexcept override { return bandRamps; }
    void updateBands (bool all) noexcept override;

    UpdateStepRamp lowGain{ 0.5f }, midGain{ 0.5f }, highGain{ 0.5f };
    UpdateStepRamp lowFreq{ 0.5f }, midFreq{ 0.5f }, highFreq{ 0.5f };
    std::vector<UpdateStepRamp*> bandRamps{ &lowGain, &midGain, &highGain, &lowFreq, &midFreq, &highFreq };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nq3BandEqEngine)
};
