// Dry/wet mixer of the effect engines, with a dry store lent by the engine handler.
#pragma once

#include "engine/KnobMappingCache.h"

#include <juce_dsp/juce_dsp.h>

// Works like juce::dsp::DryWetMixer (same mixing rules, linear gain ramps,
// push the dry block, then mix the wet one) with three differences: the ramp
// length is settable, the dry samples live in a ring that the owner hands in
// (any size, indexed modulo its size, so every engine of a rack can share one
// scratch block because each pushes and mixes within its own process), and a
// mixer without a ring simply mixes no dry signal.
//
// No engine sets a wet latency, so the dry samples are copied into the ring
// as they are (what a delay line at delay 0 gives), and a dry gain resting at
// 0 adds nothing instead of adding zeros.
class FxDryWetMixer
{
public:
    // The rules of juce::dsp::DryWetMixingRule, by their numeric value.
    enum MixingRule
    {
        linear = 0,
        balanced,
        sin3dB,
        sin4p5dB,
        sin6dB,
        squareRoot3dB,
        squareRoot4p5dB
    };

    struct Gains
    {
        float dry;
        float wet;
    };

    // Dry and wet gain of a rule at wet proportion x; an unknown rule gives
    // min(0.5, 1 - x) and min(0.5, x).
    static Gains gainsForRule (int rule, float x) noexcept;

    explicit FxDryWetMixer (int maximumWetLatencyInSamples = 0);

    void setMixingRule (int rule) noexcept;

    // Stores the proportion limited to 0..1 and retargets the gains; a value
    // that is not a number keeps the previous proportion.
    void setWetMixProportion (float proportion) noexcept;

    // Length of the gain ramps, taking effect at the next reset or prepare.
    void setRampLength (double seconds) noexcept;

    // The ring of dry samples (not owned). Call before processing, never
    // while a block is between push and mix.
    void setDryStore (const juce::dsp::AudioBlock<float>& store) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Gain ramps of floor(ramp length x sample rate) steps, snapped to their
    // targets; ring positions cleared.
    void reset() noexcept;

    // Retargets both gains from the current proportion and rule.
    void update() noexcept;

    // Stores the block's samples as dry signal (what does not fit in the free
    // part of the ring is dropped).
    void pushDrySamples (const juce::dsp::AudioBlock<const float>& drySamples) noexcept;
    void pushDrySamples (const juce::dsp::AudioBlock<float>& drySamples) noexcept;

    // Scales the block by the wet gain and adds the stored dry samples scaled
    // by the dry gain.
    void mixWetSamples (juce::dsp::AudioBlock<float> wetSamples) noexcept;

    float getWetMixProportion() const noexcept { return mix; }
    int getMixingRule() const noexcept { return mixingRule; }
    double getRampLength() const noexcept { return rampSeconds; }
    int getMaximumWetLatency() const noexcept { return maxWetLatency; }
    const juce::dsp::AudioBlock<float>& getDryStore() const noexcept { return dryStore; }

    float getCurrentDryGain() const noexcept { return dryGain.getCurrentValue(); }
    float getCurrentWetGain() const noexcept { return wetGain.getCurrentValue(); }
    float getTargetDryGain() const noexcept { return dryGain.getTargetValue(); }
    float getTargetWetGain() const noexcept { return wetGain.getTargetValue(); }

private:
    void storeRange (const juce::dsp::AudioBlock<const float>& source, size_t sourceStart, size_t ringStart,
                     size_t length, size_t numChannels) noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryGain;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> wetGain;
    juce::dsp::AudioBlock<float> dryStore;
    KnobMappingCache<2, Gains> ruleGains; // engines set their mix every block; the rule's sin/pow runs on a change

    float mix = 1.0f;
    int mixingRule = linear;
    double sampleRate = 44100.0;
    double rampSeconds = 0.05;
    size_t readPosition = 0;
    size_t numReadable = 0;
    int maxWetLatency = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxDryWetMixer)
};
