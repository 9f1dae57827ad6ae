// Two-channel zero-delay-feedback state-variable filter with a saturated band-pass state.
#pragma once

#include "engine/dsp/FastTanh.h"
#include "engine/dsp/StereoPair.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <cmath>

// Channel 1 can run at a cutoff shifted by an offset in octaves against
// channel 0. The output is a weighted sum of the low-, band- and high-pass
// taps, so one kernel morphs continuously between the three responses. The
// tanh on the band-pass state bounds self-oscillation at high resonance.
//
// Coefficients come from the sample rate given to prepare; owners that run
// the kernel inside an oversampler still prepare it with the host rate, so
// the effective cutoff is the set one times the oversampling factor.
//
// The saturation is NqMath::fastTanh (within 4e-7 of std::tanh, exactly +-1
// in its limits): a libm tanh per sample and channel used to be half the cost
// of the whole default state. process runs both channels in one loop.
class TptSvfKernel
{
public:
    static constexpr int maxChannels = 2;

    // Every cutoff is held this fraction of the coefficient rate below it, so
    // tan() never reaches its pole at low host rates.
    static constexpr float nyquistFraction = 0.499f;

    // Takes the rate, clears the states and updates the coefficients.
    void prepare (const juce::dsp::ProcessSpec& spec) noexcept;

    // Clears the integrator states.
    void reset() noexcept;

    // Stores cutoff (Hz), q and offset (octaves), then updates both cutoffs
    // and the coefficients.
    void setParameters (float cutoffHz, float newQ, float offsetOctaves) noexcept;

    // Owners that set the fields one by one call the two updates themselves.
    void setCutoff (float hz) noexcept { cutoff = hz; }
    void setQ (float newQ) noexcept { q = newQ; }
    void setOffset (float octaves) noexcept { offset = octaves; }

    // Channel 1's cutoff: channel 0's shifted by the offset, 20 Hz .. maxCutoff.
    void updateOffsetCutoff() noexcept;

    // g, k and h of both channels from the current cutoffs and q; nothing
    // is recomputed (no tan) while cutoffs, q and offset are as last time.
    void updateCoefficients() noexcept;

    // 0 low-pass, 0.5 band-pass, 1 high-pass; linear blends in between.
    void setMorph (float morph) noexcept;

    // In place on channels 0 and 1 of the block (further channels are left
    // alone); a bypassed context copies input to output. States that fell to
    // 1e-8 or below are set to 0 after the block, so silence ends in zeros.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // One sample of one channel (0 or 1).
    float processSample (int channel, float x) noexcept
    {
        const auto c = static_cast<size_t> (channel);
        return step (x, g[c], k[c], h[c], s1[c], s2[c], lowpassGain, bandpassGain, highpassGain);
    }

    // NqMath::fastTanhOf to the bit for every input, with one operation less
    // between its input and its result. The fraction only reads its input
    // through its square (and once more in u * p), so the square is taken of
    // the unclamped input and clamped to 9.5^2 instead: for |x| <= 9.5 the
    // square rounds to at most 90.25 and the clamp leaves it, beyond it
    // gives 90.25 as 9.5 x 9.5 does, and a not-a-number stays the same one.
    // The clamp of u itself is then off the filter's loop of dependent
    // operations. Written once for float and for a pair of lanes.
    template <typename T> static T saturate (T x) noexcept
    {
        using std::max;
        using std::min;
        constexpr auto limit = NqMath::fastTanhLimit;
        const T u2 = min (x * x, T (limit * limit));
        return NqMath::fastTanhFraction (min (max (x, T (-limit)), T (limit)), u2);
    }

    // The filter step on explicit coefficients and states.
    // Written once for float and for a pair of lanes (StereoPair).
    template <typename T> static T step (T x, T g, T k, T h, T& s1, T& s2, T lpGain, T bpGain, T hpGain) noexcept
    {
        const T hp = (x - (g + k) * s1 - s2) * h;
        const T t1 = g * hp;
        const T bp = saturate (t1 + s1);
        s1 = t1 + bp;
        const T t2 = g * bp;
        const T lp = t2 + s2;
        s2 = lp + t2;
        return lp * lpGain + bp * bpGain + hp * hpGain;
    }

    // Both channels' coefficients, gains and states side by side in locals,
    // for an owner that runs the kernel one stereo sample at a time inside a
    // loop of its own (between an oversampler's up and down steps, say).
    // tick is the step of process on both lanes, so the samples come out the
    // same to the bit; finish writes the states back and flushes small ones,
    // as process does after each block. Nothing else may touch the kernel in
    // between. Defined here so that a StereoSteps made in the owner's loop
    // never has its address taken outside it: the compiler then keeps the
    // states in registers rather than storing them back before every store
    // of a sample (which it must do for an object a float pointer might
    // reach), and that store and reload sat on the loop's chain.
    class StereoSteps
    {
    public:
        explicit StereoSteps (TptSvfKernel& ownerToUse) noexcept
            : owner (ownerToUse)
            , g (ownerToUse.g[0], ownerToUse.g[1])
            , k (ownerToUse.k[0], ownerToUse.k[1])
            , h (ownerToUse.h[0], ownerToUse.h[1])
            , s1 (ownerToUse.s1[0], ownerToUse.s1[1])
            , s2 (ownerToUse.s2[0], ownerToUse.s2[1])
            , lpGain (ownerToUse.lowpassGain)
            , bpGain (ownerToUse.bandpassGain)
            , hpGain (ownerToUse.highpassGain)
        {
        }

        StereoPair tick (StereoPair x) noexcept { return step (x, g, k, h, s1, s2, lpGain, bpGain, hpGain); }

        void finish() noexcept
        {
            owner.s1 = { s1.left(), s1.right() };
            owner.s2 = { s2.left(), s2.right() };
            owner.flushSmallStates();
        }

        // What finish does to the states, for an owner that runs several
        // blocks' worth of steps without writing them back in between.
        void flushSmallStates() noexcept
        {
            std::array<float, maxChannels> a1{ s1.left(), s1.right() }, a2{ s2.left(), s2.right() };
            TptSvfKernel::flushSmallStates (a1, a2);
            s1 = { a1[0], a1[1] };
            s2 = { a2[0], a2[1] };
        }

    private:
        TptSvfKernel& owner;
        StereoPair g, k, h, s1, s2, lpGain, bpGain, hpGain;
    };

    float getCutoff() const noexcept { return cutoff; }
    float getOffsetCutoff() const noexcept { return offsetCutoff; }
    float getMaxCutoff() const noexcept { return maxCutoff; }
    float getG (int channel) const noexcept { return g[static_cast<size_t> (channel)]; }
    float getK() const noexcept { return k[0]; }
    float getLowpassGain() const noexcept { return lowpassGain; }
    float getBandpassGain() const noexcept { return bandpassGain; }
    float getHighpassGain() const noexcept { return highpassGain; }

    // Whether every field holds the same bits as in the other (for comparing
    // two paths that must leave the same filter; the struct's padding bytes
    // are left out, as they hold whatever the memory held).
    bool holdsTheSameBitsAs (const TptSvfKernel& other) const noexcept;

private:
    template <size_t numChannels>
    void processChannels (const float* const* in, float* const* out, size_t numSamples) noexcept;

    float coefficientFor (float hz) const noexcept;
    void flushSmallStates() noexcept { flushSmallStates (s1, s2); }
    static void flushSmallStates (std::array<float, maxChannels>& z1, std::array<float, maxChannels>& z2) noexcept
    {
        // A channel's two integrators are cleared together: clearing one alone
        // kicks the other, and with very short blocks those kicks hold a residue.
        for (size_t c = 0; c < z1.size(); ++c)
            if (std::abs (z1[c]) <= 1.0e-8f && std::abs (z2[c]) <= 1.0e-8f)
            {
                z1[c] = 0.0f;
                z2[c] = 0.0f;
            }
    }

    std::array<float, maxChannels> g{};
    std::array<float, maxChannels> h{};
    std::array<float, maxChannels> k{};
    std::array<float, maxChannels> s1{};
    std::array<float, maxChannels> s2{};
    float sampleRate = 44100.0f;
    float invSampleRate = 1.0f / 44100.0f;
    float maxCutoff = 22000.0f;
    float cutoff = 1000.0f;
    float offsetCutoff = 1000.0f;
    float q = 0.70710677f;
    float offset = 0.0f;
    float lowpassGain = 1.0f;
    float bandpassGain = 0.0f;
    float highpassGain = 0.0f;

    // The inputs the coefficients were last computed from.
    bool coefficientsValid = false;
    bool coefficientsSplit = false;
    float coefficientsCutoff = 0.0f, coefficientsOffsetCutoff = 0.0f, coefficientsQ = 0.0f;
};
