// Stereo dual comb: a saturated feedback comb with a Schroeder all-pass in its loop.
#pragma once

#include "engine/effects/common/FxDryWetMixer.h"
#include "engine/filters/RingIndex.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <vector>

// One comb line per stage, two channels, read with first-order all-pass
// interpolation so a gliding delay sweeps the pitch smoothly.
class DualCombStage
{
public:
    static constexpr int numChannels = 2;

    // The interpolation coefficient stays below 1: at 1 the interpolator's
    // pole sits on the unit circle and a Nyquist residue would ring forever.
    static constexpr float maxFraction = 0.999f;

    // Reads this close to 0 (-160 dBFS) read as 0.
    static constexpr float silenceFloor = 1.0e-8f;

    // A ring of floor(maxSeconds x rate) samples per channel.
    void prepare (double sampleRate, double maxSeconds);
    void clear() noexcept;

    // Sample of channel ch, d samples back (at least one), interpolated.
    float read (int ch, float delaySamples) noexcept
    {
        const auto d = juce::jlimit (1.0f, maxDelay, delaySamples);
        const auto whole = static_cast<int> (d);
        const auto fraction = std::min (1.0f - (d - static_cast<float> (whole)), maxFraction);

        const auto r = RingIndex::behind (writeIndex, whole, length);
        const auto r1 = RingIndex::behind (r, 1, length);

        const auto* line = lines[static_cast<size_t> (ch)];
        auto& state = allpassState[static_cast<size_t> (ch)];
        // Tiny outputs are flushed here, with the state that is the output:
        // the loop then ends in exact silence instead of circling at a
        // residue, and no state is cleared apart from the value it produced.
        auto out = fraction * line[r] + line[r1] - fraction * state;
        if (! (std::abs (out) > silenceFloor))
            out = 0.0f;
        state = out;
        return out;
    }

    void write (int ch, float value) noexcept { lines[static_cast<size_t> (ch)][writeIndex] = value; }

    void advance() noexcept
    {
        if (++writeIndex == length)
            writeIndex = 0;
    }

    float getSampleRate() const noexcept { return sampleRate; }

private:
    float sampleRate = 44100.0f;
    std::vector<float> storage;
    std::array<float*, numChannels> lines{};
    std::array<float, numChannels> allpassState{};
    int length = 0;
    int writeIndex = 0;
    float maxDelay = 1.0f;
};

// Two-stage dynamic smoother of the two delay times: a large jump moves
// fast, a small change glides slowly.
class DelayTimeSmoother
{
public:
    void prepare (double sampleRate) noexcept;
    void reset() noexcept;
    void snapTo (int channel, float value) noexcept;

    float process (int channel, float x) noexcept
    {
        auto& a = s1[static_cast<size_t> (channel)];
        auto& b = s2[static_cast<size_t> (channel)];
        const auto k = std::min (1.0f, g0 + sensitivity * std::abs (a - b));
        a += k * (x - a);
        b += k * (a - b);
        return b;
    }

    float getBaseCoefficient() const noexcept { return g0; }

private:
    float cutoff = 1.0f, sensitivity = 8.0f, g0 = 0.0f;
    std::array<float, 2> s1{}, s2{};
};

// Comb A's line output is saturated (its gain is the loop gain), band-limited
// (120 Hz high-pass, 13 kHz low-pass) and sent through a Schroeder all-pass
// built around comb B's line; the all-pass output plus the input feeds comb A
// again. Cross feedback feeds each channel's lines from the other channel.
// Ends in an output gain and a dry/wet mix. Works on two channels.
class NqDualComb : public juce::dsp::ProcessorBase
{
public:
    NqDualComb();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Empties lines, filters and mixer; the delays then start from 0 until
    // setTimesImmediate puts them at their targets.
    void reset() noexcept override;

    // Knobs 0..1 and long-range flags; the delays glide there.
    void setTimes (float timeA, bool longA, float timeB, bool longB) noexcept;

    // The same, and the delays jump there.
    void setTimesImmediate (float timeA, bool longA, float timeB, bool longB) noexcept;

    void setFeedback (float value, bool crossFeedback) noexcept;
    void setTone (float value) noexcept;
    void setMix (float value) noexcept;
    void setOutputGain (float value) noexcept;

    // Delay in seconds of a knob in the short (1..35 ms) or long (1..300 ms) range.
    static float delaySeconds (float knob, bool longRange) noexcept;

    // Loop gain of a feedback knob: 0.3 + 0.699 f^0.3 (below 1 at every setting).
    static float loopGain (float feedback) noexcept;

    float getTargetDelayA() const noexcept { return delaySeconds (timeKnobA, longA); }
    float getTargetDelayB() const noexcept { return delaySeconds (timeKnobB, longB); }
    float getCurrentDelayA() const noexcept { return currentDelayA; }
    float getCurrentDelayB() const noexcept { return currentDelayB; }
    float getToneTarget() const noexcept { return toneRamp.getTargetValue(); }
    float getMix() const noexcept { return mixer.getWetMixProportion(); }
    const DelayTimeSmoother& getSmoother() const noexcept { return delayTimeSmoother; }

private:
    float sampleRate = 44100.0f;
    std::array<float, 2> lineAInput{}, lineBInput{};
    float currentDelayA = 0.0f, currentDelayB = 0.0f;
    float timeKnobA = 0.0f, timeKnobB = 0.0f;
    bool longA = false, longB = false;
    bool crossFeedback = false;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> feedbackRamp{ 0.5f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> toneRamp{ 0.5f };
    float currentFeedback = -1.0f, currentLoopGain = 0.0f;
    std::array<DualCombStage, 2> stages;
    // One-pole band limits of the saturated line output, per channel.
    float lowPassG = 0.0f, highPassG = 0.0f;
    std::array<float, 2> lowPassState{}, highPassState{};
    juce::dsp::Gain<float> outputGain;
    FxDryWetMixer mixer{ 0 };
    juce::AudioBuffer<float> dryStore;
    DelayTimeSmoother delayTimeSmoother;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqDualComb)
};
