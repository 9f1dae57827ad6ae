// Tremolo and auto-pan: each channel times an LFO-driven gain curve.
#pragma once

#include "engine/KnobMappingCache.h"
#include "engine/dsp/FxLfo.h"
#include "engine/effects/common/InlineDryWet.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

// Four bipolar waveforms ("Sin", "Tri", "ExpLog", "Down") are bent by a shape
// k (0 .. 0.99) into a gain 0..1, g = 0.5 + 0.5 t (1 + k) / (1 - k + 2k|t|),
// which tends to a square as k grows. With the channels' LFOs in phase it is
// a tremolo; an L-R offset makes it an auto-pan. The depth is the wet
// proportion (depth^0.75); the output gain acts on the wet path.
class NqTrePan
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numWaveforms = 4;

    NqTrePan();

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // One or two channels in place; further channels are left as they are.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // The rate glides over floor(0.001 fs) blocks, a step per block.
    void setRate (float hz, bool synced) noexcept;
    void setMix (float depth) noexcept;            // wet proportion depth^0.75
    void setStartPhase (float phase) noexcept;     // 0 .. 0.9999 cycle, 10 ms glide
    void setChannelOffset (float cycles) noexcept; // 0..1
    void setShape (float amount) noexcept;         // 0..1, used up to 0.99
    void setWaveform (int shape) noexcept;         // held to 0..3
    void setGainDecibels (float dB) noexcept;      // 20 ms glide

    // The gain curve value of a waveform at an LFO phase with a shape.
    static float gainAt (const juce::dsp::LookupTableTransform<float>& table, float phase, float shape) noexcept;
    const juce::dsp::LookupTableTransform<float>& getWaveformTable (int index) const noexcept;

    FxLfo& getLfo() noexcept { return lfo; }
    const FxLfo& getLfo() const noexcept { return lfo; }
    float getRateTarget() const noexcept { return rateRamp.getTargetValue(); }
    float getRate() const noexcept { return rateRamp.getCurrentValue(); }
    float getWetProportion() const noexcept { return mixer.getWetProportion(); }
    float getGainTarget() const noexcept { return gain.getTargetValue(); }
    int getWaveform() const noexcept { return waveform; }

private:
    void processChunk (const juce::dsp::AudioBlock<float>& block, bool separateChannels) noexcept;
    // The gain curve of the current waveform and shape over n phases, in place.
    void writeCurve (float* phasesToGains, int n) const noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> rateRamp{ 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> offsetRamp{ 0.0f };
    std::array<juce::dsp::LookupTableTransform<float>, numWaveforms> tables;
    InlineDryWet mixer;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain{ 1.0f };
    FxLfo lfo;
    juce::AudioBuffer<float> lfoBuffer;
    double sampleRate = 44100.0;
    int maxBlockSize = 0;
    int waveform = 0;
    float shape = 0.0f;
    KnobMappingCache<1> wetOfDepth, gainOfDecibels; // their pow runs only when the knob moved

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTrePan)
};
