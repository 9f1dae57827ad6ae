// A block of floats that reads as 0 and costs memory only where it is written.
#pragma once

#include <cstddef>

// Taken straight from the system's virtual memory rather than the heap: a
// fresh mapping is zero-filled page by page on first touch, so a buffer sized
// for its worst case holds resident memory only for the part it has written.
// Never write zeros over a part that was not written: that touches it too.
// Allocation and release happen where the owner allocates (never on the
// audio thread).
class ZeroPageFloats
{
public:
    ZeroPageFloats() = default;
    explicit ZeroPageFloats (size_t count);
    ~ZeroPageFloats();

    ZeroPageFloats (ZeroPageFloats&& other) noexcept;
    ZeroPageFloats& operator= (ZeroPageFloats&& other) noexcept;
    ZeroPageFloats (const ZeroPageFloats&) = delete;
    ZeroPageFloats& operator= (const ZeroPageFloats&) = delete;

    float* data() const noexcept { return block; }
    size_t size() const noexcept { return count; }

private:
    void release() noexcept;

    float* block = nullptr;
    size_t count = 0;
    size_t bytes = 0;
};
