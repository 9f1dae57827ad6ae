/*
 * Doubles the sample rate of a block and halves it again with two parallel cascades of first-order
 * all-pass filters. The upward pass fills an internal buffer, the caller works on it in place, and
 * the downward pass reads it back into the output. Filter states persist between blocks,
 * separately for each direction and channel. StereoSteps borrows the states of the first two
 * channels and returns them in finish, so block calls must not run in between.
 */
#include "engine/dsp/HalfBandOversampler2x.h"

#include <algorithm>
#include <type_traits>

namespace
{
    // The cascade's first-order all-pass coefficients as JUCE's stage takes
    // them: every direct-path filter, then the delayed path without its delay.
    std::vector<float> cascadeCoefficients (float transitionWidth, float stopbandDb)
    {
        const auto structure =
            juce::dsp::FilterDesign<float>::designIIRLowpassHalfBandPolyphaseAllpassMethod (transitionWidth, stopbandDb);
        std::vector<float> result;

        for (int i = 0; i < structure.directPath.size(); ++i)
            result.push_back (structure.directPath.getObjectPointer (i)->coefficients[0]);

        // Starts at 1 because element 0 of the delayed path is the pure delay, which the passes
        // realise themselves: through the odd output position going up and delayDown going down.
        for (int i = 1; i < structure.delayedPath.size(); ++i)
            result.push_back (structure.delayedPath.getObjectPointer (i)->coefficients[0]);

        return result;
    }

    constexpr auto maxStages = HalfBandOversampler2x::maxStages;

    inline void snapToZero (std::vector<float>& states) noexcept
    {
        for (auto& s : states)
            juce::dsp::util::snapToZero (s);
    }
} // namespace

// Does all the sizing, so it must run before any processing. States lie channel after channel:
// with 5 stages, channel 1 starts at index 5. A later call may move these vectors, which leaves
// the pointers held by an existing StereoSteps dangling.
void HalfBandOversampler2x::prepare (size_t channels, size_t maxBlockSize)
{
    // The widths and stopbands of JUCE's normal-quality first stage.
    coefficientsUp = cascadeCoefficients (0.12f * 0.5f, -70.0f);
    coefficientsDown = cascadeCoefficients (0.15f * 0.5f, -60.0f);
    // The passes copy the states into local arrays of maxStages entries, so a longer cascade would
    // run past their end.
    coefficientsUp.resize (std::min (coefficientsUp.size(), maxStages));
    coefficientsDown.resize (std::min (coefficientsDown.size(), maxStages));

    // JUCE derives the latency from the cascades' phase at DC; its own
    // object is asked once rather than repeating that here.
    juce::dsp::Oversampling<float> juceStage (1, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false,
                                              false);
    latency = juceStage.getLatencyInSamples();

    // At least one channel and one sample keep the buffer from being empty.
    numChannels = std::max<size_t> (channels, 1);
    maxSamples = std::max<size_t> (maxBlockSize, 1);
    statesUp.assign (numChannels * coefficientsUp.size(), 0.0f);
    statesDown.assign (numChannels * coefficientsDown.size(), 0.0f);
    delayDown.assign (numChannels, 0.0f);
    buffer.setSize (static_cast<int> (numChannels), static_cast<int> (2 * maxSamples));
    reset();
}

// Clears only the signal memory; coefficients, sizes and latency stay valid.
void HalfBandOversampler2x::reset() noexcept
{
    std::fill (statesUp.begin(), statesUp.end(), 0.0f);
    std::fill (statesDown.begin(), statesDown.end(), 0.0f);
    std::fill (delayDown.begin(), delayDown.end(), 0.0f);
    buffer.clear();
}

// Three channels run as the pair 0 and 1, then channel 2 alone. The index c goes along with the
// pointers because it locates the channels' states and buffer rows.
template <bool upward, typename Block>
void HalfBandOversampler2x::runInPairs (const Block& block, size_t channels, size_t n) noexcept
{
    // Channels go through the cascades two at a time; an odd one alone.
    using Pointer = std::conditional_t<upward, const float*, float*>;
    Pointer pointers[2] = {};
    size_t c = 0;

    for (; c + 1 < channels; c += 2)
    {
        pointers[0] = block.getChannelPointer (c);
        pointers[1] = block.getChannelPointer (c + 1);

        if constexpr (upward)
            upChannels<2> (pointers, c, n);
        else
            downChannels<2> (pointers, c, n);
    }

    if (c < channels)
    {
        pointers[0] = block.getChannelPointer (c);

        if constexpr (upward)
            upChannels<1> (pointers, c, n);
        else
            downChannels<1> (pointers, c, n);
    }
}

// The returned block is a view of the internal buffer, not a copy: changes made in it are what
// processSamplesDown reads, and the next upward call overwrites it. Input beyond the prepared
// channels or samples is left out, so the view can be shorter than twice the input.
juce::dsp::AudioBlock<float> HalfBandOversampler2x::processSamplesUp (
    const juce::dsp::AudioBlock<const float>& input) noexcept
{
    const auto channels = std::min (input.getNumChannels(), numChannels);
    const auto n = std::min (input.getNumSamples(), maxSamples);
    runInPairs<true> (input, channels, n);
    // Decaying filter states would otherwise sink into denormal numbers during silence, which are
    // slow to compute with on many processors.
    snapToZero (statesUp);
    return juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, channels).getSubBlock (0, 2 * n);
}

// Takes its length from the output and reads twice as many samples from the buffer, so the output
// should have the length last passed upwards.
void HalfBandOversampler2x::processSamplesDown (const juce::dsp::AudioBlock<float>& output) noexcept
{
    const auto channels = std::min (output.getNumChannels(), numChannels);
    const auto n = std::min (output.getNumSamples(), maxSamples);
    runInPairs<false> (output, channels, n);
    snapToZero (statesDown);
}

template <size_t channels>
void HalfBandOversampler2x::upChannels (const float* const* in, size_t firstChannel, size_t n) noexcept
{
    const auto* coeffs = coefficientsUp.data();
    const auto numStages = coefficientsUp.size();
    // The direct path gets the extra stage when the count is odd: 5 stages split into 3 direct and
    // 2 delayed, matching the order in which the coefficients were collected.
    const auto directStages = numStages - numStages / 2;
    float states[channels][maxStages];
    float* upsampled[channels];

    for (size_t c = 0; c < channels; ++c)
    {
        // The loop works on local copies; they have to be written back at the end, or the next
        // block would resume from old states.
        std::copy_n (statesUp.data() + (firstChannel + c) * numStages, numStages, states[c]);
        upsampled[c] = buffer.getWritePointer (static_cast<int> (firstChannel + c));
    }

    for (size_t i = 0; i < n; ++i)
    {
        for (size_t c = 0; c < channels; ++c)
        {
            auto* v = states[c];
            auto input = in[c][i];

            for (size_t s = 0; s < directStages; ++s)
            {
                const auto alpha = coeffs[s];
                // One all-pass step with a single state. With alpha 0.5, v 0 and a constant input
                // of 1, the outputs run 0.5, 1.25, 0.875 and settle at 1. The state must be
                // updated after the output, which it uses.
                const auto output = alpha * input + v[s];
                v[s] = input - alpha * output;
                input = output;
            }

            upsampled[c][i << 1] = input;
            // The second path starts again from the original sample, not from the direct path's
            // result. Each path passes a constant at unity gain, so the upward pass needs no
            // scaling.
            input = in[c][i];

            for (size_t s = directStages; s < numStages; ++s)
            {
                const auto alpha = coeffs[s];
                const auto output = alpha * input + v[s];
                v[s] = input - alpha * output;
                input = output;
            }

            upsampled[c][(i << 1) + 1] = input;
        }
    }

    for (size_t c = 0; c < channels; ++c)
        std::copy_n (states[c], numStages, statesUp.data() + (firstChannel + c) * numStages);
}

template <size_t channels>
void HalfBandOversampler2x::downChannels (float* const* out, size_t firstChannel, size_t n) noexcept
{
    const auto* coeffs = coefficientsDown.data();
    const auto numStages = coefficientsDown.size();
    const auto directStages = numStages - numStages / 2;
    float states[channels][maxStages];
    const float* upsampled[channels];
    float delay[channels];

    for (size_t c = 0; c < channels; ++c)
    {
        std::copy_n (statesDown.data() + (firstChannel + c) * numStages, numStages, states[c]);
        upsampled[c] = buffer.getReadPointer (static_cast<int> (firstChannel + c));
        delay[c] = delayDown[firstChannel + c];
    }

    for (size_t i = 0; i < n; ++i)
    {
        for (size_t c = 0; c < channels; ++c)
        {
            auto* v = states[c];
            // Even samples feed the direct path and odd ones the delayed path, the same places the
            // upward pass wrote them to.
            auto input = upsampled[c][i << 1];

            for (size_t s = 0; s < directStages; ++s)
            {
                const auto alpha = coeffs[s];
                const auto output = alpha * input + v[s];
                v[s] = input - alpha * output;
                input = output;
            }

            const auto directOut = input;
            input = upsampled[c][(i << 1) + 1];

            for (size_t s = directStages; s < numStages; ++s)
            {
                const auto alpha = coeffs[s];
                const auto output = alpha * input + v[s];
                v[s] = input - alpha * output;
                input = output;
            }

            // The direct result is averaged with the delayed path's result from the previous pair,
            // so delay is replaced only afterwards. Halving keeps unity gain: once settled on a
            // constant 1, both paths give 1 and so does their mean.
            out[c][i] = (delay[c] + directOut) * 0.5f;
            delay[c] = input;
        }
    }

    for (size_t c = 0; c < channels; ++c)
    {
        // The last odd result is kept for the first sample of the next block, which keeps the
        // output continuous across the boundary.
        delayDown[firstChannel + c] = delay[c];
        std::copy_n (states[c], numStages, statesDown.data() + (firstChannel + c) * numStages);
    }
}

// Each initialiser that uses stagesUp or stagesDown relies on those members being declared earlier
// in the class, since members are initialised in declaration order.
HalfBandOversampler2x::StereoSteps::StereoSteps (HalfBandOversampler2x& ownerToUse) noexcept
    : owner (ownerToUse)
    , coefficientsUp (ownerToUse.coefficientsUp.data())
    , coefficientsDown (ownerToUse.coefficientsDown.data())
    , stagesUp (ownerToUse.coefficientsUp.size())
    , stagesDown (ownerToUse.coefficientsDown.size())
    , directUp (stagesUp - stagesUp / 2)
    , directDown (stagesDown - stagesDown / 2)
    , delay (ownerToUse.delayDown[0], ownerToUse.delayDown[1])
{
    jassert (owner.numChannels >= 2);

    // Pairs the same stage of both channels, left from channel 0 and right from channel 1, whose
    // states begin stagesUp entries later.
    for (size_t s = 0; s < stagesUp; ++s)
        statesUp[s] = { owner.statesUp[s], owner.statesUp[stagesUp + s] };

    for (size_t s = 0; s < stagesDown; ++s)
        statesDown[s] = { owner.statesDown[s], owner.statesDown[stagesDown + s] };
}

// Without this call, the owner keeps the states from before the steps and its next block starts
// from them.
void HalfBandOversampler2x::StereoSteps::finish() noexcept
{
    for (size_t s = 0; s < stagesUp; ++s)
    {
        owner.statesUp[s] = statesUp[s].left();
        owner.statesUp[stagesUp + s] = statesUp[s].right();
    }

    for (size_t s = 0; s < stagesDown; ++s)
    {
        owner.statesDown[s] = statesDown[s].left();
        owner.statesDown[stagesDown + s] = statesDown[s].right();
    }

    owner.delayDown[0] = delay.left();
    owner.delayDown[1] = delay.right();

    // The block calls snap each whole state vector; channels past the first
    // two hold what they held, so snapping them again changes nothing.
    snapToZero (owner.statesUp);
    snapToZero (owner.statesDown);
}
