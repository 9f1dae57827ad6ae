// Filter-section model "Resonator": five tuned plucked-string resonators in parallel.
#pragma once

#include "engine/filters/Filter_EngineBase.h"
#include "engine/filters/GainPanStage.h"
#include "engine/filters/NqPluckResonator2.h"
#include "engine/filters/ResonatorStepSequencer.h"

#include <array>

struct FxModSlot;

// One voice of the bank: a resonator followed by pan and level.
class ResonatorUnitProc
{
public:
    ResonatorUnitProc();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // The resonator reads input and writes output (two channels), then pan
    // and level act on output in place.
    void process (const juce::dsp::AudioBlock<const float>& input, const juce::dsp::AudioBlock<float>& output) noexcept;

    NqPluckResonator2 resonator;
    GainPanStage stage;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResonatorUnitProc)
};

// Resonator 1 sets the base note, resonators 2..5 are tuned in semitones
// relative to it; the 16-step sequencer transposes the whole bank. The input
// can be filtered first; the output is only the resonators' sum (the section
// mixes in the dry signal). No oversampling, no latency.
class Filter_ResonatorEngine : public Filter_EngineBase
{
public:
    static constexpr int numVoices = 5;

    Filter_ResonatorEngine (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                            GateCtrlSeqData& gateData);
    ~Filter_ResonatorEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    // Level, pan and glides snap to their targets; the resonators, the input
    // filter and the sequencer carry on.
    void reset() noexcept override;

    // reset, then clears the resonators and the input filter and starts the
    // sequencer from its first step; the first block after it takes every
    // setting without a glide.
    void restart() noexcept override;

    // Decay knob (with modulation) to the resonators' decay time: up to 2.5 s.
    static float decaySeconds (float knob) noexcept;

    // Input-filter cutoff knob to Hz: 50 Hz .. 10 kHz on an exponential curve.
    static float inputCutoffHz (float knob) noexcept;

    const ResonatorUnitProc& getVoice (int index) const noexcept { return units[static_cast<size_t> (index)]; }
    int getCurrentStep() const noexcept { return currentStep; }
    float getSequencerOffset() const noexcept { return seqOffsetRamp.getCurrentValue(); }

private:
    float readMod (const FxModSlot& slot, int numSamples) const noexcept;
    void updateControls (int numSamples) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> inputFreqRamp{ 10000.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> seqOffsetRamp{ 0.0f };
    std::array<ResonatorUnitProc, numVoices> units;
    juce::dsp::Gain<float> outputGain;
    juce::dsp::StateVariableTPTFilter<float> inputFilter;
    ResonatorStepSequencer sequencer;
    int currentStep = -1;
    std::array<bool, numVoices> unitPower{};
    bool inputFilterOn = false;
    juce::AudioBuffer<float> voiceBuffer; // one voice's output at a time
    juce::dsp::LookupTableTransform<float> inputFreqTable;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_ResonatorEngine)
};
