/*
 * Replaces the C allocation functions and the global operator new and delete, so that a thread can
 * count its allocations and cap the bytes it takes. The replacements update thread-local state and
 * forward to the C library's allocator. The scope classes switch counting or limiting on and
 * restore the earlier setting when they end, so scopes on one thread must end in reverse order of
 * creation.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// The sanitizers bring their own allocators: replacing malloc under them
// mixes two heaps (ThreadSanitizer crashes before main), so the counter steps
// aside and counts nothing.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
 #define NQ_COUNT_ALLOCATIONS 0
#else
 #define NQ_COUNT_ALLOCATIONS 1
#endif

namespace
{
    thread_local bool counting = false;
    // Never reset: a scope keeps the value at its start and reports the difference, so nested
    // scopes each get their own total.
    thread_local std::size_t allocations = 0;

    thread_local bool budgeted = false;
    thread_local std::size_t bytesLeft = 0;
    thread_local bool budgetExceeded = false;

    // Takes size bytes from the thread's budget, if it has one.
    [[maybe_unused]] bool takeFromBudget (std::size_t size)
    {
        if (! budgeted)
            return true;
        if (size > bytesLeft)
        {
            // A refusal leaves bytesLeft as it was, so a smaller request can still pass: with 100
            // left, 150 is refused and a following 80 leaves 20.
            budgetExceeded = true;
            return false;
        }
        bytesLeft -= size;
        return true;
    }
}

#if NQ_COUNT_ALLOCATIONS
// JUCE's HeapBlock and many C libraries call malloc directly, so the C
// allocation functions are counted as well as operator new.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);

    void* malloc (std::size_t size)
    {
        if (counting)
            ++allocations;
        return takeFromBudget (size) ? __libc_malloc (size) : nullptr;
    }

    void* calloc (std::size_t n, std::size_t size)
    {
        if (counting)
            ++allocations;
        // An overflowing n * size is refused by calloc itself.
        const bool overflows = size != 0 && n > ~std::size_t() / size;
        return overflows || takeFromBudget (n * size) ? __libc_calloc (n, size) : nullptr;
    }

    void* realloc (void* p, std::size_t size)
    {
        if (counting)
            ++allocations;
        // The whole new size is charged, not the growth: going from 100 to 150 bytes takes 150. On
        // refusal the old block stays valid, as callers of realloc expect.
        return takeFromBudget (size) ? __libc_realloc (p, size) : nullptr;
    }
}

namespace
{
    // Leaves counting and budget to the malloc above, so one new counts once. Size zero asks for
    // one byte because malloc may answer zero with null, which would look like a failure here.
    void* countedAllocate (std::size_t size)
    {
        if (auto* p = std::malloc (size == 0 ? 1 : size))
            return p;

        throw std::bad_alloc();
    }

    void* countedAllocateAligned (std::size_t size, std::align_val_t alignment)
    {
        // aligned_alloc is not replaced here, so this path counts and charges for itself.
        if (counting)
            ++allocations;

        const auto align = static_cast<std::size_t> (alignment);
        // Rounds up to a multiple of the alignment for aligned_alloc: 20 bytes at 16 become 35 /
        // 16 * 16 = 32.
        const auto rounded = ((size == 0 ? 1 : size) + align - 1) / align * align;
        if (! takeFromBudget (rounded))
            throw std::bad_alloc();
        if (auto* p = std::aligned_alloc (align, rounded))
            return p;

        throw std::bad_alloc();
    }
}

void* operator new (std::size_t size) { return countedAllocate (size); }
void* operator new[] (std::size_t size) { return countedAllocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAllocateAligned (size, a); }

void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
#endif

namespace nqtest
{
    ScopedAllocationCounter::ScopedAllocationCounter()
        : startCount (allocations), wasCounting (counting)
    {
        counting = true;
    }

    ScopedAllocationCounter::~ScopedAllocationCounter()
    {
        counting = wasCounting;
    }

    std::size_t ScopedAllocationCounter::getCount() const
    {
        return allocations - startCount;
    }

    ScopedAllocationBudget::ScopedAllocationBudget (std::size_t bytes)
        : wasBudgeted (budgeted)
        , previousLeft (bytesLeft)
    {
        budgeted = true;
        bytesLeft = bytes;
        budgetExceeded = false;
    }

    ScopedAllocationBudget::~ScopedAllocationBudget()
    {
        budgeted = wasBudgeted;
        // Spending inside a nested budget is not charged to the outer one, which resumes with what
        // it had left.
        bytesLeft = previousLeft;
    }

    bool ScopedAllocationBudget::wasExceeded() const
    {
        // The flag is shared by the thread's budgets and cleared by each new one: ask on the
        // scope's own thread, before another budget starts.
        return budgetExceeded;
    }
}
