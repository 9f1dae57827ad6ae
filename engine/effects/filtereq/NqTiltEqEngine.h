// Rack engine of the tilt EQ.
#pragma once

#include "engine/effects/filtereq/NqEqEngineBase.h"

// A low shelf and a high shelf at one centre frequency, tilted against each
// other by one knob (+-12 dB at the ends), between a high-pass and a low-pass.
class NqTiltEqEngine : public NqEqEngineBase
{
public:
    NqTiltEqEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqTiltEqEngine() override;

    // Message thread: the response at the display frequencies from what the
    // unit's engine last published into the record (see
    // NqEqEngineBase::takeDisplayMagnitudes).
    static bool takeDisplayMagnitudes (TiltEqParams& record, std::vector<double>& magnitudes, bool orLatest);

    // 20 x 1050^(i / 79) Hz: 20 Hz .. 21 kHz.
    static const std::array<double, numDisplayPoints>& getDisplayFrequencies();

    enum Stage
    {
        highPassStage,
        lowShelfStage,
        highShelfStage,
        lowPassStage
    };

private:
    LatestValueExchange<EqDisplayStages>& getDisplayExchange() noexcept override;
    Settings readSettings() const noexcept override;
    void readBandKnobs (int numSamples) noexcept override;
    std::vector<UpdateStepRamp*>& getBandRamps() noexcept override { return shelfRamps; }
    void updateBands (bool all) noexcept override;

    UpdateStepRamp tilt{ 0.5f }, centre{ 0.5f }, q{ 0.7f };
    std::vector<UpdateStepRamp*> shelfRamps{ &tilt, &centre, &q };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTiltEqEngine)
};
