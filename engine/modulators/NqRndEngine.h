// The random modulator: sample-and-hold or gliding random values at a free or synced rate.
#pragma once

#include "engine/NqModEngineBase.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/Phasor.h"

struct RndUnitRecord;

// Random unit i writes channel 8 + i: once per cycle it draws a value in
// 0 .. 1 and holds it, or with glide on moves linearly from the last value to
// the new one over one cycle. Values are drawn at most once per block and
// never within 512 samples of the last one. Bipolar output is shifted by
// -0.5; the result is smoothed, scaled by the level and may be gated by a
// control-sequencer track.
class NqRndEngine : public NqModEngineBase
{
public:
    static constexpr int holdOffSamples = 512;

    NqRndEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqRndEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The phase at the end of the block and the block's last output, which
    // changes a little every block so the display always sees a new value.
    void publishDisplayState() noexcept override;

    // A synced unit takes the phase the host position gives; a free one only
    // when forced.
    void syncToPosition (float ppqPosition, bool force) noexcept override;

    void updateRate (const juce::dsp::AudioBlock<float>& modulation, const RndUnitRecord& unit, int numSamples) noexcept;
    void updateParameters (const juce::dsp::AudioBlock<float>& modulation, const RndUnitRecord& unit,
                           int numSamples) noexcept;

private:
    void drawValue (float* y, int wrapSample, int numSamples, bool glide) noexcept;
    void fillHeld (float* y, int numSamples, bool glide) noexcept;

    RndUnitRecord& record;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> glideRamp{ 0.0f };
    float previousPhase = 0.0f;
    float heldValue = 0.0f;
    int holdOff = 0;
    float displayPhase = 0.0f;
    float displayValue = 0.0f;
    Phasor phasor;
    OnePoleSmoother smoother;
    juce::Random random;

    float smoothKnob = -1.0f; // the value the smoother was last set for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqRndEngine)
};
