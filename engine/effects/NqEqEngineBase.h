// Frame shared by the three-band and tilt EQ engines.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/dsp/BiquadChain.h"
#include "engine/dsp/UpdateStepRamp.h"
#include "model/LatestValueExchange.h"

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
// stages go to the message thread through a lock-free hand-over; the
// display's timer calls refreshDisplay, which evaluates the response there.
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

    // Message thread: when new coefficients were handed over, writes the
    // response magnitudes at the display frequencies into the record's curve
    // (under its lock), raises its refresh flag and returns true.
    virtual bool refreshDisplay() = 0;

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

    bool refreshDisplayCurve (const std::array<double, numDisplayPoints>& frequencies, std::vector<double>& points,
                              juce::CriticalSection& lock, std::atomic<bool>& refreshFlag);

    // Frequency limits for the current rate.
    float nyquist = 22050.0f;
    float top = 20000.0f;
    BiquadChain chain;

private:
    struct DisplaySet
    {
        std::array<std::array<float, 6>, BiquadChain::maxStages> stages{};
        int numStages = 0;
        double sampleRate = 44100.0;
    };

    void updateCutFilter (bool highPass, float position, bool recompute) noexcept;
    void publishDisplay() noexcept;

    const CutRange highPassRange, lowPassRange;
    UpdateStepRamp highPassRamp{ 0.1f }, lowPassRamp{ 0.99f };
    LatestValueExchange<DisplaySet> display;
    std::array<double, numDisplayPoints> magnitudes{};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqEqEngineBase)
};
