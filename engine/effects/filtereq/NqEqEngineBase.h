// Frame shared by the three-band and tilt EQ engines.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/dsp/BiquadChain.h"
#include "engine/dsp/UpdateStepRamp.h"
#include "model/FxFilterRecords.h"

#include <array>
#include <atomic>
#include <vector>

// A chain of biquads framed by a first-order high-pass (stage 0, off at
// position 0) and a first-order low-pass (the last stage, off at position 1).
// The cut filters glide one step per block; the bands between them glide per
// 64-sample chunk through the derived engine's update steps. Power off
// bypasses through the gate's crossfade.
//
// After a block in which anything moved, the raw coefficients of the active
// stages go to the message thread through the unit record's lock-free
// hand-over; the display takes them from the record and evaluates the
// response there (takeDisplayMagnitudes), so it never holds an engine.
class NqEqEngineBase : public NqFxEngineBase
{
public:
    static constexpr int numDisplayPoints = 80;

    struct CutRange
    {
        float low, high; // a high of 0 means the "top": min(0.499 fs, 20 kHz)
    };

    NqEqEngineBase (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData,
                    int numStages, CutRange highPassRange, CutRange lowPassRange);
    ~NqEqEngineBase() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    const BiquadChain& getChain() const noexcept { return chain; }

protected:
    struct Settings
    {
        int track;
        bool power;
        float highPass;
        float lowPass;
    };

    virtual Settings readSettings() const noexcept = 0;
    // Reads the band knobs and sets the band ramps' targets.
    virtual void readBandKnobs (int numSamples) noexcept = 0;
    // The band ramps, for the glide length, snapping and the coefficient mode.
    virtual std::vector<UpdateStepRamp*>& getBandRamps() noexcept = 0;
    // One update step of the bands: moving ramps step, and the bands whose
    // ramps moved (all when `all`) get new coefficients.
    virtual void updateBands (bool all) noexcept = 0;

    // The record's hand-over this engine publishes into.
    virtual LatestValueExchange<EqDisplayStages>& getDisplayExchange() noexcept = 0;

    // Message thread, the display's side of the hand-over: when new stages
    // were published (or, with orLatest, when any were taken before), writes
    // their product's magnitudes at the frequencies into magnitudes and
    // returns true; false while nothing was ever published.
    static bool takeDisplayMagnitudes (LatestValueExchange<EqDisplayStages>& exchange,
                                       const std::array<double, numDisplayPoints>& frequencies,
                                       std::vector<double>& magnitudes, bool orLatest);

    // Frequency limits for the current rate.
    float nyquist = 22050.0f;
    float top = 20000.0f;
    BiquadChain chain;

private:
    void updateCutFilter (bool highPass, float position, bool recompute) noexcept;
    void publishDisplay() noexcept;

    const CutRange highPassRange, lowPassRange;
    UpdateStepRamp highPassRamp{ 0.1f }, lowPassRamp{ 0.99f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqEqEngineBase)
};
