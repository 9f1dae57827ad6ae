// Two all-pass paths whose outputs stay 90 degrees apart over most of the
// audio band: the quadrature split of single-sideband modulation.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

class HilbertAllpassPair
{
public:
    static constexpr int maxChannels = 2;
    static constexpr int numSections = 4;

    // Clears every section's state.
    void reset() noexcept;

    // Path A (sections 0 and 1) into pathA, path B (sections 2 and 3) into
    // pathB and into the input block itself, which ends up holding path B;
    // pathB may be the input block. Every block needs the input's channel and
    // sample count; at most two channels are filtered. A section whose two
    // states both fell below 1e-8 is cleared after the block, so silence
    // decays to exact 0.
    void process (const juce::dsp::AudioBlock<float>& input, const juce::dsp::AudioBlock<float>& pathA,
                  const juce::dsp::AudioBlock<float>& pathB) noexcept;

    struct Section
    {
        // a0 = 1, b0 = a2, b1 = a1 and b2 = 1: a second-order all-pass.
        float a1 = 0.0f, a2 = 0.0f;
        std::array<float, maxChannels> z1{}, z2{};
    };

    const Section& getSection (int index) const noexcept { return sections[(size_t) index]; }

private:
    // At 44.1 kHz path A lags path B by 90 degrees within 1 degree from about
    // 100 Hz to 10 kHz; both paths pass every frequency at unit gain.
    std::array<Section, numSections> sections{ {
        { -1.94632006f, 0.946569979f, {}, {} },
        { -0.837740004f, 0.063380003f, {}, {} },
        { 0.0256900005f, -0.260502011f, {}, {} },
        { -1.86849999f, 0.870685995f, {}, {} },
    } };

    void runPath (float* data, int numSamples, int channel, int firstSection) noexcept;
    void flushStates() noexcept;
};
