/*
 * Filters the input, sends it through one modulated delay line per channel with feedback, and
 * blends the result with the dry signal. Most setters store a value and call updateParameters,
 * which moves the ramp targets. process splits long blocks into pieces no larger than the prepared
 * size, and processChunk turns LFO phases into sweep values before it runs one of four delay
 * kernels. Filter, feedback and ring positions carry over from piece to piece, so splitting does
 * not break the sound. prepare has to come first, as it allocates the delay memory.
 */
#include "engine/effects/modulation/NqChorus.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/RampSteps.h"
#include "engine/filters/OnePoleTpt.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double lfoRampSeconds = 0.04;  // rate changes glide over 40 ms
    constexpr double knobRampSeconds = 0.05; // delay, depth and feedback over 50 ms
    constexpr float denormalFloor = 1.0e-8f;
} // namespace

NqChorus::NqChorus()
{
    // Tabulated because sin and pow for each sample would be costly. The 0.7 power widens the top
    // of the wave: phase 0 gives about 0.62 instead of 0.5, phase 0.25 gives 1 and phase 0.75
    // gives 0.
    sineCurve.initialise (
        [] (float x) { return std::pow (std::sin (juce::MathConstants<float>::twoPi * x) * 0.5f + 0.5f, 0.7f); }, 0.0f,
        1.0f, 128);
    // The 1.5 power narrows the peak instead: phase 0.25 gives about 0.35, and the top of 1 is at
    // phase 0.5.
    triangleCurve.initialise (
        [] (float x) { return std::pow (x <= 0.5f ? 2.0f * x : 2.0f - 2.0f * x, 1.5f); }, 0.0f, 1.0f, 128);

    mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    // Works out G from the initial cutoffs, so the filters hold matching coefficients even before
    // prepare.
    lowPass.setCutoff (lowPass.cutoff, sampleRate);
    highPass.setCutoff (highPass.cutoff, sampleRate);
}

void NqChorus::OnePole::setCutoff (float hz, double rate) noexcept
{
    // Held below the rate's Nyquist, where tan() has its pole: the 20 kHz
    // low-pass that prepare sets would otherwise blow up at 22.05 kHz.
    cutoff = std::min (hz, static_cast<float> (0.49 * rate));
    // The tangent corrects the frequency warping of the trapezoidal filter. G stays between 0 and
    // 1 for a positive cutoff; 20 Hz at 48 kHz gives about 0.0013.
    const auto g = static_cast<float> (std::tan (juce::MathConstants<double>::pi * cutoff / rate));
    G = g / (1.0f + g);
}

void NqChorus::OnePole::snapToZero() noexcept
{
    // Written as a negated test so that NaN, which fails both comparisons, is cleared to zero
    // along with the tiny values.
    for (auto& s : state)
        if (! (s < -denormalFloor || s > denormalFloor))
            s = 0.0f;
}

NqChorus::~NqChorus() = default;

void NqChorus::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    samplesPerMs = static_cast<float> (spec.sampleRate / 1000.0);
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    lfo.rateRampSeconds = static_cast<float> (lfoRampSeconds);
    lfo.prepare (spec);

    // The LFO floors its float seconds times the rate, which makes 40 ms one
    // step short at 44.1 and 48 kHz (0.04f is a little under 0.04).
    lfo.rateRamp.reset (rampStepCount (lfoRampSeconds, lfo.sampleRate));
    lfo.rateRamp.setCurrentAndTargetValue (lfo.rateRamp.getTargetValue());

    highPass.setCutoff (20.0f, sampleRate);
    lowPass.setCutoff (20000.0f, sampleRate);
    // -1 lies outside the knob range, so the next cutoff call cannot match it and must recompute
    // the coefficient for the new sample rate.
    highPassKnob = lowPassKnob = -1.0f;

    delayMemory.allocate (static_cast<size_t> (maxChannels * delayLineLength), true);
    mixer.prepare (spec);

    if (lfoBuffer.getNumChannels() != maxChannels || lfoBuffer.getNumSamples() != maxBlockSize)
        lfoBuffer.setSize (maxChannels, std::max (maxBlockSize, 1));

    // Sets the ramp targets before reset, which then lands every ramp on them; in the opposite
    // order the first block would glide.
    updateParameters();
    reset();
}

void NqChorus::reset() noexcept
{
    feedbackState.fill (0.0f);
    if (delayMemory != nullptr)
        std::fill (delayMemory.get(), delayMemory.get() + maxChannels * delayLineLength, 0.0f);
    writePosition = 0;
    mixer.reset();
    lfo.reset();

    const auto steps = static_cast<int> (std::floor (sampleRate * knobRampSeconds));
    for (auto* ramp : { &baseDelayRamps[0], &baseDelayRamps[1], &depthRamp, &feedbackRamps[0], &feedbackRamps[1] })
    {
        // Gives each ramp its length in samples, 2205 at 44.1 kHz. This happens in reset, not
        // prepare, so the length always follows the stored sample rate.
        ramp->reset (steps);
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
    }

    lowPass.state.fill (0.0f);
    highPass.state.fill (0.0f);
}

void NqChorus::setRate (float hz) noexcept
{
    rate = hz;
    updateParameters();
}

void NqChorus::setDepth (float amount) noexcept
{
    // Keeps the depth within 0.01 .. 0.99; an amount of 0.5 stays 0.5.
    depth = 0.98f * amount + 0.01f;
    updateParameters();
}

void NqChorus::setFeedback (float amount) noexcept
{
    // The square gives finer control at low settings: 0.5 becomes 0.225. The top is 0.9, and
    // staying below 1 is what makes the echoes die away.
    feedback = 0.9f * amount * amount;
    updateParameters();
}

void NqChorus::setMix (float amount) noexcept
{
    // The full knob gives a wet share of 0.5, an even blend, so the dry signal never disappears.
    wetProportion = juce::jlimit (0.0f, 0.5f, 0.5f * amount);
    updateParameters();
}

void NqChorus::setStereo (float amount) noexcept
{
    lfo.setStereoOffset (0.5f * amount);
}

void NqChorus::setDelay (float ms) noexcept
{
    // Stores the value without touching the ramps; the glide starts at the next updateParameters
    // call, which setRate, setDepth, setFeedback and setMix each make. NaN fails the comparison
    // and becomes 1 ms.
    baseDelayMs = ms >= 1.0f ? std::min (ms, 100.0f) : 1.0f;
}

void NqChorus::setHighPassCutoff (float knob) noexcept
{
    // Set every block; the pow and tan are worked out only when it moved.
    const auto x = juce::jlimit (0.0f, 1.0f, knob);
    if (x == highPassKnob)
        return;

    highPassKnob = x;
    // Runs from 20 Hz to 1 kHz in equal pitch steps; the middle of the knob is about 141 Hz.
    highPass.setCutoff (20.0f * std::pow (50.0f, x), sampleRate);
}

void NqChorus::setLowPassCutoff (float knob) noexcept
{
    // Held below the rate's Nyquist, where the one-pole's tan() has its pole.
    const auto x = juce::jlimit (0.0f, 1.0f, knob);
    if (x == lowPassKnob)
        return;

    lowPassKnob = x;
    // Runs from 800 Hz to 20 kHz; the middle of the knob is 4 kHz.
    const auto hz = 800.0f * std::pow (25.0f, x);
    lowPass.setCutoff (std::min (hz, static_cast<float> (0.49 * sampleRate)), sampleRate);
}

void NqChorus::updateParameters() noexcept
{
    lfo.setRate (rate);
    depthRamp.setTargetValue (depth * 0.99999f);
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, wetProportion));

    for (auto& ramp : baseDelayRamps)
        ramp.setTargetValue (baseDelayMs);

    // Inversion is a change of sign in the target, so toggling it passes smoothly through zero
    // feedback.
    for (auto& ramp : feedbackRamps)
        ramp.setTargetValue (invert ? -feedback : feedback);
}

void NqChorus::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& input = context.getInputBlock();
    auto output = context.getOutputBlock();

    if (context.isBypassed)
    {
        // Bypassed audio needs copying only when input and output are separate memory. The delay
        // lines and ramps stand still meanwhile.
        if (input.getChannelPointer (0) != output.getChannelPointer (0))
            output.copyFrom (input);
        return;
    }

    // Before prepare there is no delay memory to run on, so the block is left as it came.
    if (maxBlockSize < 1 || delayMemory == nullptr)
        return;

    const auto channels = std::min (output.getNumChannels(), static_cast<size_t> (maxChannels));
    const auto numSamples = output.getNumSamples();

    if (channels == 0)
    {
        depthRamp.skip (static_cast<int> (numSamples));
        return;
    }

    // The mixer and the LFO buffer hold one prepared block; a longer one is
    // worked in pieces of that size.
    const auto chunk = static_cast<size_t> (maxBlockSize);
    // Channels beyond the second are cut off here and keep their input.
    const auto audio = output.getSubsetChannelBlock (0, channels);
    for (size_t start = 0; start < numSamples; start += chunk)
        processChunk (audio.getSubBlock (start, std::min (chunk, numSamples - start)));

    flushSmallStates();
}

void NqChorus::processChunk (juce::dsp::AudioBlock<float> block) noexcept
{
    const auto channels = block.getNumChannels();
    const auto n = block.getNumSamples();
    const auto ni = static_cast<int> (n);

    // Stored before the kernel overwrites the block, as mixWetSamples needs the untouched signal.
    mixer.pushDrySamples (block);

    juce::dsp::AudioBlock<float> phases (lfoBuffer);
    phases = phases.getSubBlock (0, n);
    lfo.process (phases, ni);

    const auto& curve = waveform == 1 ? sineCurve : triangleCurve;
    auto* lfo0 = phases.getChannelPointer (0);
    auto* lfo1 = phases.getChannelPointer (1);

    // Overwrites each phase with its curve value times the depth, so the buffer then holds the
    // sweep amount. Both channels use the same depth step and differ only by their LFO phase.
    forEachRampStep (depthRamp, ni,
                     [&] (int i, float d) noexcept
                     {
                         lfo0[i] = curve (lfo0[i]) * d;
                         lfo1[i] = curve (lfo1[i]) * d;
                     });

    // Per sample and channel: high-pass, low-pass, then the delay kernel.
    // The channels share the ring position, so they run side by side.
    const auto maxDelay = static_cast<float> (delayLineLength - 1);
    const auto hpG = highPass.G, lpG = lowPass.G;
    auto* data0 = block.getChannelPointer (0);
    auto* data1 = channels > 1 ? block.getChannelPointer (1) : nullptr;
    float* lines[maxChannels] = { delayMemory.get(), delayMemory.get() + delayLineLength };
    float* data[maxChannels] = { data0, data1 };
    const float* sweeps[maxChannels] = { lfo0, lfo1 };
    // Checked once per piece. If a glide ends partway through, its ramp just keeps returning the
    // target, so the gliding kernel stays correct to the end of the piece.
    const auto gliding = baseDelayRamps[0].isSmoothing() || baseDelayRamps[1].isSmoothing() ||
                         feedbackRamps[0].isSmoothing() || feedbackRamps[1].isSmoothing();
    auto* hpState = highPass.state.data();
    auto* lpState = lowPass.state.data();
    auto* fbState = feedbackState.data();
    // Channel count and gliding are template arguments, which moves both decisions out of the
    // sample loop.
    const auto kernel = channels > 1
                            ? (gliding ? &NqChorus::runDelayKernel<2, true> : &NqChorus::runDelayKernel<2, false>)
                            : (gliding ? &NqChorus::runDelayKernel<1, true> : &NqChorus::runDelayKernel<1, false>);
    (this->*kernel) (data, lines, sweeps, hpState, lpState, fbState, n, sweepMs, hpG, lpG, maxDelay, writePosition);

    highPass.snapToZero();
    lowPass.snapToZero();

    mixer.mixWetSamples (block);
}

// The write position moves downwards through the ring, so older samples lie at higher indices and
// a delay is added to the position. Within each sample a channel is filtered, written and then
// read. All state is copied in and out for both channels, so a mono run hands the second channel's
// values back unchanged.
template <size_t channels, bool gliding>
void NqChorus::runDelayKernel (float* const* data, float* const* lines, const float* const* sweeps, float* hpStates,
                               float* lpStates, float* fbStates, size_t n, float sweepWidth, float hpG, float lpG,
                               float maxDelay, int& writeIndex) noexcept
{
    // States, glides at rest and the rate in locals, so the compiler keeps
    // them in registers across the stores into the block.
    float hpState[maxChannels], lpState[maxChannels], fbState[maxChannels];
    float baseMs[maxChannels], feedbackGain[maxChannels];
    for (size_t ch = 0; ch < maxChannels; ++ch)
    {
        hpState[ch] = hpStates[ch];
        lpState[ch] = lpStates[ch];
        fbState[ch] = fbStates[ch];
        baseMs[ch] = baseDelayRamps[ch].getTargetValue();
        feedbackGain[ch] = feedbackRamps[ch].getTargetValue();
    }
    const auto perMs = samplesPerMs;
    auto position = writeIndex;

    for (size_t i = 0; i < n; ++i)
    {
        for (size_t ch = 0; ch < channels; ++ch)
        {
            const auto in = data[ch][i];
            const auto highPassed = in - OnePoleTpt::lowPass (in, hpG, hpState[ch]);
            const auto x = OnePoleTpt::lowPass (highPassed, lpG, lpState[ch]);

            if constexpr (gliding)
                baseMs[ch] = baseDelayRamps[ch].getNextValue();
            // The sweep lengthens the base delay, and the total is held to at least 1 ms. At 48
            // kHz that is 48 samples, so the read stays well behind the sample being written.
            const auto ms = std::max (baseMs[ch] + sweepWidth * sweeps[ch][i], 1.0f);
            auto* line = lines[ch];
            // Feedback from the previous sample is subtracted, so a positive feedback gain returns
            // the echo with its sign flipped.
            line[position] = x - fbState[ch];

            // For example, 10.5 ms at 44.1 samples per ms is 463.05 samples: whole is 463 and
            // fraction 0.05. The upper limit keeps the position plus the delay below twice the
            // line length, so one subtraction is enough to wrap it.
            const auto delay = juce::jlimit (0.0f, maxDelay, ms * perMs);
            const auto whole = static_cast<int> (delay); // not negative, so this is its floor
            const auto fraction = delay - static_cast<float> (whole);
            auto index1 = position + whole;
            auto index2 = index1 + 1;
            // One test covers both indices, since index2 is the larger. If index1 is the last
            // slot, only index2 wraps, to 0.
            if (index2 >= delayLineLength)
            {
                index1 -= index1 >= delayLineLength ? delayLineLength : 0;
                index2 -= delayLineLength;
            }

            const auto value1 = line[index1];
            // Linear interpolation between neighbouring samples lets the delay move by fractions
            // of a sample without stepping.
            const auto y = value1 + fraction * (line[index2] - value1);
            // The wet signal also carries some undelayed filtered input: the factors come to 1.495
            // for the echo and 0.195 for x.
            data[ch][i] = (1.15f * y + 0.15f * x) * 1.3f;

            if constexpr (gliding)
                feedbackGain[ch] = feedbackRamps[ch].getNextValue();
            auto state = y * feedbackGain[ch];
            if (std::abs (state) <= denormalFloor) // lets a silent tail end in zeros
                state = 0.0f;
            fbState[ch] = state;
        }

        // Steps back only after both channels are done, as they share the position, and goes from
        // 0 to the top slot.
        position = position > 0 ? position - 1 : delayLineLength - 1;
    }

    // Hands the position and the states back to the members, so the next piece continues exactly
    // where this one stopped.
    writeIndex = position;
    for (size_t ch = 0; ch < maxChannels; ++ch)
    {
        hpStates[ch] = hpState[ch];
        lpStates[ch] = lpState[ch];
        fbStates[ch] = fbState[ch];
    }
}

void NqChorus::flushSmallStates() noexcept
{
    lowPass.snapToZero();
    highPass.snapToZero();
}
