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

    // Limits the bytes the calling thread may allocate while a scope is
    // active (freed bytes are not given back): an allocation beyond it fails
    // (operator new throws std::bad_alloc, malloc returns null), so code that
    // would grow without end fails a test quickly instead of taking the
    // machine's memory. Nothing is limited under the sanitizers.
    class ScopedAllocationBudget
    {
    public:
        explicit ScopedAllocationBudget (std::size_t bytes);
        ~ScopedAllocationBudget();

        // Whether an allocation was refused for want of budget.
        bool wasExceeded() const;

    private:
        bool wasBudgeted;
        std::size_t previousLeft;
    };
}
