// Sample-rate reducer: a sample-and-hold clocked at a rate relative to 44.1 kHz.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// A new input sample is taken whenever a phase counter, lowered by the rate
// each sample and raised by 44100 at each take, reaches 0 or below, so the
// hold rate is fs x rate / 44100 at any host rate (22050 takes every second
// sample). Both channels share the counter and are taken at the same
// samples, so a mono signal stays mono and the result does not depend on the
// host's block size. The rate glides linearly over 50 ms in whole steps.
class NqSrr : public juce::dsp::ProcessorBase
{
public:
    static constexpr int referenceRate = 44100;
    static constexpr int maxChannels = 2;

    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // One or two channels in place; a bypassed context copies input to output.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Ramp length floor(0.05 x rate) samples, snapped; held samples 0 (the
    // phase counter keeps its value).
    void reset() noexcept override;

    // Knob 0..1 -> trunc(expCurve20(v) x 44000 + 100), 100 .. 44054 (v
    // limited to 1e-5 .. 1); sets it as the ramp's target and returns it.
    float setRate (float knob) noexcept;
    static int rateForKnob (float knob) noexcept;

    void setRateTarget (int rate) noexcept;

    // Jumps the ramp to its target.
    void snapRate() noexcept;

    int getTargetRate() const noexcept { return ramp.target; }
    int getCurrentRate() const noexcept { return ramp.current; }

private:
    // A linear ramp of integers: each step adds (target - start) / length
    // (integer division); the last step lands on the target.
    struct IntegerRamp
    {
        int current = 2, target = 2, step = 0, countdown = 0, length = 0;

        void setTarget (int newTarget) noexcept;
        void snap() noexcept { current = target, countdown = 0; }
        bool isMoving() const noexcept { return countdown > 0; }
        int next() noexcept;
    };

    float sampleRate = 44100.0f;
    IntegerRamp ramp;
    int phase = 0;
    std::array<float, maxChannels> held{};
};
