// A process-wide pool of reusable multi-channel float buffers for the displays.
#pragma once

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_events/juce_events.h>

// One pooled buffer. While inUse is set it belongs to one lease; the buffer
// may be larger than the requested size.
struct CachedBuffer
{
    juce::AudioBuffer<float> buffer;
    bool inUse = false;
    int requestedChannels = 0;
    int requestedSamples = 0;
};

// Displays that copy audio out of a FIFO for drawing lease a buffer per batch
// instead of allocating one. The pool starts with ten 2 x 44100 buffers, so a
// lease of that size or smaller allocates nothing, and only grows. Not for the
// audio thread: leasing takes a lock and may allocate.
class BufferCache : public juce::DeletedAtShutdown
{
public:
    static constexpr int initialBuffers = 10;
    static constexpr int initialChannels = 2;
    static constexpr int initialSamples = 44100;

    // Any thread may lease and release; the pool is guarded by one lock.
    // Returns a buffer marked in use that holds at least the requested
    // channels and samples (negative counts are taken as 0): the first free
    // one that is large enough; else the first free one, made exactly that
    // size (its contents are lost); else a new one added to the pool.
    CachedBuffer& leaseBuffer (int numChannels, int numSamples);

    // Gives a leased buffer back to the pool.
    void releaseBuffer (CachedBuffer& entry) noexcept;

    int getNumPooledBuffers() const noexcept;
    int getNumBuffersInUse() const noexcept;

    ~BufferCache() override;

    // getInstance() creates the cache on first use and returns null to a call
    // made while it is being created; the cache is deleted at JUCE's shutdown.
    JUCE_DECLARE_SINGLETON (BufferCache, false)

private:
    BufferCache();

    juce::CriticalSection lock;
    juce::OwnedArray<CachedBuffer> pool;

    JUCE_DECLARE_NON_COPYABLE (BufferCache)
};
