#pragma once

#include <cstddef>

// Counts heap allocations made by the calling thread while a scope is active.
// The test binary replaces the global allocation functions to do this.
namespace nqtest
{
    class ScopedAllocationCounter
    {
    public:
        ScopedAllocationCounter();
        ~ScopedAllocationCounter();

        std::size_t getCount() const;

    private:
        std::size_t startCount;
        bool wasCounting;
    };
}
