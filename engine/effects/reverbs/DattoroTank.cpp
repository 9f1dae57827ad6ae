/*
 * Carries the reverb's recirculating tail: two delay loops, one per side, feed each other, and the
 * outputs are mixed from taps along both. The constructor or prepare sizes the lines and the sweep
 * buffer; the setters only move ramp targets, which process then takes up. Work is cut into chunks
 * no longer than the sweep buffer, and each chunk steps its ramps and renders its sweep before the
 * sample loop runs. The feedback pair and the low-pass states carry the loop from one chunk to the
 * next.
 */
#include "engine/effects/reverbs/DattoroTank.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/RampSteps.h"
#include "engine/filters/OnePoleTpt.h"

#include <cmath>

namespace
{
    // One row per side. configureLines passes the delay lengths and taps on unscaled, so the 4451
    // samples of the left delay A last about 101 ms at 44.1 kHz and half that at 88.2 kHz.
    struct SideLayout
    {
        int inputAllpass;
        int decayAllpass;
        int delayALength;
        std::array<int, 3> delayATaps;
        int delayBLength;
        std::array<int, 2> delayBTaps;
        float startRateHz; // the sweep phasor's rate before the first block sets it
    };

    constexpr SideLayout layout[2] = {
        { 683, 1801, 4451, { 353, 3623, 1987 }, 3719, { 1063, 2671 }, 1.08f },
        { 929, 2657, 4217, { 263, 2971, 2111 }, 3163, { 127, 1997 }, 0.73f },
    };

    constexpr float rightSweepRatio = 0.7f;
    constexpr float feedbackFloor = 1.0e-8f;
    // Decay, damping and sweep rate step once per chunk, so 0.0007 s at 44.1 kHz comes to about 30
    // chunks; the depth ramp alone is counted in samples.
    constexpr double decayRampSeconds = 0.0007;
    constexpr double dampingRampSeconds = 0.0004;
    constexpr double sweepRateRampSeconds = 0.0005;
    constexpr double sweepDepthRampSeconds = 0.005;
} // namespace

DattoroTank::DattoroTank()
{
    // One sweep cycle over x = 0..1: 1 at both ends and 0 at 0.5, so the curve meets itself when
    // the phase wraps.
    sweepShape.initialise ([] (float x) { return std::abs (std::cos (juce::MathConstants<float>::pi * x)); }, 0.0f,
                           1.0f, 128);

    for (size_t side = 0; side < 2; ++side)
    {
        inputAllpass[side].setGain (inputAllpassGain);
        decayAllpass[side].setGain (decayAllpassGain);
    }
    configureLines (static_cast<float> (spec.sampleRate));
    setDampingCutoff (initialDampingHz);
    sweepBuffer.setSize (2, static_cast<int> (spec.maximumBlockSize));
}

void DattoroTank::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    const auto rate = static_cast<float> (std::max (spec.sampleRate, 1.0));
    // At least one sample, because process advances by this length and would never finish with
    // zero.
    sweepBuffer.setSize (2, std::max (static_cast<int> (spec.maximumBlockSize), 1));
    sweepBuffer.clear();

    configureLines (rate);
    for (size_t side = 0; side < 2; ++side)
    {
        auto& phasor = sweepPhasors[side];
        phasor.prepare (spec);
        phasor.increment.setCurrentAndTargetValue (layout[side].startRateHz * phasor.reciprocalSampleRate);
        inputAllpass[side].prepare (spec);
        decayAllpass[side].prepare (spec);
    }

    setDampingCutoff (std::min (0.5f * rate, initialDampingHz));
    // The cutoff just set holds only until the next chunk, which recomputes it from the ramp: a
    // resting 0.5 gives 2000 + 12000 x 0.5 = 8000 Hz at 44.1 kHz.
    dampingPending = true;
    sweepPending = true;

    // Targets survive, so settings made before prepare apply at once and without a glide at the
    // new rate.
    const auto snap = [&] (auto& ramp, double seconds)
    {
        ramp.reset (rampStepCount (seconds, spec.sampleRate));
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());
    };
    snap (decayRamp, decayRampSeconds);
    snap (dampingRamp, dampingRampSeconds);
    snap (sweepRateRamp, sweepRateRampSeconds);
    snap (sweepDepthRamp, sweepDepthRampSeconds);

    reset();
}

void DattoroTank::configureLines (float rate)
{
    for (size_t side = 0; side < 2; ++side)
    {
        const auto& s = layout[side];
        inputAllpass[side].setLength (s.inputAllpass, rate);
        decayAllpass[side].setLength (s.decayAllpass, rate);
        delayA[side].configure (s.delayALength, s.delayATaps[0], s.delayATaps[1], s.delayATaps[2]);
        // The zero fills a tap that the layout lacks and the sample loop does not read. At full
        // depth the sweep spans 0.03 x 3719, about 112 samples, on the left.
        delayB[side].configure (s.delayBLength, s.delayBTaps[0], s.delayBTaps[1], 0, tapSweepFraction);
    }
}

void DattoroTank::reset() noexcept
{
    feedback.fill (0.0f);
    dampingState.fill (0.0f);
    for (size_t side = 0; side < 2; ++side)
    {
        inputAllpass[side].reset();
        decayAllpass[side].reset();
        delayA[side].reset();
        delayB[side].reset();
    }
}

// Needs spec to be current, since the coefficient depends on its rate. dampingCutoff keeps the
// frequency as requested, even where the coefficient is limited.
void DattoroTank::setDampingCutoff (float hz) noexcept
{
    // OnePoleTpt holds the cutoff below the rate's Nyquist: the brightest
    // setting asks for half the rate at host rates up to 28 kHz.
    dampingCutoff = hz;
    dampingG = static_cast<float> (OnePoleTpt::coefficient (hz, spec.sampleRate));
}

// A knob that is not finite counts as 0. Halfway gives 0.11 + 0.8895 x 0.758, about 0.784; the top
// stays below 1, so the loop still dies away.
void DattoroTank::setDecay (float knob) noexcept
{
    const auto x = std::isfinite (knob) ? juce::jlimit (0.0f, 1.0f, knob) : 0.0f;
    decayRamp.setTargetValue (decayOfKnob ([] (float k) { return 0.11f + 0.8895f * std::pow (k, 0.4f); }, x));
}

// Exponential curve that falls as the knob rises: 0 gives 1 (brightest), 0.5 about 0.26 and 1
// gives 0 (darkest). processChunk maps the result linearly to Hz.
void DattoroTank::setDamping (float knob) noexcept
{
    const auto x = std::isfinite (knob) ? juce::jlimit (0.0f, 1.0f, knob) : 0.0f;
    dampingRamp.setTargetValue ((padeExp ((1.0f - x) * std::log (8.0f)) - 1.0f) / 7.0f);
}

// A negative rate is accepted, but processChunk uses its magnitude, so -2 Hz sweeps like 2 Hz.
void DattoroTank::setSweep (float rateHz, float depth) noexcept
{
    sweepRateRamp.setTargetValue (std::isfinite (rateHz) ? juce::jlimit (-100.0f, 100.0f, rateHz) : 0.0f);
    sweepDepthRamp.setTargetValue (std::isfinite (depth) ? juce::jlimit (0.0f, 1.0f, depth) : 0.0f);
}

void DattoroTank::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto block = context.getOutputBlock();
    if (block.getNumChannels() < 2 || context.isBypassed)
        return;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    process (left, right, left, right, static_cast<int> (block.getNumSamples()));
}

void DattoroTank::process (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                           int numSamples) noexcept
{
    // The sweep block holds one prepared block; a longer one runs in pieces.
    const auto chunk = sweepBuffer.getNumSamples();
    // With a buffer of 64, 100 samples run as 64 and 36, and the ramps counted in chunks then step
    // twice.
    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto n = std::min (chunk, numSamples - start);
        processChunk (inLeft + start, inRight + start, outLeft + start, outRight + start, n);
    }
}

void DattoroTank::processChunk (const float* inLeft, const float* inRight, float* outLeft, float* outRight,
                                int n) noexcept
{
    const auto rate = static_cast<float> (std::max (spec.sampleRate, 1.0));

    if (dampingRamp.isSmoothing() || dampingPending)
    {
        const auto v = dampingRamp.getNextValue();
        // The bright end follows low rates down: at 22.05 kHz it is 11025 Hz instead of 14000.
        const auto brightest = std::min (0.5f * rate, brightestDampingHz);
        setDampingCutoff (darkestDampingHz + (brightest - darkestDampingHz) * v);
        dampingPending = false;
    }

    if (sweepPending)
    {
        sweepRateRamp.setCurrentAndTargetValue (sweepRateRamp.getTargetValue());
        sweepDepthRamp.setCurrentAndTargetValue (sweepDepthRamp.getTargetValue());
        sweepPending = false;
    }

    const auto r = std::abs (sweepRateRamp.getNextValue());
    auto* sweepLeft = sweepBuffer.getWritePointer (0);
    auto* sweepRight = sweepBuffer.getWritePointer (1);
    juce::dsp::AudioBlock<float> sweepBlock (sweepBuffer);
    // Increments are in cycles per sample. At 1 Hz the left sweep takes 1 s and the right about
    // 1.43 s, so the two drift against each other.
    sweepPhasors[0].increment.setTargetValue (r * sweepPhasors[0].reciprocalSampleRate);
    sweepPhasors[1].increment.setTargetValue (rightSweepRatio * r * sweepPhasors[1].reciprocalSampleRate);
    sweepPhasors[0].process (sweepBlock.getSingleChannelBlock (0), n);
    sweepPhasors[1].process (sweepBlock.getSingleChannelBlock (1), n);

    // The buffer holds phases on entry and tap offsets on exit. Both sides share one pass, since a
    // second would advance the depth ramp twice per sample.
    forEachRampStep (sweepDepthRamp, n,
                     [&] (int i, float depth) noexcept
                     {
                         sweepLeft[i] = sweepShape (sweepLeft[i]) * depth;
                         sweepRight[i] = sweepShape (sweepRight[i]) * depth;
                     });

    // One decay gain serves the whole chunk, in all four places where the loop applies it.
    const auto c = decayRamp.getNextValue();
    const auto G = dampingG;
    auto sL = dampingState[0];
    auto sR = dampingState[1];
    auto fbL = feedback[0];
    auto fbR = feedback[1];
    auto &apInL = inputAllpass[0], &apInR = inputAllpass[1];
    auto &apDecL = decayAllpass[0], &apDecR = decayAllpass[1];
    auto &lineAL = delayA[0], &lineAR = delayA[1];
    auto &lineBL = delayB[0], &lineBR = delayB[1];

    for (int i = 0; i < n; ++i)
    {
        // fbL and fbR still hold the previous sample's values here. Both inputs are read before
        // either output is written, which is what lets the buffers overlap in place.
        const auto aL = apInL.processSample (inLeft[i] + fbL);
        const auto aR = apInR.processSample (inRight[i] + fbR);

        // Taps are read before the write, so none can return the sample now going in; swapping the
        // two would change the effective delays. Tap 0 continues round the loop, while the others
        // go only to the outputs.
        const auto la0 = lineAL.readTap (0), la1 = lineAL.readTap (1), la2 = lineAL.readTap (2),
                   la3 = lineAL.readTap (3);
        lineAL.write (aL);
        const auto ra0 = lineAR.readTap (0), ra1 = lineAR.readTap (1), ra2 = lineAR.readTap (2),
                   ra3 = lineAR.readTap (3);
        lineAR.write (aR);

        const auto dL = apDecL.processSample (c * OnePoleTpt::lowPass (la0, G, sL));
        const auto dR = apDecR.processSample (c * OnePoleTpt::lowPass (ra0, G, sR));

        const auto mL = sweepLeft[i];
        const auto lb0 = lineBL.readTap (0, mL), lb1 = lineBL.readTap (1, mL), lb2 = lineBL.readTap (2, mL);
        lineBL.write (dL);
        const auto mR = sweepRight[i];
        const auto rb0 = lineBR.readTap (0, mR), rb1 = lineBR.readTap (1, mR), rb2 = lineBR.readTap (2, mR);
        lineBR.write (dR);

        // The sides cross here: the end of the left feeds the right and the reverse. A trip
        // through both sides meets the gain four times, so 0.784 leaves about 0.38 before damping.
        fbR = c * lb0;
        fbL = c * rb0;

        // Each output adds three taps, mostly from the opposite side, and subtracts two. Five
        // full-scale taps with matching signs would reach 0.6 x 5 = 3, so the result is not
        // bounded by 1.
        outLeft[i] = outputScale * ((ra1 + ra2 + rb2) - (la3 + lb1));
        outRight[i] = outputScale * ((la1 + la2 + lb2) - (ra3 + rb1));
    }

    // Tiny values become exact zeros, so a fading tail does not circulate for ever; a NaN fails
    // the comparison and becomes zero too.
    feedback[0] = std::abs (fbL) > feedbackFloor ? fbL : 0.0f;
    feedback[1] = std::abs (fbR) > feedbackFloor ? fbR : 0.0f;
    dampingState[0] = sL;
    dampingState[1] = sR;
    OnePoleTpt::snapToZero (dampingState);
}
