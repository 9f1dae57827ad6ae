#include "engine/NonFiniteGuard.h"

#include <cstdint>
#include <cstring>

bool containsNonFinite (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    // A float is NaN or infinite exactly when all its exponent bits are set.
    constexpr std::uint32_t exponentMask = 0x7f800000u;
    const auto numSamples = block.getNumSamples();
    std::uint32_t found = 0;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        const auto* samples = block.getChannelPointer (ch);

        for (size_t i = 0; i < numSamples; ++i)
        {
            std::uint32_t bits;
            std::memcpy (&bits, samples + i, sizeof (bits));
            found |= static_cast<std::uint32_t> ((bits & exponentMask) == exponentMask);
        }
    }

    return found != 0;
}
