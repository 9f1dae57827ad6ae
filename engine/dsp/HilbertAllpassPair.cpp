#include "engine/dsp/HilbertAllpassPair.h"

#include <algorithm>
#include <cmath>

void HilbertAllpassPair::reset() noexcept
{
    for (auto& s : sections)
    {
        s.z1.fill (0.0f);
        s.z2.fill (0.0f);
    }
}

void HilbertAllpassPair::runPath (float* data, int numSamples, int channel, int firstSection) noexcept
{
    // Two cascaded sections in transposed direct form II, states in registers.
    auto& s0 = sections[(size_t) firstSection];
    auto& s1 = sections[(size_t) firstSection + 1];
    const auto c = (size_t) channel;
    const auto a1p = s0.a1, a2p = s0.a2, a1q = s1.a1, a2q = s1.a2;
    auto p1 = s0.z1[c], p2 = s0.z2[c], q1 = s1.z1[c], q2 = s1.z2[c];

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = data[i];
        const auto y = a2p * x + p1;
        p1 = a1p * x - a1p * y + p2;
        p2 = x - a2p * y;

        const auto w = a2q * y + q1;
        q1 = a1q * y - a1q * w + q2;
        q2 = y - a2q * w;
        data[i] = w;
    }

    s0.z1[c] = p1;
    s0.z2[c] = p2;
    s1.z1[c] = q1;
    s1.z2[c] = q2;
}

void HilbertAllpassPair::flushStates() noexcept
{
    // A section's two states are cleared together, once both are tiny.
    // Clearing one alone is a small kick to the other: with short blocks
    // that kick comes every few samples and holds the slow low-frequency
    // sections at a residue for ever instead of letting them reach 0.
    for (auto& s : sections)
        for (size_t c = 0; c < (size_t) maxChannels; ++c)
        {
            if (std::abs (s.z1[c]) <= 1.0e-8f && std::abs (s.z2[c]) <= 1.0e-8f)
            {
                s.z1[c] = 0.0f;
                s.z2[c] = 0.0f;
            }
        }
}

void HilbertAllpassPair::process (const juce::dsp::AudioBlock<float>& input, const juce::dsp::AudioBlock<float>& pathA,
                                  const juce::dsp::AudioBlock<float>& pathB) noexcept
{
    const auto numChannels =
        std::min ({ input.getNumChannels(), pathA.getNumChannels(), pathB.getNumChannels(), (size_t) maxChannels });
    const auto n = std::min ({ input.getNumSamples(), pathA.getNumSamples(), pathB.getNumSamples() });
    const auto count = static_cast<int> (n);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* x = input.getChannelPointer (ch);
        auto* a = pathA.getChannelPointer (ch);
        auto* b = pathB.getChannelPointer (ch);

        std::copy (x, x + n, a);
        runPath (a, count, (int) ch, 0);
        runPath (x, count, (int) ch, 2);
        if (b != x)
            std::copy (x, x + n, b);
    }

    flushStates();
}
