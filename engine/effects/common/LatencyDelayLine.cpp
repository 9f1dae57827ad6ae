/*
 * Delays channels by appending blocks to one straight line per channel and reading the same
 * stretch some samples earlier. Processing cuts a block into pieces, stores each one, then copies
 * the delayed stretch over it; a caller can also do these steps separately. The channels share one
 * write position, which after prepare never falls below the maximum delay, so a permitted read
 * stays inside its own line.
 */
#include "engine/effects/common/LatencyDelayLine.h"

#include <algorithm>
#include <cstring>

LatencyDelayLine::LatencyDelayLine (int maximumDelayInSamples) noexcept
    : maxDelay (std::max (maximumDelayInSamples, 0))
{
}

void LatencyDelayLine::prepare (const juce::dsp::ProcessSpec& spec)
{
    numChannels = spec.numChannels;
    // At least 1, because process advances by this length and would never finish with 0.
    blockRoom = std::max<size_t> (spec.maximumBlockSize, 1);
    // A maximum delay of 100 with blocks of 512 gives 100 + 8 x 512 = 4196 samples, so eight full
    // blocks fit before the history has to move.
    lineLength = static_cast<size_t> (maxDelay) + blocksPerLine * blockRoom;
    memory.allocate (numChannels * lineLength, true);
    reset();
}

void LatencyDelayLine::reset() noexcept
{
    if (memory != nullptr)
        std::fill (memory.get(), memory.get() + numChannels * lineLength, 0.0f);

    // Starting behind a full history of zeros lets the first block be read at the longest delay.
    writePosition = static_cast<size_t> (maxDelay);
    lastStart = writePosition;
}

void LatencyDelayLine::setDelay (int samples) noexcept
{
    delay = juce::jlimit (0, maxDelay, samples);
}

void LatencyDelayLine::rollOver() noexcept
{
    const auto history = static_cast<size_t> (maxDelay);

    for (size_t ch = 0; ch < numChannels; ++ch)
    {
        auto* line = memory.get() + ch * lineLength;
        // The ranges can overlap, hence memmove: with a history of 1000 and a write position of
        // 1512, samples 512 to 1511 move to 0 to 999.
        std::memmove (line, line + writePosition - history, history * sizeof (float));
    }

    writePosition = history;
    lastStart = writePosition;
}

size_t LatencyDelayLine::write (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto n = makeRoom (block.getNumSamples());
    const auto channels = std::min (block.getNumChannels(), numChannels);

    for (size_t ch = 0; ch < channels; ++ch)
    {
        const auto* in = block.getChannelPointer (ch);
        std::copy (in, in + n, getWritePointer (ch));
    }

    commitWrite (n);
    return n;
}

const float* LatencyDelayLine::getDelayed (size_t channel, int readerDelay) const noexcept
{
    jassert (readerDelay >= 0 && readerDelay <= maxDelay);
    return memory.get() + channel * lineLength + lastStart - static_cast<size_t> (readerDelay);
}

size_t LatencyDelayLine::rewriteLast (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    // Stepping back frees the last block's place. If a longer replacement makes the line roll
    // over, the history kept is the one before that block.
    writePosition = lastStart;
    return write (block);
}

const float* LatencyDelayLine::getNewest (size_t channel, size_t count) const noexcept
{
    jassert (count <= static_cast<size_t> (maxDelay));
    return memory.get() + channel * lineLength + writePosition - count;
}

void LatencyDelayLine::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (numChannels == 0)
        return;

    const auto channels = std::min (block.getNumChannels(), numChannels);
    const auto total = block.getNumSamples();

    for (size_t start = 0; start < total; start += blockRoom)
    {
        const auto piece = block.getSubBlock (start, std::min (blockRoom, total - start));
        // Stored first, because the delayed copy below overwrites the piece. Delay 0 stores it
        // too, so a later change of delay finds real history.
        const auto n = write (piece);

        if (delay > 0)
            for (size_t ch = 0; ch < channels; ++ch)
            {
                const auto* delayed = getDelayed (ch);
                std::copy (delayed, delayed + n, piece.getChannelPointer (ch));
            }
    }
}
