#include "engine/dsp/ZeroPageFloats.h"

#include <new>
#include <utility>

#if defined(_WIN32)
#include <windows.h>
#else
#include <sys/mman.h>
#endif

ZeroPageFloats::ZeroPageFloats (size_t countToUse)
{
    if (countToUse == 0)
        return;

    const auto wanted = countToUse * sizeof (float);
#if defined(_WIN32)
    // Committed pages are zero and join the working set only when touched.
    auto* memory = VirtualAlloc (nullptr, wanted, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (memory == nullptr)
        throw std::bad_alloc();
#else
    auto* memory = mmap (nullptr, wanted, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        throw std::bad_alloc();
#if defined(MADV_NOHUGEPAGE)
    // A huge page would make the first write of a sample fault in 2 MB at
    // once, on the audio thread, and count it all as resident.
    madvise (memory, wanted, MADV_NOHUGEPAGE);
#endif
#endif
    block = static_cast<float*> (memory);
    count = countToUse;
    bytes = wanted;
}

ZeroPageFloats::~ZeroPageFloats()
{
    release();
}

ZeroPageFloats::ZeroPageFloats (ZeroPageFloats&& other) noexcept
    : block (std::exchange (other.block, nullptr))
    , count (std::exchange (other.count, 0))
    , bytes (std::exchange (other.bytes, 0))
{
}

ZeroPageFloats& ZeroPageFloats::operator= (ZeroPageFloats&& other) noexcept
{
    if (this != &other)
    {
        release();
        block = std::exchange (other.block, nullptr);
        count = std::exchange (other.count, 0);
        bytes = std::exchange (other.bytes, 0);
    }
    return *this;
}

void ZeroPageFloats::release() noexcept
{
    if (block == nullptr)
        return;
#if defined(_WIN32)
    VirtualFree (block, 0, MEM_RELEASE);
#else
    munmap (block, bytes);
#endif
    block = nullptr;
    count = 0;
    bytes = 0;
}
