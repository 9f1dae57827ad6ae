// Shared rack engine of the REVERSE and REPEAT units: record a passage when
// triggered, then loop it (backwards or forwards) until the trigger ends.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/filters/GainPanStage.h"

#include <array>
#include <vector>

struct ReverseParams;

// While triggered ("Reverse"/"Repeat" button, or the gate of the unit's
// control-sequencer track) a voice records the input for the set time; once
// complete it loops the capture at the set speed through a window that
// fades each pass in and out. Reverse stores the passage back to front,
// repeat front to back. Each new step of the track re-records into the
// second voice and crossfades to it over 50 ms once that recording is
// complete. The reversed or repeated signal passes a low-pass and a
// high-pass, a pan and gain stage, a trigger switch (dry while nothing
// plays) and the unit's mix. Capture memory is taken for the longest time
// at any tempo in prepare.
class NqCaptureEngine : public NqFxEngineBase
{
public:
    NqCaptureEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData,
                     ReverseParams& record, bool recordForwards);
    ~NqCaptureEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // Play speed knob (value + modulation) to the speed factor 0.25 .. 4.
    static float playSpeed (float knob) noexcept;

    // The recording time in seconds for the current record and tempo.
    float computeRecordTime (int numSamples) const noexcept;

    float getMaxTime() const noexcept { return maxTime; }
    bool isVoicePlaying (int v) const noexcept { return voices[(size_t) v].playing; }
    int getVoiceLength (int v) const noexcept { return voices[(size_t) v].length; }
    size_t getCaptureCapacity() const noexcept { return voices[0].capture[0].size(); }
    // The one-pole coefficients of the low-pass and high-pass, g / (1 + g).
    float getLowPassCoefficient() const noexcept { return lowPassGain; }
    float getHighPassCoefficient() const noexcept { return highPassGain; }

private:
    struct Voice
    {
        std::array<std::vector<float>, 2> capture;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> increment;
        float phase = 0.0f;
        bool armed = false, playing = false;
        int length = 0, remaining = 0, writePosition = 0, recordOffset = 0;
        float rate = 1.0f; // 1 / recording time
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain;
    };

    void updateParameters (bool controlled, bool gateOn, int position, int numSamples) noexcept;
    void updateMaxTime() noexcept;
    void startVoice (Voice& voice, int numSamples) noexcept;
    void record (Voice& voice, const juce::dsp::AudioBlock<float>& input, int numSamples) noexcept;
    void play (Voice& voice, juce::dsp::AudioBlock<float>& output, int numSamples) noexcept;
    void filter (juce::dsp::AudioBlock<float>& block) noexcept;

    ReverseParams& params;
    const bool forwards;
    GainPanStage output;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> lowPassRamp{ 1.0f }, highPassRamp{ 0.0f };
    FxDryWetMixer triggerSwitch{ 64 };
    juce::dsp::DryWetMixer<float> mix{ 0 };
    bool manualTrigger = false, switchPending = false;
    int activeVoice = 0;
    float sampleRate = 44100.0f, maxTime = 5.0f;
    std::array<float, 128> fadeIn{};
    juce::dsp::LookupTableTransform<float> durationTable, windowTable;
    std::array<Voice, 2> voices;
    float lowPassGain = 1.0f, highPassGain = 0.0f; // one-pole TPT G = g / (1 + g)
    float lowPassState[2]{}, highPassState[2]{};
    std::vector<float> gains;
    bool triggerOn = false;
    // Their pow and tan run only in a block where the knob (or the rate) moved.
    KnobMappingCache<2> lowPassOfKnob, highPassOfKnob;
    KnobMappingCache<1> wetOfMixKnob;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqCaptureEngine)
};

// REVERSE (39): the passage plays back to front.
class NqReverseEngine : public NqCaptureEngine
{
public:
    NqReverseEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
};

// REPEAT (40): the passage loops forwards, a stutter.
class NqRepeatEngine : public NqCaptureEngine
{
public:
    NqRepeatEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
};
