// A fourth-order Linkwitz-Riley crossover giving both bands of a sample in one inlined call.
#pragma once

#include "engine/dsp/LinkwitzRileySection.h"

#include <vector>

// The same arithmetic, sample for sample and bit for bit, as a pair of
// juce::dsp::LinkwitzRileyFilter set to low-pass and high-pass at one cutoff
// and fed the same input. The two JUCE filters run an identical first
// section (same input, same coefficients, so the same states), and each
// calls out of line per sample; here that section runs once and the two
// second sections follow it inline.
class LinkwitzRileySplit
{
public:
    LinkwitzRileySplit() { update(); }

    // Sizes the states for the channels (allocates) and clears them.
    void prepare (double newSampleRate, int numChannels)
    {
        sampleRate = newSampleRate;
        update();
        states.assign ((size_t) juce::jmax (1, numChannels), {});
    }

    void reset() noexcept { std::fill (states.begin(), states.end(), State{}); }

    void setCutoffFrequency (float hz) noexcept
    {
        cutoff = hz;
        update();
    }

    float getCutoffFrequency() const noexcept { return cutoff; }
    size_t getNumChannels() const noexcept { return states.size(); }

    // The low-pass and high-pass outputs of one input sample.
    void processSample (size_t channel, float x, float& low, float& high) noexcept
    {
        auto& s = states[channel];
        float yH, yB, yL;
        c.section (s.s1, s.s2, x, yH, yB, yL);

        float lowH, lowB, lowL;
        c.section (s.low3, s.low4, yL, lowH, lowB, lowL);

        float highH, highB, highL;
        c.section (s.high3, s.high4, yH, highH, highB, highL);

        low = lowL;
        high = highH;
    }

    // JUCE's clearing of tiny states (the filters' snapToZero).
    void snapToZero() noexcept
    {
        for (auto& s : states)
            for (auto* v : { &s.s1, &s.s2, &s.low3, &s.low4, &s.high3, &s.high4 })
                juce::dsp::util::snapToZero (*v);
    }

private:
    struct State
    {
        float s1 = 0.0f, s2 = 0.0f, low3 = 0.0f, low4 = 0.0f, high3 = 0.0f, high4 = 0.0f;
    };

    void update() noexcept { c.design (cutoff, sampleRate); }

    LinkwitzRileyCoefficients c;
    float cutoff = 2000.0f;
    double sampleRate = 44100.0;
    std::vector<State> states;
};
