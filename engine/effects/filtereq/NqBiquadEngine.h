// Rack engine of the biquad filter unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/dsp/StereoBiquad.h"
#include "engine/dsp/UpdateStepRamp.h"
#include "model/FxFilterRecords.h"

#include <array>

// One second-order section per channel with seven responses. Knob changes
// glide over about 32 ms: the coefficients are recomputed once per 64-sample
// chunk while a ramp runs, once per block otherwise. Power off bypasses
// through the gate's crossfade; the filter keeps running.
//
// The display values (response, gain, Q and cutoff positions) go to the
// message thread through the lock-free hand-over in the unit's record; the
// display's timer calls takeDisplayCoefficients, which designs the display
// curve there.
class NqBiquadEngine : public NqFxEngineBase
{
public:
    NqBiquadEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqBiquadEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    using DisplayValues = BiquadDisplayValues;

    // Message thread: the raw display coefficients (b0, b1, b2, a0, a1, a2 at
    // 44100 Hz, 20 Hz .. 22 kHz over the cutoff knob) when the unit's engine
    // published new display values since the last call; false otherwise.
    // The values taken stay readable in record.display.read().
    static bool takeDisplayCoefficients (BiquadParams& record, std::array<float, 6>& raw) noexcept;

    static std::array<float, 6> computeDisplayCoefficients (const DisplayValues& values) noexcept;

    // Audio-thread view for tests: the coefficients in use.
    const StereoBiquad& getFilter() const noexcept { return filter; }

private:
    void updateStep() noexcept;

    struct Design
    {
        bool valid = false;
        std::array<float, 6> raw{};
    };

    UpdateStepRamp cutoffRamp{ 0.0f }, qRamp{ 0.0f }, gainRamp{ 1.0f };
    // A block whose ramps rest brings the same design inputs as the last one:
    // the design (tan, pow, exp) runs again only when one of them moved.
    KnobMappingCache<4, Design> design;
    KnobMappingCache<1> gainOfPosition;
    int shapeInUse = 0;
    StereoBiquad filter;
    DisplayValues sentDisplay;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqBiquadEngine)
};
