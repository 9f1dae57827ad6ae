/*
 * Reshapes attacks and tails by comparing pairs of envelope followers fed with the same signal.
 * Followers A and B differ in attack, C and D in release; the differences of both pairs add up to
 * an offset that scales a smoothed copy of each channel, which is added to the input. The two knob
 * setters choose which follower of a pair leaves its neutral value, and by how much. Follower and
 * smoother states carry over between blocks.
 */
#include "engine/effects/dynamics/NqEnvShaper.h"
#include "engine/effects/common/BypassCopy.h"

#include <cmath>

void NqEnvShaper::setAttack (float x) noexcept
{
    // The lower half is remapped to 0.005..0.5, which meets the upper half at the centre: 0.99 *
    // 0.5 + 0.005 = 0.5.
    mappedAttack = x >= 0.5f ? x : 0.99f * x + 0.005f;
    if (mappedAttack >= 0.5f)
    {
        // At exactly 0.5 both are the neutral constant, so the pair cancels exactly.
        kA = neutralAttack;
        kB = mappedAttack > 0.5f ? std::pow (10.0f, 1.0f - 5.0f * mappedAttack) : neutralAttack; // B slower: boost
    }
    else
    {
        // At the lowest setting the exponent is 5 * 0.005 - 4 = -3.975, a step of about 0.0001 per
        // sample; towards the centre it rises to 10^-1.5, about 0.032.
        kA = std::pow (10.0f, 5.0f * mappedAttack - 4.0f); // A slower: transients softened
        kB = neutralAttack;
    }
}

void NqEnvShaper::setSustain (float x) noexcept
{
    // Same idea as for the attack: 0..0.5 becomes 0.01..0.5, without a jump at the centre.
    mappedSustain = x >= 0.5f ? x : 0.98f * x + 0.01f;
    if (mappedSustain >= 0.5f)
    {
        releaseC = neutralRelease;
        // A full knob gives 1 - 10^-3.15, about 0.9993 per sample; just above the centre it is
        // about 0.99997, a far slower fall.
        releaseD = mappedSustain > 0.5f ? 1.0f - std::pow (10.0f, 2.7f * mappedSustain - 5.85f) // D falls first
                                        : neutralRelease;
    }
    else
    {
        releaseC = 1.0f - std::pow (10.0f, -3.15f - 2.7f * mappedSustain); // C falls first: tails shortened
        releaseD = neutralRelease;
    }
}

void NqEnvShaper::prepare (const juce::dsp::ProcessSpec&) { reset(); }

// Clears the running states but keeps the coefficients chosen by the knobs.
void NqEnvShaper::reset() noexcept
{
    followerA = followerB = followerC = followerD = 0.0f;
    smoothState = {};
}

void NqEnvShaper::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& out = context.getOutputBlock();
    const auto numChannels = std::min<size_t> (out.getNumChannels(), 2);
    const auto numSamples = out.getNumSamples();

    if (passBypassedContext (context))
        return;

    if (numChannels == 0 || numSamples == 0)
        return;

    float* left = out.getChannelPointer (0);
    float* right = numChannels > 1 ? out.getChannelPointer (1) : nullptr;
    float a = followerA, b = followerB, c = followerC, d = followerD;
    float sl = smoothState[0], sr = smoothState[1];

    // Rising input closes a fraction of the gap: from 0.5 towards 1 with attack 0.1 gives 0.55.
    // Otherwise the state shrinks by the release factor and does not look at how far the input
    // lies below it.
    const auto follow = [] (float state, float v, float attack, float release) noexcept
    { return v > state ? state + (v - state) * attack : state * release; };

    for (size_t i = 0; i < numSamples; ++i)
    {
        const auto l = left[i];
        const auto r = right != nullptr ? right[i] : 0.0f;
        // The signed sum: a negative-going detector only lets the followers fall.
        const auto v = right != nullptr ? l + r : l;

        sl = smoothInput * l + smoothPrevious * sl;
        sr = smoothInput * r + smoothPrevious * sr;

        a = follow (a, v, kA, releaseAB);
        b = follow (b, v, kB, releaseAB);
        c = follow (c, v, attackCD, releaseC);
        d = follow (d, v, attackCD, releaseD);
        // Equal followers cancel, leaving no offset. A ahead of B on an onset, or C above D in a
        // tail, makes it positive and lifts the signal; the reverse lowers it.
        const auto offset = (a - b) + (c - d);

        // The shaper's fixed 1.1 output gain is folded in here.
        left[i] = 1.1f * (l + offset * sl);
        if (right != nullptr)
            right[i] = 1.1f * (r + offset * sr);
    }

    // Further channels are not shaped but get the same fixed gain, so their level stays in line
    // with the first two.
    for (size_t ch = 2; ch < out.getNumChannels(); ++ch)
        juce::FloatVectorOperations::multiply (out.getChannelPointer (ch), 1.1f, (int) numSamples);

    if (a < 1.0e-10f)
    {
        a = b = c = d = 0.0f;
        sl = sr = 0.0f;
    }

    followerA = a;
    followerB = b;
    followerC = c;
    followerD = d;
    smoothState = { sl, sr };
}
