// Two-channel ring buffer with linear-interpolated fractional reads.
#pragma once

#include "engine/dsp/ZeroPageFloats.h"

#include <algorithm>
#include <cmath>

// Both channels share one write position, so a loop can run them together.
// Reads wrap with a compare instead of a modulo. Room for the longest delay
// the owner will ever ask is reserved once in allocate (on the message
// thread) as zero pages; the ring in use may be shorter (setLongestDelay), so
// only the part the owner can reach now is written and held in memory. The
// audio thread only clears, writes, reads and lengthens the ring.
//
// A longer ring takes effect when the write position comes to the end of the
// shorter one: it then goes on writing into the new part instead of wrapping
// to 0, so every sample already written stays at its delay, and the delays
// past what was written read the new part, which has not been written since
// the last clear and so holds silence. Until the write position has been
// all round the longer ring, reads near the start of that silence fade out
// (readAtEdge), so a delay that glides past what was written does not step
// from the signal to silence. A shorter ring waits for the next clear.
//
// Per sample: write the new input of each channel, read each channel at its
// delay (a delay of d returns the sample written d samples ago, 0 the one
// just written), then advance.
class StereoDelayRing
{
public:
    static constexpr int numChannels = 2;
    // The delays over which a read fades out before the part not yet written.
    static constexpr int edgeFadeSamples = 64;

    // Room for delays up to maxDelaySamples (the buffer holds two more), and a
    // ring of that length.
    void allocate (int maxDelaySamples)
    {
        capacity = std::max (maxDelaySamples, 1) + 2;
        storage = ZeroPageFloats (static_cast<size_t> (capacity) * numChannels);
        channels[0] = storage.data();
        channels[1] = storage.data() + capacity;
        size = wantedSize = capacity;
        writeIndex = 0;
        writtenEnd = 0;
        filling = false;
    }

    // Asks for a ring that reaches delays up to delaySamples (at most what was
    // allocated). An empty ring takes the length at once; a longer one comes
    // at the end of the current ring, at least a quarter longer so that a
    // tempo gliding down waits for few ends; a shorter one at the next clear.
    void setLongestDelay (int delaySamples) noexcept
    {
        if (capacity == 0)
            return;

        const auto wanted = std::clamp (delaySamples + 2, 3, capacity);
        if (isEmpty())
            size = wantedSize = wanted;
        else if (wanted > size)
            wantedSize = std::min (capacity, std::max (wanted, size + size / 4));
        else
            wantedSize = wanted;
    }

    // Silence and write position 0; zeros only what was written, so a part
    // never reached stays out of memory. The ring takes its asked length.
    void clear() noexcept
    {
        const auto end = static_cast<size_t> (std::max (writtenEnd, writeIndex));
        if (end > 0)
            for (auto* channel : channels)
                std::fill (channel, channel + end, 0.0f);
        writeIndex = 0;
        writtenEnd = 0;
        filling = false;
        size = std::min (wantedSize, capacity);
    }

    // Longest delay a read can reach now.
    float getMaximumDelay() const noexcept { return static_cast<float> (size - 2); }
    // The ring in use and the room allocated, in samples per channel.
    int getSize() const noexcept { return size; }
    int getCapacity() const noexcept { return capacity; }
    // Whether a longer ring is waiting for the end of this one.
    bool isGrowing() const noexcept { return wantedSize > size; }
    // Whether a grown ring has yet to be written all round (reads near the
    // unwritten part fade).
    bool isFilling() const noexcept { return filling; }
    // The longest delay a read may be held to so that it starts at full level
    // when the ring grows: edgeFadeSamples short of the end while it waits.
    float getGrowthSafeDelay() const noexcept
    {
        return getMaximumDelay() - (isGrowing() ? static_cast<float> (edgeFadeSamples) : 0.0f);
    }

    void write (int channel, float x) noexcept { channels[channel][writeIndex] = x; }

    // The delay is clamped to 0 .. getMaximumDelay().
    float read (int channel, float delay) const noexcept
    {
        const auto d = std::clamp (delay, 0.0f, getMaximumDelay());
        const auto whole = static_cast<int> (d);
        const auto frac = d - static_cast<float> (whole);

        auto i0 = writeIndex - whole;
        if (i0 < 0)
            i0 += size;
        auto i1 = i0 - 1;
        if (i1 < 0)
            i1 += size;

        const auto* data = channels[channel];
        return data[i0] + frac * (data[i1] - data[i0]);
    }

    // read, faded to 0 over the last edgeFadeSamples delays before the part
    // of a grown ring that has not been written yet; the plain read otherwise.
    float readAtEdge (int channel, float delay) const noexcept
    {
        const auto x = read (channel, delay);
        if (! filling)
            return x;
        const auto room = static_cast<float> (writeIndex - 1) - delay;
        return x * std::clamp (room * (1.0f / edgeFadeSamples), 0.0f, 1.0f);
    }

    void advance() noexcept
    {
        if (++writeIndex >= size)
            endOfRing();
    }

private:
    bool isEmpty() const noexcept { return writeIndex == 0 && writtenEnd == 0; }

    void endOfRing() noexcept
    {
        // Past the end nothing was written since the last clear.
        if (wantedSize > size)
        {
            size = wantedSize;
            filling = true;
            return;
        }
        writtenEnd = size;
        writeIndex = 0;
        filling = false;
    }

    ZeroPageFloats storage;
    float* channels[numChannels]{ nullptr, nullptr };
    int capacity = 0;
    int size = 0;
    int wantedSize = 0;
    int writeIndex = 0;
    int writtenEnd = 0;   // the written part, with writeIndex: nothing at or past both
    bool filling = false; // grown, and not yet written all round
};
