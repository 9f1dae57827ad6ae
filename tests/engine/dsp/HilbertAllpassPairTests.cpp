/*
 * Feeds sines and impulses through the all-pass pair and checks that its two output paths keep
 * unit gain and stay about 90 degrees apart. Amplitude and phase come from a least-squares fit to
 * each path, and the difference of the two phases gives the lag. The remaining tests cover the use
 * of the input block as path B's storage, separate state per channel, and a tail that ends in
 * exact zeros in both the outputs and the section states.
 */
#include "engine/dsp/HilbertAllpassPair.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    struct Tone
    {
        double amplitude;
        double phaseDegrees;
    };

    // Least-squares fit of a sin + b cos at hz over the second half of x.
    Tone fitTone (const std::vector<float>& x, double hz, double rate)
    {
        // Only the second half is summed, which leaves the filters time to settle after the sine
        // starts.
        double ss = 0, sc = 0, cc = 0, xs = 0, xc = 0;
        const auto w = juce::MathConstants<double>::twoPi * hz / rate;
        for (size_t i = x.size() / 2; i < x.size(); ++i)
        {
            const auto s = std::sin (w * (double) i), c = std::cos (w * (double) i);
            ss += s * s;
            sc += s * c;
            cc += c * c;
            xs += x[i] * s;
            xc += x[i] * c;
        }
        // Solves the two normal equations directly. The cross term sc is kept because sine and
        // cosine are not exactly orthogonal when the range holds a fraction of a cycle.
        const auto det = ss * cc - sc * sc;
        const auto a = (xs * cc - xc * sc) / det;
        const auto b = (xc * ss - xs * sc) / det;
        // The phase is relative to a sine starting at sample zero: a pure cosine has a = 0 and b =
        // 1, which gives 90 degrees.
        return { std::hypot (a, b), std::atan2 (b, a) * 180.0 / juce::MathConstants<double>::pi };
    }

    struct Paths
    {
        std::vector<float> a, b;
    };

    // Renders in blocks with the pair's state carried across them; the last block may be shorter,
    // such as 68 samples for 44100 in blocks of 256.
    Paths runSine (HilbertAllpassPair& pair, double hz, double rate, int n, int blockSize = 256)
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = (float) std::sin (juce::MathConstants<double>::twoPi * hz * i / rate);

        Paths out{ std::vector<float> ((size_t) n), std::vector<float> ((size_t) n) };
        for (int start = 0; start < n; start += blockSize)
        {
            const auto len = (size_t) std::min (blockSize, n - start);
            float* in[] = { x.data() + start };
            float* a[] = { out.a.data() + start };
            float* b[] = { out.b.data() + start };
            pair.process (juce::dsp::AudioBlock<float> (in, 1, len), juce::dsp::AudioBlock<float> (a, 1, len),
                          juce::dsp::AudioBlock<float> (b, 1, len));
        }
        return out;
    }

    // Brings the difference into the range above -180 up to 180: phases of 170 and -100 differ by
    // -270, which becomes 90.
    double lagDegrees (const Tone& a, const Tone& b)
    {
        auto d = b.phaseDegrees - a.phaseDegrees;
        while (d > 180.0)
            d -= 360.0;
        while (d <= -180.0)
            d += 360.0;
        return d;
    }
} // namespace

TEST (HilbertAllpassPair, PathsStayInQuadratureAtUnitGain)
{
    struct Case
    {
        double hz;
        double lag;
        double tolerance;
    };

    // Within a degree over the working band, falling off at the edges.
    const Case cases[] = {
        { 100.0, 90.0, 1.0 },   { 250.0, 90.0, 1.0 }, { 1000.0, 90.0, 1.0 },  { 4000.0, 90.0, 1.0 },
        { 10000.0, 90.0, 1.0 }, { 50.0, 80.0, 2.0 },  { 15000.0, 86.0, 2.0 },
    };

    for (const auto& c : cases)
    {
        // A new pair for each frequency, so no state from the previous tone enters the fit.
        HilbertAllpassPair pair;
        const auto out = runSine (pair, c.hz, 44100.0, 44100);
        const auto a = fitTone (out.a, c.hz, 44100.0);
        const auto b = fitTone (out.b, c.hz, 44100.0);

        EXPECT_NEAR (a.amplitude, 1.0, 1.0e-3) << c.hz << " Hz, path A";
        EXPECT_NEAR (b.amplitude, 1.0, 1.0e-3) << c.hz << " Hz, path B";
        EXPECT_NEAR (lagDegrees (a, b), c.lag, c.tolerance) << c.hz << " Hz";
    }
}

TEST (HilbertAllpassPair, InputBlockEndsUpHoldingPathBAndStereoChannelsAreIndependent)
{
    HilbertAllpassPair reference;
    const auto mono = runSine (reference, 440.0, 48000.0, 512, 512);

    HilbertAllpassPair pair;
    juce::AudioBuffer<float> input (2, 512), a (2, 512), b (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        input.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 48000.0));
        // The second channel gets an impulse while the first repeats the mono sine. State shared
        // between channels would make the first differ from the mono reference.
        input.setSample (1, i, i == 0 ? 1.0f : 0.0f);
    }
    juce::dsp::AudioBlock<float> in (input);
    pair.process (in, juce::dsp::AudioBlock<float> (a), juce::dsp::AudioBlock<float> (b));

    for (int i = 0; i < 512; ++i)
    {
        ASSERT_FLOAT_EQ (a.getSample (0, i), mono.a[(size_t) i]) << i;
        ASSERT_FLOAT_EQ (b.getSample (0, i), mono.b[(size_t) i]) << i;
        ASSERT_EQ (input.getSample (0, i), b.getSample (0, i)) << i;
    }

    // pathB may be the input block itself.
    HilbertAllpassPair aliased;
    juce::AudioBuffer<float> again (2, 512);
    for (int i = 0; i < 512; ++i)
    {
        again.setSample (0, i, (float) std::sin (juce::MathConstants<double>::twoPi * 440.0 * i / 48000.0));
        again.setSample (1, i, i == 0 ? 1.0f : 0.0f);
    }
    juce::AudioBuffer<float> a2 (2, 512);
    juce::dsp::AudioBlock<float> againBlock (again);
    // Input and path B share memory here, so a sample must be read before its result is stored;
    // the output has to equal the separate-buffer run exactly.
    aliased.process (againBlock, juce::dsp::AudioBlock<float> (a2), againBlock);
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 512; ++i)
            ASSERT_EQ (again.getSample (ch, i), b.getSample (ch, i)) << ch << " " << i;
}

TEST (HilbertAllpassPair, ImpulseTailDecaysToExactZero)
{
    HilbertAllpassPair pair;
    juce::AudioBuffer<float> input (2, 512), a (2, 512), b (2, 512);
    input.clear();
    input.setSample (0, 0, 1.0f);
    input.setSample (1, 0, -1.0f);

    bool silent = false;
    for (int block = 0; block < 400 && ! silent; ++block)
    {
        juce::dsp::AudioBlock<float> in (input);
        pair.process (in, juce::dsp::AudioBlock<float> (a), juce::dsp::AudioBlock<float> (b));
        // Processing leaves path B in the input block, so without this clear the tail would be fed
        // back in as new input.
        input.clear();
        silent = a.getMagnitude (0, 512) == 0.0f && b.getMagnitude (0, 512) == 0.0f;
    }
    EXPECT_TRUE (silent);
    for (int s = 0; s < HilbertAllpassPair::numSections; ++s)
        for (int ch = 0; ch < 2; ++ch)
        {
            // The states are checked too, since they must hold no tiny remnant once the output is
            // silent.
            EXPECT_EQ (pair.getSection (s).z1[(size_t) ch], 0.0f);
            EXPECT_EQ (pair.getSection (s).z2[(size_t) ch], 0.0f);
        }
}
