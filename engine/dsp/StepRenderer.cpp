/*
 * Turns a block of phases into a step's output: the phasor fills work, the shape maps those phases
 * into out, then the offset and the gate gap are applied. The gap comes last, so it stays at 0
 * even with an offset. gapStarted carries over, so later blocks are cleared until the owner resets
 * it.
 */
#include "engine/dsp/StepRenderer.h"

#include <algorithm>

void StepRenderer::process (const juce::dsp::AudioBlock<float>& work, const juce::dsp::AudioBlock<float>& out) noexcept
{
    if (work.getNumChannels() == 0 || out.getNumChannels() == 0)
        return;

    const auto n = static_cast<int> (work.getNumSamples());
    phasor.process (work, n);

    // The phasor has already advanced by all of work, even when out is shorter.
    const auto m = std::min (n, static_cast<int> (out.getNumSamples()));
    const auto* phases = work.getChannelPointer (0);
    auto* dest = out.getChannelPointer (0);

    if (shape == 0)
    {
        juce::FloatVectorOperations::fill (dest, bipolar ? level - 0.5f : level, m);
    }
    else if (shape >= 1 && shape <= 6)
    {
        // Tables 5..10: the falling and rising lines and their curved variants.
        const auto& table = curveTables->get (shape + 4);
        const auto scale = bipolar ? (level - 0.5f) : level; // bipolar: 2 (level - 0.5) x 0.5

        if (bipolar && level == 0.5f)
            juce::FloatVectorOperations::clear (dest, m);
        else
            for (int i = 0; i < m; ++i)
                dest[i] = table.processSample (phases[i]) * scale;
    }
    else
    {
        juce::FloatVectorOperations::clear (dest, m);
    }

    if (offset != 0.0f)
    {
        const auto low = bipolar ? -0.5f : 0.0f;
        const auto high = bipolar ? 0.5f : 1.0f;

        for (int i = 0; i < m; ++i)
            dest[i] = juce::jlimit (low, high, dest[i] + offset);
    }

    if (gateLength >= 1.0f)
        return;

    if (gapStarted)
    {
        juce::FloatVectorOperations::clear (dest, m);
        return;
    }

    if (! phasor.finished)
        return;

    gapStarted = true;

    // Samples before the first phase at endValue keep their curve: if that is sample 10 of 64, the
    // last 54 are cleared.
    for (int i = 0; i < m; ++i)
    {
        if (phases[i] >= Phasor::endValue)
        {
            juce::FloatVectorOperations::clear (dest + i, m - i);
            break;
        }
    }
}
