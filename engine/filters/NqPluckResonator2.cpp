/*
 * Rings at a set pitch by passing the input through a recirculating delay line. For each sample,
 * render writes the input plus the high-passed feedback state, reads the line about one period
 * back, outputs that, then decays and damps it into the state for the next sample. The setters
 * only compute targets, which render approaches through a per-sample delay glide and per-block
 * ramps. prepare has to come first, since render does nothing without a line, and it retunes, so
 * owners set their pitch after it.
 */
#include "engine/filters/NqPluckResonator2.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/filters/OnePoleTpt.h"
#include "engine/filters/RingIndex.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double delaySmootherHz = 120.0;
    constexpr double feedbackHighpassHz = 50.0;
    constexpr double rampSeconds = 0.001;
    constexpr int initialNote = 48; // C3

    constexpr float silenceFloor = 1.0e-8f; // -160 dBFS

    // 60 dB of loss: ln(1000).
    constexpr float ln1000 = 6.9077554f;
} // namespace

NqPluckResonator2::NqPluckResonator2() = default;

void NqPluckResonator2::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = std::max (spec.sampleRate, 1000.0);

    // Two more than the longest delay, so the interpolation's older sample is
    // never the one written in the same step.
    const auto longest = std::max (2, static_cast<int> (std::lround (maximumPeriodSeconds * sampleRate)));
    lineLength = longest + 2;
    maxDelay = static_cast<float> (longest);
    line.assign (static_cast<size_t> (maxChannels * lineLength), 0.0f);

    delaySmootherG = OnePoleTpt::coefficient (delaySmootherHz, sampleRate);
    highpassG = static_cast<float> (OnePoleTpt::coefficient (feedbackHighpassHz, sampleRate));

    decayRamp.reset (rampStepCount (rampSeconds, sampleRate));
    dampingRamp.reset (rampStepCount (rampSeconds, sampleRate));

    // Forgetting the last pitch gets setPitch past its early return, so the delay is recomputed
    // for the new sample rate. It runs before reset, which then snaps the decay ramp to the
    // coefficient of this pitch.
    lastNote = -1;
    lastFine = -1.0f;
    setPitch (initialNote, 0.0f);
    reset();
}

void NqPluckResonator2::reset() noexcept
{
    std::fill (line.begin(), line.end(), 0.0f);
    writeIndex = 0;
    // The delay starts again from 0 and glides up to the period over the first samples rendered.
    smoothedDelay = 0.0;
    highpassState.fill (0.0f);
    feedbackState.fill (0.0f);
    decayRamp.setCurrentAndTargetValue (decayRamp.getTargetValue());
    dampingRamp.setCurrentAndTargetValue (dampingRamp.getTargetValue());
    lastDamping = -1.0f;
}

void NqPluckResonator2::setPitch (int note, float fineSemitones) noexcept
{
    if (note == lastNote && fineSemitones == lastFine)
        return;

    lastNote = note;
    lastFine = fineSemitones;

    // A fine tune that is not finite counts as 0, and the limit below keeps the power of two
    // finite for extreme notes.
    const auto semitones =
        std::isfinite (fineSemitones) ? static_cast<float> (note - 69) + fineSemitones : static_cast<float> (note - 69);
    frequency = 440.0f * std::exp2 (juce::jlimit (-200.0f, 200.0f, semitones) / 12.0f);
    // The feedback state reaches the line one sample after the read, so the loop is one sample
    // longer than the delay. At 48 kHz, note 69 has a period of 109.09 samples and reads 108.09
    // back. Very high notes can give a negative delay, which render limits to 0.
    delaySamples = static_cast<float> (sampleRate) / frequency - 1.0f;
    // The loss per pass depends on how many periods fit in the decay time, so a new pitch needs a
    // new coefficient.
    updateDecayCoefficient();
}

void NqPluckResonator2::setDecayTime (float seconds) noexcept
{
    const auto t = seconds > 0.0f ? seconds : 0.0f; // negative or not a number: no ring
    if (t == decayTime)
        return;

    decayTime = t;
    updateDecayCoefficient();
}

void NqPluckResonator2::updateDecayCoefficient() noexcept
{
    // One second at 440 Hz is 440 passes, giving exp(-6.908 / 440) = 0.9844 per pass. A decay time
    // of 0 hits the lower bound, which avoids a division by zero and makes the coefficient 0. The
    // upper cap takes over beyond roughly 690,000 passes.
    const auto periods = std::max (0.000001f, decayTime * frequency);
    decayCoefficient = std::min (std::exp (-ln1000 / periods), maxDecayCoefficient);
    decayRamp.setTargetValue (decayCoefficient);
}

void NqPluckResonator2::setDamping (float x) noexcept
{
    if (x == lastDamping)
        return;

    lastDamping = x;
    // Values that are not finite count as 1, no damping. The curve is amount to the power 1.5, so
    // 0.5 gives 0.354 x 0.93 = 0.329.
    const auto amount = 1.0f - juce::jlimit (0.0f, 1.0f, std::isfinite (x) ? x : 1.0f);
    dampingValue = amount * std::sqrt (amount) * 0.93f;
    dampingRamp.setTargetValue (dampingValue);
}

//==============================================================================
void NqPluckResonator2::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto channels = static_cast<int> (std::min<size_t> (block.getNumChannels(), maxChannels));
    float* io[maxChannels] = {};

    for (int ch = 0; ch < channels; ++ch)
        io[ch] = block.getChannelPointer (static_cast<size_t> (ch));

    // Input and output may be the same memory because render reads each input sample before it
    // writes that output sample.
    render (io, io, channels, static_cast<int> (block.getNumSamples()));
}

void NqPluckResonator2::process (const juce::dsp::ProcessContextNonReplacing<float>& context) noexcept
{
    const auto& in = context.getInputBlock();
    const auto& out = context.getOutputBlock();
    const auto channels =
        static_cast<int> (std::min ({ in.getNumChannels(), out.getNumChannels(), static_cast<size_t> (maxChannels) }));
    const float* inputs[maxChannels] = {};
    float* outputs[maxChannels] = {};

    for (int ch = 0; ch < channels; ++ch)
    {
        inputs[ch] = in.getChannelPointer (static_cast<size_t> (ch));
        outputs[ch] = out.getChannelPointer (static_cast<size_t> (ch));
    }

    render (inputs, outputs, channels, static_cast<int> (std::min (in.getNumSamples(), out.getNumSamples())));
}

void NqPluckResonator2::render (const float* const* input, float* const* output, int numChannels,
                                int numSamples) noexcept
{
    if (numChannels < 1 || numSamples < 1 || lineLength == 0)
        return;

    // Each call moves both ramps by one step and holds the values for its whole length, so
    // splitting a block into more calls makes them arrive sooner.
    const auto c = decayRamp.getNextValue();
    const auto e = dampingRamp.getNextValue();
    const auto target = static_cast<double> (delaySamples);
    const auto G = delaySmootherG;
    const auto hpG = highpassG;
    const auto length = lineLength;
    const auto longest = maxDelay;

    auto s = smoothedDelay;
    auto w = writeIndex;
    float* lines[maxChannels] = { line.data(), line.data() + length };

    for (int i = 0; i < numSamples; ++i)
    {
        const auto glided = OnePoleTpt::lowPass (target, G, s);
        // The upper limit keeps the older sample inside the ring; a pitch too low for the line
        // sounds at the longest delay instead.
        const auto d = juce::jlimit (0.0f, longest, static_cast<float> (glided));
        const auto whole = static_cast<int> (d);
        const auto fraction = d - static_cast<float> (whole);

        const auto newer = RingIndex::behind (w, whole, length);
        const auto older = RingIndex::behind (newer, 1, length);

        for (int ch = 0; ch < numChannels; ++ch)
        {
            auto* buffer = lines[ch];
            const auto state = feedbackState[static_cast<size_t> (ch)];
            auto& hpState = highpassState[static_cast<size_t> (ch)];

            const auto low = OnePoleTpt::lowPass (state, hpG, hpState);
            // The write comes before the read because a delay below one sample reads this very
            // slot. Subtracting the low-passed part removes DC, which would otherwise pile up in a
            // loop whose gain can come close to 1.
            buffer[w] = (state - low) + input[ch][i];

            // A read this close to 0 is 0: the ring then ends in exact
            // silence rather than fading through ever smaller values.
            auto y = buffer[newer] + fraction * (buffer[older] - buffer[newer]);
            // The negated test is also true for NaN, so a NaN written to the line reads as 0 and
            // stays out of the feedback.
            if (! (std::abs (y) > silenceFloor))
                y = 0.0f;
            output[ch][i] = y;

            const auto decayed = y * c;
            // With e = 0 the decayed sample passes straight through; with e = 0.93 only 7 % of it
            // enters per sample. The gain at DC is 1 for either, so the damping dulls the ring and
            // leaves the decay of the lows to c.
            feedbackState[static_cast<size_t> (ch)] = (state - decayed) * e + decayed;
        }

        if (++w == length)
            w = 0;
    }

    smoothedDelay = s;
    writeIndex = w;
    OnePoleTpt::snapToZero (highpassState);
    OnePoleTpt::snapToZero (feedbackState);
}
