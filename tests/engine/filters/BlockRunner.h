// Runs a processor over a generated signal in blocks and keeps what came out.
#pragma once

#include <gtest/gtest.h>
#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>
#include <functional>
#include <vector>

namespace nqtest
{
    using Channels = std::array<std::vector<float>, 2>;

    // Sample i of channel ch is input (ch, running index); process is called
    // once per block of at most blockSize samples on a two-channel block.
    inline Channels runBlocks (const std::function<void (juce::dsp::AudioBlock<float>&)>& process, int numSamples,
                               int blockSize, const std::function<float (int, long)>& input)
    {
        Channels out;
        juce::AudioBuffer<float> buffer (2, blockSize);

        // The index runs on across blocks, so the input has no seam at a block edge. With
        // numSamples 600 and blockSize 256 the blocks start at 0, 256 and 512. blockSize must be
        // above zero, or start would never advance.
        for (long start = 0; start < numSamples; start += blockSize)
        {
            // The last block is cut to what is left: 88 samples in the example of 600.
            const auto n = (int) std::min<long> (blockSize, numSamples - start);
            // A block asks for all of channel 0 before channel 1, which matters to an input
            // function that keeps state between calls.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, input (ch, start + i));

            // The sub-block hides the buffer's tail, which after a short block still holds samples
            // of the one before. It refers to buffer's memory, so process writes its result in
            // place.
            auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) n);
            process (block);

            for (int ch = 0; ch < 2; ++ch)
                out[(size_t) ch].insert (out[(size_t) ch].end(), buffer.getReadPointer (ch),
                                         buffer.getReadPointer (ch) + n);
        }

        return out;
    }

    // Replacing context: input and output are the same block, which is how the result gets back to
    // runBlocks.
    inline Channels runProcessor (juce::dsp::ProcessorBase& processor, int numSamples, int blockSize,
                                  const std::function<float (int, long)>& input)
    {
        return runBlocks ([&] (juce::dsp::AudioBlock<float>& block)
                          { processor.process (juce::dsp::ProcessContextReplacing<float> (block)); },
                          numSamples, blockSize, input);
    }

    // RMS of x over [from, to).
    inline double rms (const std::vector<float>& x, size_t from, size_t to)
    {
        double sum = 0.0;
        // Clamped before the loop and the division, so a range past the end averages over the
        // samples that exist.
        to = std::min (to, x.size());
        for (size_t i = from; i < to; ++i)
            sum += (double) x[i] * x[i];
        // An empty or reversed range gives 0 instead of a division by zero.
        return to > from ? std::sqrt (sum / (double) (to - from)) : 0.0;
    }

    // The default for to is the largest size_t, which the clamp turns into the vector's length.
    inline double peak (const std::vector<float>& x, size_t from = 0, size_t to = (size_t) -1)
    {
        double p = 0.0;
        to = std::min (to, x.size());
        // A NaN leaves p unchanged, because the comparison inside std::max is false for it;
        // allFinite is the check for that.
        for (size_t i = from; i < to; ++i)
            p = std::max (p, (double) std::abs (x[i]));
        return p;
    }

    inline bool allFinite (const Channels& c)
    {
        for (const auto& ch : c)
            for (auto v : ch)
                if (! std::isfinite (v))
                    return false;
        return true;
    }

    // One block of random stereo input (level x -1..1, length samples, at
    // most 512) through two processors that should agree to the bit; the
    // first sample where they differ fails the result.
    inline ::testing::AssertionResult sameBlockOutput (juce::dsp::ProcessorBase& first,
                                                       juce::dsp::ProcessorBase& second, int length, float level,
                                                       juce::Random& random)
    {
        juce::AudioBuffer<float> a (2, 512), b (2, 512);
        // Keeps the fill and both sub-blocks within the 512 samples allocated.
        length = std::min (length, 512);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                a.setSample (ch, i, level * (2.0f * random.nextFloat() - 1.0f));
        b.makeCopyOf (a);

        auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) length);
        auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) length);
        first.process (juce::dsp::ProcessContextReplacing<float> (blockA));
        second.process (juce::dsp::ProcessContextReplacing<float> (blockB));

        // Written as a negated equality so that a NaN counts as a difference, even when both
        // outputs hold one.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                if (! (a.getSample (ch, i) == b.getSample (ch, i)))
                    return ::testing::AssertionFailure() << "channel " << ch << ", sample " << i << ": "
                                                         << a.getSample (ch, i) << " against " << b.getSample (ch, i);

        return ::testing::AssertionSuccess();
    }

    // The phase comes straight from n in double precision, so blocks join without accumulated
    // error. At 1000 Hz and a rate of 48000, n = 12 is a quarter turn and gives the full
    // amplitude.
    inline float sine (double hz, double rate, long n, float amplitude = 1.0f)
    {
        return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / rate);
    }
} // namespace nqtest
