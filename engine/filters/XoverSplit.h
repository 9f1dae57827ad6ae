// The Xover model's three-band Linkwitz-Riley split, one inlined pass per channel.
#pragma once

#include "engine/dsp/LinkwitzRileySection.h"

#include <array>
#include <cmath>

// Bit for bit what three juce::dsp::LinkwitzRileyFilter (low-pass type, two
// outputs per sample) give when wired as the model wires them: the low split
// divides the input, the high split divides the low split's high side into
// mid and high, and the low side passes a third filter at the high cutoff
// whose two outputs summed give its all-pass. Same coefficients, same order
// of operations; the states stay in registers for a whole block instead of
// being loaded and stored by three out-of-line calls per sample, and the
// high split and the all-pass share one coefficient design.
class XoverSplit
{
public:
    static constexpr int maxChannels = 2;

    void prepare (double newSampleRate) noexcept
    {
        sampleRate = newSampleRate;
        lowSplit.design (lowCutoff, sampleRate);
        highSplit.design (highCutoff, sampleRate);
        reset();
    }

    void reset() noexcept { states.fill ({}); }

    void setCutoffs (float lowHz, float highHz) noexcept
    {
        lowCutoff = lowHz;
        highCutoff = highHz;
        lowSplit.design (lowCutoff, sampleRate);
        highSplit.design (highCutoff, sampleRate);
    }

    // The three bands of n samples of one channel (0 or 1).
    void process (int channel, const float* in, float* low, float* mid, float* high, size_t n) noexcept
    {
        auto& st = states[static_cast<size_t> (channel)];
        auto split = st.split, upper = st.upper, allpass = st.allpass;

        for (size_t i = 0; i < n; ++i)
        {
            float l, h, lowOfAllpass, highOfAllpass;
            lowSplit.run (split, in[i], l, h);
            highSplit.run (upper, h, mid[i], high[i]);
            highSplit.run (allpass, l, lowOfAllpass, highOfAllpass);
            low[i] = lowOfAllpass + highOfAllpass;
        }

        st.split = split;
        st.upper = upper;
        st.allpass = allpass;
    }

    // JUCE's clearing of tiny states (the filters' snapToZero).
    void snapToZero() noexcept
    {
        for (auto& st : states)
            for (auto* f : { &st.split, &st.upper, &st.allpass })
                for (auto* v : { &f->s1, &f->s2, &f->s3, &f->s4 })
                    juce::dsp::util::snapToZero (*v);
    }

private:
    struct FilterState
    {
        float s1 = 0.0f, s2 = 0.0f, s3 = 0.0f, s4 = 0.0f;
    };

    struct Coefficients : LinkwitzRileyCoefficients
    {
        // JUCE's two-output processSample: the low-pass, and the all-pass less it.
        void run (FilterState& s, float x, float& outputLow, float& outputHigh) const noexcept
        {
            float yH, yB, yL;
            section (s.s1, s.s2, x, yH, yB, yL);

            float yH2, yB2, yL2;
            section (s.s3, s.s4, yL, yH2, yB2, yL2);

            outputLow = yL2;
            outputHigh = yL - R2 * yB + yH - yL2;
        }
    };

    struct ChannelState
    {
        FilterState split, upper, allpass;
    };

    double sampleRate = 44100.0;
    float lowCutoff = 2000.0f, highCutoff = 2000.0f;
    Coefficients lowSplit, highSplit;
    std::array<ChannelState, maxChannels> states{};
};
