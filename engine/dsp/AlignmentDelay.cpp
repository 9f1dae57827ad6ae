/*
 * Delays audio by swapping samples with a ring whose used length equals the delay, so a single
 * index serves for both reading and writing.
 */
#include "engine/dsp/AlignmentDelay.h"

void AlignmentDelay::prepare (int numChannels, int maxDelay)
{
    ring.setSize (juce::jmax (1, numChannels), juce::jmax (1, maxDelay));
    // A delay set earlier is cut to the new ring size, so the index never runs past the storage.
    delay = juce::jlimit (0, ring.getNumSamples(), delay);
    clear();
}

void AlignmentDelay::setDelay (int samples) noexcept
{
    delay = juce::jlimit (0, ring.getNumSamples(), samples);
    clear();
}

void AlignmentDelay::clear() noexcept
{
    ring.clear();
    writeIndex = 0;
}

void AlignmentDelay::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (delay == 0)
        return;

    const auto channels = juce::jmin ((int) block.getNumChannels(), ring.getNumChannels());
    const auto n = (int) block.getNumSamples();

    // The ring holds exactly `delay` samples: each sample is swapped with the
    // one written `delay` samples earlier.
    for (int ch = 0; ch < channels; ++ch)
    {
        auto* data = block.getChannelPointer ((size_t) ch);
        auto* store = ring.getWritePointer (ch);
        auto index = writeIndex;
        int done = 0;
        while (done < n)
        {
            // A run stops at the end of the block or the ring: delay 3, index 2 and 5 samples give
            // runs of 1, 3 and 1.
            const auto count = juce::jmin (n - done, delay - index);
            for (int i = 0; i < count; ++i)
                std::swap (data[done + i], store[index + i]);
            done += count;
            index += count;
            if (index == delay)
                index = 0;
        }
        // Stored after the last channel only, so each channel starts from the same index.
        if (ch == channels - 1)
            writeIndex = index;
    }
}
