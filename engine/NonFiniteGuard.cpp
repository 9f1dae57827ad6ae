#include "engine/NonFiniteGuard.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

// SSE2 is part of every x86-64 target (MSVC does not define __SSE2__ there).
#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define NQ_NON_FINITE_SCAN_SSE2 1
#endif

namespace
{
    // A float is NaN or infinite exactly when all its exponent bits are set,
    // that is when its magnitude bits are 0x7f800000 or more. Adding the
    // exponent's lowest bit carries into the sign bit for those and only for
    // those, so OR-ing the sums of a run of samples leaves the sign bit set
    // exactly when one of them was not finite: no compare and no branch per
    // sample.
    constexpr std::uint32_t magnitudeMask = 0x7fffffffu;
    constexpr std::uint32_t exponentCarry = 0x00800000u;
    constexpr std::uint32_t signBit = 0x80000000u;

    std::uint32_t markOf (float sample) noexcept
    {
        return nonFiniteMarkOf (sample);
    }

#if NQ_NON_FINITE_SCAN_SSE2
    __m128i markOf (__m128 samples) noexcept
    {
        const auto bits = _mm_and_si128 (_mm_castps_si128 (samples), _mm_set1_epi32 (static_cast<int> (magnitudeMask)));
        return _mm_add_epi32 (bits, _mm_set1_epi32 (static_cast<int> (exponentCarry)));
    }

    std::uint32_t signBitIfMarked (__m128i marks) noexcept
    {
        return _mm_movemask_ps (_mm_castsi128_ps (marks)) != 0 ? signBit : 0u;
    }
#endif

    std::uint32_t scanChannel (const float* samples, size_t numSamples) noexcept
    {
        std::uint32_t found = 0;
        size_t i = 0;

#if NQ_NON_FINITE_SCAN_SSE2
        // Sixteen samples a step in four independent lanes of four.
        auto a = _mm_setzero_si128(), b = a, c = a, d = a;

        for (; i + 16 <= numSamples; i += 16)
        {
            a = _mm_or_si128 (a, markOf (_mm_loadu_ps (samples + i)));
            b = _mm_or_si128 (b, markOf (_mm_loadu_ps (samples + i + 4)));
            c = _mm_or_si128 (c, markOf (_mm_loadu_ps (samples + i + 8)));
            d = _mm_or_si128 (d, markOf (_mm_loadu_ps (samples + i + 12)));
        }

        found = signBitIfMarked (_mm_or_si128 (_mm_or_si128 (a, b), _mm_or_si128 (c, d)));
#endif

        for (; i < numSamples; ++i)
            found |= markOf (samples[i]);

        return found & signBit;
    }

    // A sample that is not a normal number or +0. Twice the magnitude (the
    // bits shifted left past the sign) lies in 0x01000000 .. 0xfeffffff
    // exactly for the normal numbers; offset by 0x7f000000 that range is
    // the signed integers below 0x7e000000. Zero is normal only as +0.
    constexpr std::uint32_t offsetOfNormals = 0x7f000000u;
    constexpr std::int32_t firstBeyondNormals = 0x7e000000;

    bool isOdd (float sample) noexcept
    {
        std::uint32_t bits;
        std::memcpy (&bits, &sample, sizeof (bits));
        const auto offset = static_cast<std::int32_t> ((bits << 1) + offsetOfNormals);
        return offset >= firstBeyondNormals && bits != 0;
    }

#if NQ_NON_FINITE_SCAN_SSE2
    __m128i oddOf (__m128i bits) noexcept
    {
        const auto offset =
            _mm_add_epi32 (_mm_slli_epi32 (bits, 1), _mm_set1_epi32 (static_cast<int> (offsetOfNormals)));
        const auto beyond = _mm_cmpgt_epi32 (offset, _mm_set1_epi32 (firstBeyondNormals - 1));
        return _mm_andnot_si128 (_mm_cmpeq_epi32 (bits, _mm_setzero_si128()), beyond);
    }
#endif

    // Whether any sample of the channels scanned is odd, and their largest
    // magnitude (only meaningful when none is); the lanes are summed up once
    // for all channels.
    class OddScan
    {
    public:
        void scan (const float* samples, size_t numSamples) noexcept
        {
            size_t i = 0;

#if NQ_NON_FINITE_SCAN_SSE2
            for (; i + 8 <= numSamples; i += 8)
                scanVectors (_mm_loadu_ps (samples + i), _mm_loadu_ps (samples + i + 4));

            if (i + 4 <= numSamples)
            {
                scanVector (_mm_loadu_ps (samples + i));
                i += 4;
            }
#endif

            for (; i < numSamples; ++i)
                scanScalar (samples[i]);
        }

        // The same scan while the samples go through a whole-sample delay:
        // each is stored at line[i] and replaced by the sample delay places
        // before it. Those of this very block are read from the block itself,
        // from its end backwards, so each is read before it is replaced and
        // no load waits on a store of the same pass (a load that overlaps a
        // store just made stalls for many cycles). The first few, which come
        // from the line's history, are stored first and read back last, so
        // that what the pass stores at line[0] on has long been written when
        // a load reaches it; their count makes the rest whole vectors.
        void scanThrough (float* samples, float* line, size_t delay, size_t numSamples) noexcept
        {
            const auto head = delay < numSamples ? delay + (numSamples - delay) % 4 : numSamples;
            scanStoring (samples, line, head);
            scanMovingBackwards (samples, line, samples - delay, head, numSamples);
            copyBits (samples, line - delay, head);
        }

        float peakOrMinusOne() const noexcept
        {
            auto anyOdd = scalarOdd;
            auto largest = scalarPeak;

#if NQ_NON_FINITE_SCAN_SSE2
            anyOdd = anyOdd || _mm_movemask_ps (_mm_castsi128_ps (odd)) != 0;
            alignas (16) float lanes[4];
            _mm_store_ps (lanes, peak);
            largest = std::max ({ largest, lanes[0], lanes[1], lanes[2], lanes[3] });
#endif

            return anyOdd ? -1.0f : largest;
        }

    private:
        // For i from end - 1 down to begin: line[i] = samples[i], samples[i] =
        // source[i], scanning the samples as they were. Each step loads all
        // it reads before it stores.
        void scanMovingBackwards (float* samples, float* line, const float* source, size_t begin, size_t end) noexcept
        {
            auto i = end;

#if NQ_NON_FINITE_SCAN_SSE2
            for (; i >= begin + 8; i -= 8)
            {
                const auto x = _mm_loadu_ps (samples + i - 8), y = _mm_loadu_ps (samples + i - 4);
                const auto u = _mm_loadu_ps (source + i - 8), v = _mm_loadu_ps (source + i - 4);
                _mm_storeu_ps (line + i - 8, x);
                _mm_storeu_ps (line + i - 4, y);
                _mm_storeu_ps (samples + i - 8, u);
                _mm_storeu_ps (samples + i - 4, v);
                scanVectors (x, y);
            }

            if (i >= begin + 4)
            {
                i -= 4;
                const auto x = _mm_loadu_ps (samples + i), u = _mm_loadu_ps (source + i);
                _mm_storeu_ps (line + i, x);
                _mm_storeu_ps (samples + i, u);
                scanVector (x);
            }
#endif

            // Moved as bits: a float load and store through the x87 unit
            // (32-bit builds) could quiet a signalling NaN.
            while (i > begin)
            {
                --i;
                const auto x = samples[i];
                std::memcpy (line + i, samples + i, sizeof (float));
                std::memmove (samples + i, source + i, sizeof (float)); // the same sample at a delay of 0
                scanScalar (x);
            }
        }

        // line[i] = samples[i] for i below numSamples, scanning them.
        void scanStoring (const float* samples, float* line, size_t numSamples) noexcept
        {
            size_t i = 0;

#if NQ_NON_FINITE_SCAN_SSE2
            for (; i + 4 <= numSamples; i += 4)
            {
                const auto x = _mm_loadu_ps (samples + i);
                _mm_storeu_ps (line + i, x);
                scanVector (x);
            }
#endif

            for (; i < numSamples; ++i)
            {
                std::memcpy (line + i, samples + i, sizeof (float));
                scanScalar (samples[i]);
            }
        }

        static void copyBits (float* destination, const float* source, size_t numSamples) noexcept
        {
            size_t i = 0;

#if NQ_NON_FINITE_SCAN_SSE2
            for (; i + 4 <= numSamples; i += 4)
                _mm_storeu_ps (destination + i, _mm_loadu_ps (source + i));
#endif

            for (; i < numSamples; ++i)
                std::memcpy (destination + i, source + i, sizeof (float));
        }

#if NQ_NON_FINITE_SCAN_SSE2
        void scanVector (__m128 x) noexcept
        {
            odd = _mm_or_si128 (odd, oddOf (_mm_castps_si128 (x)));
            peak = _mm_max_ps (peak, _mm_and_ps (x, magnitude()));
        }

        // Two vectors folded together first, as one step of the loops.
        void scanVectors (__m128 x, __m128 y) noexcept
        {
            odd = _mm_or_si128 (odd, _mm_or_si128 (oddOf (_mm_castps_si128 (x)), oddOf (_mm_castps_si128 (y))));
            peak = _mm_max_ps (peak, _mm_max_ps (_mm_and_ps (x, magnitude()), _mm_and_ps (y, magnitude())));
        }

        static __m128 magnitude() noexcept
        {
            return _mm_castsi128_ps (_mm_set1_epi32 (static_cast<int> (magnitudeMask)));
        }
#endif

        void scanScalar (float sample) noexcept
        {
            scalarOdd = scalarOdd || isOdd (sample);
            scalarPeak = std::max (scalarPeak, std::abs (sample));
        }

#if NQ_NON_FINITE_SCAN_SSE2
        __m128i odd = _mm_setzero_si128();
        __m128 peak = _mm_setzero_ps();
#endif
        bool scalarOdd = false;
        float scalarPeak = 0.0f;
    };

    std::uint32_t clipChannel (float* samples, size_t numSamples, float limit) noexcept
    {
        std::uint32_t found = 0;
        size_t i = 0;

#if NQ_NON_FINITE_SCAN_SSE2
        const auto high = _mm_set1_ps (limit), low = _mm_set1_ps (-limit);
        auto a = _mm_setzero_si128(), b = a;

        // As JUCE's clip: the smaller of the sample and the limit, then the
        // larger of that and its negative.
        for (; i + 8 <= numSamples; i += 8)
        {
            const auto x = _mm_loadu_ps (samples + i), y = _mm_loadu_ps (samples + i + 4);
            a = _mm_or_si128 (a, markOf (x));
            b = _mm_or_si128 (b, markOf (y));
            _mm_storeu_ps (samples + i, _mm_max_ps (_mm_min_ps (x, high), low));
            _mm_storeu_ps (samples + i + 4, _mm_max_ps (_mm_min_ps (y, high), low));
        }

        found = signBitIfMarked (_mm_or_si128 (a, b));
#endif

        for (; i < numSamples; ++i)
        {
            found |= markOf (samples[i]);
            samples[i] = juce::jmax (juce::jmin (samples[i], limit), -limit);
        }

        return found & signBit;
    }
} // namespace

bool containsNonFinite (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    const auto numSamples = block.getNumSamples();
    std::uint32_t found = 0;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        found |= scanChannel (block.getChannelPointer (ch), numSamples);

    return found != 0;
}

bool clipAndFindNonFinite (const juce::dsp::AudioBlock<float>& block, float limit) noexcept
{
    const auto numSamples = block.getNumSamples();
    std::uint32_t found = 0;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        found |= clipChannel (block.getChannelPointer (ch), numSamples, limit);

    return found != 0;
}

float peakOfNormalOrPositiveZero (const juce::dsp::AudioBlock<const float>& block) noexcept
{
    OddScan scan;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        scan.scan (block.getChannelPointer (ch), block.getNumSamples());

    return scan.peakOrMinusOne();
}

float delayFindingPeakOfNormalOrPositiveZero (const juce::dsp::AudioBlock<float>& block, float* const* line,
                                              size_t delay) noexcept
{
    OddScan scan;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
        scan.scanThrough (block.getChannelPointer (ch), line[ch], delay, block.getNumSamples());

    return scan.peakOrMinusOne();
}
