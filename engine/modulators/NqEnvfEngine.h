// The envelope-follower modulator: the level of the input or of the sidechain.
#pragma once

#include "engine/NqModEngineBase.h"
#include "engine/dsp/EnvelopeFollower.h"

struct EnvfUnitRecord;

// Follower i writes channel 12 + i: the plug-in's input (after the master
// input gain; a stereo input as (L + R) x 0.707) or the sidechain (the same),
// delayed by 0 .. 1 s, turned into an RMS level, scaled by -24 .. +24 dB and
// followed with separate rise and fall times. The channel is not clipped, so
// a loud input with gain can exceed 1; the display value is kept to 0 .. 1.
class NqEnvfEngine : public NqModEngineBase
{
public:
    NqEnvfEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqEnvfEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    void publishDisplayState() noexcept override;

    void updateParameters (const juce::dsp::AudioBlock<float>& modulation, const EnvfUnitRecord& unit,
                           int numSamples) noexcept;

private:
    void readInput (const juce::dsp::AudioBlock<const float>& audio, int numSamples) noexcept;

    juce::SharedResourcePointer<CurveTableSet> heldTables; // rise and fall curves
    juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine;
    float delaySamples = 0.0f;
    RmsDetectorState rms;
    EnvelopeFollower follower;
    float workingRate = 44100.0f; // max(sample rate, 8000)
    float reciprocalRate = 1.0f / 44100.0f;
    juce::HeapBlock<char> workStorage;
    juce::dsp::AudioBlock<float> work;

    EnvfUnitRecord& record;
    float riseKnob = -1.0f; // the values the follower was last set for
    float fallKnob = -1.0f;
    float gainKnob = -1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqEnvfEngine)
};
