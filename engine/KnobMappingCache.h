// The last result of a costly knob mapping, kept with the inputs it came from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <type_traits>

// Engines read their knobs once per block; most blocks bring the same values
// again, so a mapping through pow, exp, tan or the tempo runs only in a block
// where one of its inputs moved. Every input the mapping depends on (the knob
// with its modulation, the tempo, the sample rate, a switch) is handed in, and
// inputs compare by their bits: the same bits give the same result, so what
// comes back is always exactly what the mapping gives for these inputs now,
// a NaN included. A modulated knob moves its input and so is mapped afresh
// in every block in which its modulation moves.
template <std::size_t numInputs, typename Result = float>
class KnobMappingCache
{
public:
    // mapping (inputs...) when an input differs from the last call's (or on
    // the first call, or after forget), else the result kept from then.
    template <typename Mapping, typename... Inputs>
    Result operator() (Mapping&& mapping, Inputs... inputs) noexcept
    {
        static_assert (sizeof...(Inputs) == numInputs, "one key per input of the mapping");
        const std::array<std::uint32_t, numInputs> key{ bitsOf (inputs)... };

        if (! valid || key != lastKey)
        {
            result = mapping (inputs...);
            lastKey = key;
            valid = true;
        }

        return result;
    }

    // The next call maps again whatever its inputs.
    void forget() noexcept { valid = false; }

private:
    static std::uint32_t bitsOf (bool input) noexcept { return input ? 1u : 0u; }

    template <typename T> static std::uint32_t bitsOf (T input) noexcept
    {
        static_assert (sizeof (T) == sizeof (std::uint32_t) && std::is_trivially_copyable_v<T>,
                       "keys are 32-bit floats or ints, or bools");
        std::uint32_t bits;
        std::memcpy (&bits, &input, sizeof (bits));
        return bits;
    }

    std::array<std::uint32_t, numInputs> lastKey{};
    Result result{};
    bool valid = false;
};
