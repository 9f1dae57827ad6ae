// Rack engine of the TAPE STOP unit.
#pragma once

#include "engine/NqFxEngineBase.h"

#include <vector>

// While triggered ("Pause", or the gate of the unit's control-sequencer
// track) the input plays through a delay that grows with the square of the
// time since the trigger, so the playback speed falls linearly from 1 to 0
// over the stop time; a low-pass follows the slowdown and the end fades
// out. Outside a stop the unit is dry. The delay memory is taken for the
// longest stop at any tempo in prepare.
class NqTapeStopEngine : public NqFxEngineBase
{
public:
    NqTapeStopEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqTapeStopEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    // Stop time of a synced note-length index (0 = 1/64 .. 6 = 1/1) with
    // modulation m of the time knob, limited to 0.005 .. maxTime.
    static float syncedStopSeconds (float index, int kind, float bpm, float modulation, float maxTime) noexcept;
    // Stop time of the free time knob: 0.005 .. 4 s.
    static float freeStopSeconds (float knob) noexcept;

    bool isRunning() const noexcept { return running; }
    float getStopSeconds() const noexcept { return stopSeconds; }
    float getMaxTime() const noexcept { return maxTime; }
    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

private:
    void updateTrigger (bool controlled, bool gateOn, int position, int numSamples) noexcept;
    void updateMaxTime() noexcept;
    void start (int numSamples) noexcept;
    void stop() noexcept;
    void setCutoff (float speed) noexcept;

    std::vector<float> lines[2]; // power-of-two rings, one per channel
    int mask = 0;
    int writeIndex = 0;
    float filterGain = 1.0f;   // one-pole TPT low-pass, G = g / (1 + g)
    float filterState[2]{};
    FxDryWetMixer mixer{ 64 };
    bool manualTrigger = false, running = false, waiting = false;
    int waitCountdown = 0;
    float stopSeconds = 0.1f;
    float sampleRate = 44100.0f;
    float maxTime = 5.0f;

    // Follows the speed by 1/4000 of the distance per sample (a linear
    // ramp of 4000 steps re-aimed whenever the speed moves).
    struct SpeedFollower
    {
        float current = 0.0f, target = -1.0f, step = 0.0f;
        int countdown = 0;
    } follower;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> speedRamp{ 0.0f };
    float exponent = 1.5f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTapeStopEngine)
};
