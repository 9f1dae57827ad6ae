#pragma once

#include <cstdint>
#include <cstring>

namespace nqtest
{
    // A float's bit pattern and back, for tests that build exact inputs
    // (signed zeros, denormals, NaN payloads) or compare outputs to the bit.
    inline std::uint32_t bitsOf (float value) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        return bits;
    }

    inline float floatOfBits (std::uint32_t bits) noexcept
    {
        float value;
        std::memcpy (&value, &bits, sizeof (value));
        return value;
    }
} // namespace nqtest
