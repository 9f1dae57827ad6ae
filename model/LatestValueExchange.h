// Hands the newest version of a fixed-size value from one writer thread to one reader thread.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// A triple buffer: the writer fills its own slot and swaps it into the middle,
// the reader swaps the middle into its own slot when a newer value is there.
// Neither side ever waits for the other or allocates, and the reader never sees
// a half-written value however often the writer publishes. T is copied only
// on the writer's side, so it should be a fixed-capacity type.
//
// Exactly one thread may write (writeSlot, publish) and exactly one may read
// (takeLatest, read) at a time; callers with several writer threads serialise
// them with a lock that the reader never takes.
template <typename T> class LatestValueExchange
{
public:
    // Every slot starts with the same value, so the reader sees it before the
    // first publish. The first takeLatest reports it as new.
    explicit LatestValueExchange (const T& initial = T{})
    {
        slots.fill (initial);
        middle.store (middleSlot | freshBit, std::memory_order_relaxed);
    }

    // Writer: the slot to fill before publish(). It is never the reader's
    // slot, and its contents are whatever an older version left there.
    T& writeSlot() noexcept { return slots[static_cast<std::size_t> (writerSlot)]; }

    // Writer: makes the filled slot the newest value.
    void publish() noexcept
    {
        const auto previous = middle.exchange (writerSlot | freshBit, std::memory_order_acq_rel);
        writerSlot = previous & indexMask;
    }

    // Reader: moves to the newest value when one was published since the last
    // call; returns whether it did.
    bool takeLatest() noexcept
    {
        if ((middle.load (std::memory_order_acquire) & freshBit) == 0)
            return false;

        const auto previous = middle.exchange (readerSlot, std::memory_order_acq_rel);
        readerSlot = previous & indexMask;
        return true;
    }

    // Reader: the value it took last.
    const T& read() const noexcept { return slots[static_cast<std::size_t> (readerSlot)]; }

    // Either side: whether a published value is waiting for the reader.
    bool hasNewValue() const noexcept { return (middle.load (std::memory_order_acquire) & freshBit) != 0; }

private:
    static constexpr int indexMask = 3;
    static constexpr int freshBit = 4;
    static constexpr int middleSlot = 2;

    std::array<T, 3> slots;
    int writerSlot = 0;
    int readerSlot = 1;
    std::atomic<int> middle{ middleSlot };

    static_assert (std::atomic<int>::is_always_lock_free, "the reader is the audio thread");
};
