// Index arithmetic of the delay rings that are written at increasing positions.
#pragma once

namespace RingIndex
{
    // The position `back` steps before `position` in a ring of `length`
    // (0 <= back <= length): one comparison instead of a modulo per read.
    inline int behind (int position, int back, int length) noexcept
    {
        const auto r = position - back;
        return r < 0 ? r + length : r;
    }
} // namespace RingIndex
