// Rack engine of the ladder filter unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/dsp/HalfBandOversampler2x.h"
#include "engine/dsp/TailSilence.h"
#include "engine/dsp/UpdateStepRamp.h"
#include "engine/effects/common/FractionalSampleDelay.h"
#include "engine/effects/common/AlignedGateCopy.h"
#include "engine/filters/LadderFilterCore.h"
#include "model/FxFilterRecords.h"

#include <array>

// The ladder core in its 24 dB/oct low-, band- or high-pass on a 2x
// oversampled signal. The core is prepared with the host rate while it runs
// at twice that, so its corner lies at about twice the cutoff table's value
// (40 Hz .. 44 kHz). The cutoff follows its knob geometrically at the
// "Smooth" rate, recomputed once per 64 upsampled samples while it moves;
// the resonance glides over about 32 ms in the same steps, the drive over a
// few blocks. Power off bypasses through the gate's crossfade; the filter
// keeps running.
//
// Near full resonance the ladder's loop gain rounds to 1 and a ring can go
// on for good, far under hearing; once silence has gone in for the unit's
// reach and the ring stays under TailSilence::ringFloor, the filter is
// cleared and the tail ends in exact zeros. A louder ring plays on.
//
// The unit reports the oversampler's latency in whole samples; the gate's dry
// copy is delayed by that latency exactly, fraction included, as the wet
// path is, so a gate or power crossfade sums two aligned signals.
//
// The display values (response, spare value, resonance and cutoff positions)
// go to the message thread through the lock-free hand-over in the unit's
// record; the display's timer calls takeDisplayCoefficients, which designs
// the display curve there.
class NqLadderEngine : public NqFxEngineBase
{
public:
    NqLadderEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqLadderEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The oversampler's latency in whole samples; 0 before prepare.
    int getLatencyInSamples() const noexcept override;

    using DisplayValues = LadderDisplayValues;

    // Message thread: the raw display coefficients (b0, b1, b2, a0, a1, a2 at
    // 44100 Hz) when the unit's engine published new display values since
    // the last call; false otherwise. The values taken stay readable in
    // record.display.read().
    static bool takeDisplayCoefficients (LadderParams& record, std::array<float, 6>& raw) noexcept;

    // A biquad that stands in for the ladder on the display: 20 .. 22 kHz over
    // the cutoff position, Q 0.707 .. 8 over the resonance position; six
    // zeros for a response outside 0..2.
    static std::array<float, 6> computeDisplayCoefficients (const DisplayValues& values) noexcept;

    // Per-chunk share of the remaining cutoff distance for a "Smooth" value
    // at a processing rate: ln 2 over the half-distance time in chunks.
    static float smoothingCoefficient (float smooth, float processingRate) noexcept;

    // Views for tests.
    const LadderFilterCore& getCore() const noexcept { return core; }
    float getSmoothedCutoff() const noexcept { return smoothedCutoff; }
    float getCutoffTarget() const noexcept { return cutoffTarget; }
    float getProcessingRate() const noexcept { return processingRate; }
    float getDriveRampValue() const noexcept { return driveRamp.current; }

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block) noexcept;
    void readKnobs (int numSamples, DisplayValues& current) noexcept;
    void filterUpsampled (juce::dsp::AudioBlock<float> up) noexcept;
    void applyCutoffStep() noexcept;
    void endTail (const juce::dsp::AudioBlock<float>& wet, bool inputQuiet) noexcept;

    float processingRate = 44100.0f;
    float cutoffTarget = 1.0f;
    float cutoffCoefficient = 1.0f;
    UpdateStepRamp resonanceRamp{ 0.0f }, driveRamp{ 1.0f };
    float smoothedCutoff = 0.0f;
    LadderFilterCore core;
    HalfBandOversampler2x oversampler;
    juce::dsp::LookupTableTransform<float> cutoffTable;
    AlignedGateCopy<FractionalSampleDelay> gateCopy;
    DisplayValues sentDisplay;
    TailSilence tailSilence;
    double reachSamples = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqLadderEngine)
};
