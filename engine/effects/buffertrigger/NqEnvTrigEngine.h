// Rack engine of the ENVTRIG unit: a triggered attack-hold-decay volume envelope.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/buffertrigger/TrigEnvelope.h"

#include <vector>

// Each trigger (the "Trig" control's rising edge, or a new gate step of the
// unit's control-sequencer track) starts a note: the signal times an
// envelope. Two envelopes take turns so that a new step can start while the
// previous note fades over 5 ms, and a 50 ms switch crossfades between the
// two enveloped copies. Between notes the wet path is silent. The trigger
// edge is found here, so the record's trigger value stays the message
// thread's.
class NqEnvTrigEngine : public NqFxEngineBase
{
public:
    NqEnvTrigEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqEnvTrigEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // Shape knob to the segments' target ratio r.
    static float shapeRatio (float knob) noexcept;

    struct Times
    {
        float attackSeconds, decaySeconds;
        int holdSamples;
    };
    // Segment times of a manual trigger, and of a sequencer step of length
    // stepMs whose gate lasts gateSteps steps.
    static Times manualTimes (float attack, float hold, float decay, double sampleRate) noexcept;
    static Times stepTimes (float attack, float hold, float decay, float stepMs, int gateSteps,
                            double sampleRate) noexcept;

    const TrigEnvelope& getEnvelope (int index) const noexcept { return index == 0 ? envelopeA : envelopeB; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

private:
    void updateParameters (bool controlled, bool gateOn, int position, int numSamples) noexcept;
    static void start (TrigEnvelope& envelope, const Times& times) noexcept;

    FxDryWetMixer mixer{ 64 };
    juce::dsp::Gain<float> outputGain;
    bool manualTrigger = false;
    bool triggerWasOn = false; // the manual trigger's state in the previous block
    bool triggerPending = false;
    TrigEnvelope envelopeA, envelopeB;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> noteSwitch; // 0: A sounds, 1: B sounds
    std::vector<float> levelsA, levelsB;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqEnvTrigEngine)
};
