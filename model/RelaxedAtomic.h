#pragma once

#include <atomic>

// A single value written on one thread (the message thread, or the host's
// automation thread) and read by the engines at the start of a block. The
// value itself never tears; nothing is ordered around it, which is all a
// knob value or a switch needs. Lists handed over with a flag use explicit
// release/acquire instead.
template <typename T>
class RelaxedAtomic
{
public:
    static_assert (std::atomic<T>::is_always_lock_free, "the audio thread must not wait on a lock");

    constexpr RelaxedAtomic() noexcept : value (T {}) {}
    constexpr RelaxedAtomic (T initial) noexcept : value (initial) {}
    RelaxedAtomic (const RelaxedAtomic& other) noexcept : value (other.get()) {}

    RelaxedAtomic& operator= (T newValue) noexcept { set (newValue); return *this; }
    RelaxedAtomic& operator= (const RelaxedAtomic& other) noexcept { set (other.get()); return *this; }

    operator T() const noexcept { return get(); }
    T get() const noexcept { return value.load (std::memory_order_relaxed); }
    void set (T newValue) noexcept { value.store (newValue, std::memory_order_relaxed); }

private:
    std::atomic<T> value;
};
