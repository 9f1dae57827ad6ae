// Lets a rack handler get its new engines built, and its old ones freed, away from the audio thread.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// Building an engine allocates its buffers and freeing one releases them, so
// neither belongs on the audio thread. A rack holds each engine type at most
// once, which allows one slot per type in each direction: the audio thread
// names the types it is missing, a builder on the message thread fills their
// slots with prepared engines, and engines the rack dropped are left in a
// retire slot for the builder to free. Every pointer is owned by exactly one
// side at a time and changes hands with an atomic exchange, so neither side
// waits for the other.
//
// Audio side: prefetch, takeReady, retire, releaseUnused. Builder side:
// service. Either side: hasNoEngine, markNoEngine (types the factory has no
// engine for are not waited for). clear only while neither side runs.
template <typename Engine, int numTypes> class EngineBuildQueue
{
public:
    static_assert (numTypes > 0 && numTypes <= 64, "the request mask holds one bit per type");

    static constexpr std::uint64_t bitOf (int type) noexcept { return std::uint64_t{ 1 } << type; }
    static constexpr bool isValidType (int type) noexcept { return type >= 0 && type < numTypes; }

    EngineBuildQueue() = default;
    ~EngineBuildQueue() { clear(); }

    //==========================================================================
    // Audio side: collects the built engines of the given types and asks the
    // builder for the rest. Returns true when every type is at hand.
    bool prefetch (std::uint64_t wantedTypes) noexcept
    {
        std::uint64_t missing = 0;

        for (int type = 0; type < numTypes; ++type)
        {
            if ((wantedTypes & bitOf (type)) == 0 || hasNoEngine (type))
                continue;

            auto& slot = ready[static_cast<size_t> (type)];

            if (slot == nullptr)
                slot.reset (built[static_cast<size_t> (type)].exchange (nullptr, std::memory_order_acq_rel));

            if (slot == nullptr)
                missing |= bitOf (type);
        }

        requested.store (missing, std::memory_order_release);
        return missing == 0;
    }

    // Either side: whether the factory has no engine for a type, so waiting
    // for one is pointless. The mapping is fixed until clear.
    bool hasNoEngine (int type) const noexcept
    {
        return isValidType (type) && (withoutEngine.load (std::memory_order_acquire) & bitOf (type)) != 0;
    }

    void markNoEngine (int type) noexcept
    {
        if (isValidType (type))
            withoutEngine.fetch_or (bitOf (type), std::memory_order_acq_rel);
    }

    // Audio side: the collected engine of a type, or nullptr.
    std::unique_ptr<Engine> takeReady (int type) noexcept
    {
        if (! isValidType (type))
            return {};

        return std::move (ready[static_cast<size_t> (type)]);
    }

    // Audio side: hands an engine of the given type to the builder to free.
    // Returns it back when the builder has not yet emptied that slot; the
    // caller then frees it itself.
    std::unique_ptr<Engine> retire (std::unique_ptr<Engine> engine, int type) noexcept
    {
        if (engine == nullptr || ! isValidType (type))
            return engine;

        Engine* expected = nullptr;

        if (retired[static_cast<size_t> (type)].compare_exchange_strong (expected, engine.get(),
                                                                         std::memory_order_acq_rel))
            engine.release();

        return engine;
    }

    // Audio side: withdraws all requests and retires collected engines that
    // were not taken. Returns how many of them had to be freed here.
    int releaseUnused() noexcept
    {
        requested.store (0, std::memory_order_release);

        int freedHere = 0;

        for (int type = 0; type < numTypes; ++type)
            if (auto left = retire (std::move (ready[static_cast<size_t> (type)]), type))
                ++freedHere;

        return freedHere;
    }

    //==========================================================================
    // Builder side: frees retired engines and built engines no longer asked
    // for, then builds the requested types whose slot is empty. build (type)
    // returns a prepared engine or nullptr. Returns whether it freed or built
    // anything.
    template <typename BuildFunction> bool service (BuildFunction&& build)
    {
        bool didWork = false;

        const auto freeSlot = [&didWork] (std::atomic<Engine*>& slot)
        {
            if (auto* engine = slot.exchange (nullptr, std::memory_order_acq_rel))
            {
                delete engine;
                didWork = true;
            }
        };

        for (auto& slot : retired)
            freeSlot (slot);

        const auto wanted = requested.load (std::memory_order_acquire);

        for (int type = 0; type < numTypes; ++type)
        {
            auto& slot = built[static_cast<size_t> (type)];

            if ((wanted & bitOf (type)) == 0)
            {
                freeSlot (slot);
                continue;
            }

            // Only this side ever fills a slot, so an empty slot stays empty
            // until the store below.
            if (slot.load (std::memory_order_acquire) != nullptr || hasNoEngine (type))
                continue;

            if (auto engine = build (type))
                slot.store (engine.release(), std::memory_order_release);
            else
                markNoEngine (type);

            didWork = true;
        }

        return didWork;
    }

    // Whether the audio side currently asks for any type.
    bool hasRequests() const noexcept { return requested.load (std::memory_order_acquire) != 0; }

    // Builder side: whether anything is still left for the builder or the
    // audio side to act on (requests, built engines not yet collected, engines
    // waiting to be freed).
    bool hasWork() const noexcept
    {
        const auto occupied = [] (const std::atomic<Engine*>& slot)
        { return slot.load (std::memory_order_acquire) != nullptr; };

        return hasRequests() || std::any_of (built.begin(), built.end(), occupied) ||
               std::any_of (retired.begin(), retired.end(), occupied);
    }

    // Frees everything; only while neither side runs (prepare, destruction).
    void clear() noexcept
    {
        requested.store (0, std::memory_order_relaxed);
        withoutEngine.store (0, std::memory_order_relaxed);

        for (auto& slot : built)
            delete slot.exchange (nullptr, std::memory_order_acq_rel);

        for (auto& slot : retired)
            delete slot.exchange (nullptr, std::memory_order_acq_rel);

        for (auto& engine : ready)
            engine.reset();
    }

private:
    static constexpr auto numSlots = static_cast<size_t> (numTypes);

    std::array<std::atomic<Engine*>, numSlots> built{};
    std::array<std::atomic<Engine*>, numSlots> retired{};
    std::array<std::unique_ptr<Engine>, numSlots> ready; // audio side only
    std::atomic<std::uint64_t> requested{ 0 };
    std::atomic<std::uint64_t> withoutEngine{ 0 };

    static_assert (std::atomic<Engine*>::is_always_lock_free && std::atomic<std::uint64_t>::is_always_lock_free,
                   "the audio side must never wait on a lock");
};
