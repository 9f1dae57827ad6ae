#pragma once

#include <cstddef>

// Counts mutex locks (pthread_mutex_lock and trylock, which juce::CriticalSection
// and std::mutex use) taken by the calling thread while a scope is active.
// The test binary interposes the two functions to do this.
namespace nqtest
{
    class ScopedLockCounter
    {
    public:
        ScopedLockCounter();
        ~ScopedLockCounter();

        std::size_t getCount() const;

        // False under the sanitizers, whose own interceptors own these functions,
        // and on architectures whose glibc symbol version is not known here.
        static bool isCounting() noexcept;

    private:
        std::size_t startCount;
        bool wasCounting;
    };
}
