// Lock-free hand-over of a dynamics unit's meter from the audio thread to its panel.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

// One writer (the engine, on the audio thread) and one reader (the panel's
// timer, on the message thread). The writer appends one level per block into
// a fixed ring and publishes the reduction as an atomic; nothing allocates,
// locks or posts a message. When the reader falls behind by more than the
// ring holds, the oldest levels are lost, which a meter can afford.
class DynamicsMeter
{
public:
    static constexpr int capacity = 512;

    // Audio thread.
    void pushLevel (float level) noexcept
    {
        const auto w = written.load (std::memory_order_relaxed);
        levels[(size_t) (w % capacity)].store (level, std::memory_order_relaxed);
        written.store (w + 1, std::memory_order_release);
    }

    void setReduction (float value) noexcept { reduction.store (value, std::memory_order_relaxed); }

    // Message thread: copies the levels written since the last call (at most
    // maxLevels, the newest ones) into dest, oldest first, and returns how
    // many it copied.
    int readLevels (float* dest, int maxLevels) noexcept
    {
        const auto w = written.load (std::memory_order_acquire);
        auto from = readCount;
        if (w - from > (unsigned long long) capacity)
            from = w - (unsigned long long) capacity;
        if (w - from > (unsigned long long) maxLevels)
            from = w - (unsigned long long) maxLevels;

        int n = 0;
        for (auto i = from; i < w; ++i)
            dest[n++] = levels[(size_t) (i % capacity)].load (std::memory_order_relaxed);

        // A level overwritten while it was copied belongs to a newer block;
        // the meter shows it a frame early, which is harmless.
        readCount = w;
        return n;
    }

    float getReduction() const noexcept { return reduction.load (std::memory_order_relaxed); }

    // Total levels ever written (for the reader to see whether anything is new).
    unsigned long long getWriteCount() const noexcept { return written.load (std::memory_order_acquire); }

private:
    std::array<std::atomic<float>, capacity> levels{};
    std::atomic<unsigned long long> written{ 0 };
    std::atomic<float> reduction{ 0.0f };
    unsigned long long readCount = 0; // reader only
};
