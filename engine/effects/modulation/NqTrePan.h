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

    // A waveform over one cycle, 256 points read with linear interpolation:
    // the values of juce::dsp::LookupTableTransform over 0..1 to the bit
    // (its offset is -0 there, which adds nothing), with the steps between
    // points stored, so a read is a multiply, a truncation and one
    // multiply-add on two loads, its constants held in registers.
    class WaveTable
    {
    public:
        static constexpr int numPoints = 256;

        template <typename Wave> void initialise (Wave&& wave) noexcept
        {
            for (size_t i = 0; i < numPoints; ++i)
                values[i] = wave (juce::jlimit (0.0f, 1.0f, static_cast<float> (i) / scaler));
            values[numPoints] = values[numPoints - 1];
            for (size_t i = 0; i < numPoints; ++i)
                steps[i] = values[i + 1] - values[i];
        }

        // phase in 0..1.
        float operator[] (float phase) const noexcept
        {
            const auto index = scaler * phase;
            const auto i = static_cast<int> (index);
            return values[static_cast<size_t> (i)] + (index - static_cast<float> (i)) * steps[static_cast<size_t> (i)];
        }

    private:
        static constexpr float scaler = static_cast<float> (numPoints - 1);
        std::array<float, numPoints + 1> values{};
        std::array<float, numPoints> steps{};
    };

    // The bipolar waveform (held to 0..3) at x in 0..1 cycle, as the tables hold it.
    static float waveformValue (int waveform, float x) noexcept;

    // The gain curve value of a waveform at an LFO phase with a shape.
    static float gainAt (const WaveTable& table, float phase, float shape) noexcept;
    const WaveTable& getWaveformTable (int index) const noexcept;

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
    std::array<WaveTable, numWaveforms> tables;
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
