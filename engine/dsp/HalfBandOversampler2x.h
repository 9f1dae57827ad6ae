// 2x oversampling with JUCE's half-band polyphase IIR, both channels in one loop.
#pragma once

#include "engine/dsp/StereoPair.h"

#include <juce_dsp/juce_dsp.h>

#include <utility>
#include <vector>

// The one stage that juce::dsp::Oversampling<float> builds for factor 2,
// filterHalfBandPolyphaseIIR, normal quality, no integer latency: the same
// all-pass coefficients, the same steps in the same order, so the same output
// to the bit and the same latency. JUCE runs its cascades one channel after
// the other; here a stereo block's two channels go through one loop, so their
// independent chains overlap.
class HalfBandOversampler2x
{
public:
    // Room for the cascades in locals (the normal-quality design has fewer).
    static constexpr size_t maxStages = 16;

    // The all-pass stages JUCE's normal-quality 2x design gives each
    // cascade (up: three direct, two delayed; down: two and two).
    static constexpr size_t designStagesUp = 5, designStagesDown = 4;

    // Message thread: coefficients, latency and a buffer for maxBlockSize
    // input samples per channel; then reset.
    void prepare (size_t numChannels, size_t maxBlockSize);

    void reset() noexcept;

    // Upsamples into the internal buffer and returns its first 2 x n samples
    // of the block's channels (n is limited to the prepared size).
    juce::dsp::AudioBlock<float> processSamplesUp (const juce::dsp::AudioBlock<const float>& input) noexcept;

    // Filters and decimates the internal buffer back into the block.
    void processSamplesDown (const juce::dsp::AudioBlock<float>& output) noexcept;

    // The cascades of channels 0 and 1 side by side in locals, for an owner that runs
    // its own work between the upsampling and the downsampling of each
    // stereo input sample: up gives the two oversampled samples of one
    // input, down takes them back. The same steps as processSamplesUp and processSamplesDown,
    // so a loop of up, any work, down over a block gives the same output to
    // the bit as the two block calls around that work. Fused that way, the
    // cascades' independent arithmetic overlaps a serial filter in between
    // instead of running in passes of its own, and nothing goes through the
    // internal buffer. Made on a prepared oversampler of at least two
    // channels; finish writes the states back (and snaps them to zero, as
    // the block calls do after each block).
    class StereoSteps
    {
    public:
        explicit StereoSteps (HalfBandOversampler2x& owner) noexcept;

        void up (StereoPair input, StereoPair& even, StereoPair& odd) noexcept
        {
            auto x = input;
            for (size_t s = 0; s < directUp; ++s)
                x = allpass (coefficientsUp[s], x, statesUp[s]);
            even = x;

            x = input;
            for (size_t s = directUp; s < stagesUp; ++s)
                x = allpass (coefficientsUp[s], x, statesUp[s]);
            odd = x;
        }

        StereoPair down (StereoPair even, StereoPair odd) noexcept
        {
            auto x = even;
            for (size_t s = 0; s < directDown; ++s)
                x = allpass (coefficientsDown[s], x, statesDown[s]);
            const auto directOut = x;

            x = odd;
            for (size_t s = directDown; s < stagesDown; ++s)
                x = allpass (coefficientsDown[s], x, statesDown[s]);

            const auto output = (delay + directOut) * 0.5f;
            delay = x;
            return output;
        }

        // Samples start .. end of both channels in place: up, input and then
        // filter on the even and on the odd oversampled sample, down. input
        // is work that does not depend on filter (a memoryless drive in
        // front of it, say): it runs one host sample ahead, so that the
        // upsampling and input of the next sample overlap the filter's chain
        // of dependent operations instead of holding its start back. Every
        // sample meets the same operations in the same order as through the
        // block calls, so the output is the same to the bit (a
        // not-a-number's sign and payload aside, which follow the operand
        // order the compiler picks for an addition).
        template <typename Input, typename Filter>
        forcedinline void run (float* const* data, size_t start, size_t end, Input&& input, Filter&& filter) noexcept
        {
            if (stagesUp == designStagesUp && stagesDown == designStagesDown)
                runAhead (data, start, end, input, filter);
            else
                runInTurn (data, start, end, input, filter);
        }

        // The same without an input stage.
        template <typename Filter> void run (float* const* data, size_t start, size_t end, Filter&& filter) noexcept
        {
            const auto nothing = [] (StereoPair x) noexcept { return x; };
            run (data, start, end, nothing, filter);
        }

        void finish() noexcept;

    private:
        static StereoPair allpass (StereoPair alpha, StereoPair input, StereoPair& state) noexcept
        {
            const auto output = alpha * input + state;
            state = input - alpha * output;
            return output;
        }

        // Stages first .. first + count - 1 of a cascade, unrolled.
        template <size_t first, size_t... i>
        static StereoPair cascade (const StereoPair* alpha, StereoPair* state, StereoPair x,
                                   std::index_sequence<i...>) noexcept
        {
            ((x = allpass (alpha[first + i], x, state[first + i])), ...);
            return x;
        }

        template <typename Input, typename Filter>
        void runInTurn (float* const* data, size_t start, size_t end, Input& input, Filter& filter) noexcept
        {
            for (size_t i = start; i < end; ++i)
            {
                StereoPair even, odd;
                up ({ data[0][i], data[1][i] }, even, odd);
                even = filter (input (even));
                odd = filter (input (odd));
                const auto out = down (even, odd);
                data[0][i] = out.left();
                data[1][i] = out.right();
            }
        }

        // The design's stage counts known at compile time: the cascades are
        // unrolled and their states and coefficients are locals of this
        // function, which stores through data cannot reach, so they stay in
        // registers (or plain spill slots) across the loop. Inlined into the
        // owner, so that the filter's states it reaches through filter are
        // locals there too.
        template <typename Input, typename Filter>
        forcedinline void runAhead (float* const* data, size_t start, size_t end, Input& input, Filter& filter) noexcept
        {
            if (start >= end)
                return;

            constexpr auto directStagesUp = designStagesUp - designStagesUp / 2;
            constexpr auto directStagesDown = designStagesDown - designStagesDown / 2;
            using DirectUp = std::make_index_sequence<directStagesUp>;
            using DelayedUp = std::make_index_sequence<designStagesUp - directStagesUp>;
            using DirectDown = std::make_index_sequence<directStagesDown>;
            using DelayedDown = std::make_index_sequence<designStagesDown - directStagesDown>;

            StereoPair alphaUp[designStagesUp], alphaDown[designStagesDown];
            StereoPair stateUp[designStagesUp], stateDown[designStagesDown];
            for (size_t s = 0; s < designStagesUp; ++s)
            {
                alphaUp[s] = coefficientsUp[s];
                stateUp[s] = statesUp[s];
            }
            for (size_t s = 0; s < designStagesDown; ++s)
            {
                alphaDown[s] = coefficientsDown[s];
                stateDown[s] = statesDown[s];
            }
            auto lastOdd = delay;

            const auto upsample = [&] (size_t i, StereoPair& even, StereoPair& odd) noexcept
            {
                const StereoPair x (data[0][i], data[1][i]);
                even = input (cascade<0> (alphaUp, stateUp, x, DirectUp{}));
                odd = input (cascade<directStagesUp> (alphaUp, stateUp, x, DelayedUp{}));
            };

            StereoPair nextEven, nextOdd;
            upsample (start, nextEven, nextOdd);

            for (size_t i = start; i < end; ++i)
            {
                const auto even = filter (nextEven);
                const auto odd = filter (nextOdd);

                if (i + 1 < end)
                    upsample (i + 1, nextEven, nextOdd);

                const auto directOut = cascade<0> (alphaDown, stateDown, even, DirectDown{});
                const auto delayedOut = cascade<directStagesDown> (alphaDown, stateDown, odd, DelayedDown{});
                const auto out = (lastOdd + directOut) * 0.5f;
                lastOdd = delayedOut;
                data[0][i] = out.left();
                data[1][i] = out.right();
            }

            for (size_t s = 0; s < designStagesUp; ++s)
                statesUp[s] = stateUp[s];
            for (size_t s = 0; s < designStagesDown; ++s)
                statesDown[s] = stateDown[s];
            delay = lastOdd;
        }

        HalfBandOversampler2x& owner;
        const float* coefficientsUp;
        const float* coefficientsDown;
        size_t stagesUp, stagesDown, directUp, directDown;
        StereoPair statesUp[maxStages];
        StereoPair statesDown[maxStages];
        StereoPair delay;
    };

    float getLatencyInSamples() const noexcept { return latency; }
    size_t getNumChannels() const noexcept { return numChannels; }
    bool isPrepared() const noexcept { return numChannels > 0; }

private:
    template <bool upward, typename Block> void runInPairs (const Block& block, size_t channels, size_t n) noexcept;
    template <size_t channels> void upChannels (const float* const* in, size_t firstChannel, size_t n) noexcept;
    template <size_t channels> void downChannels (float* const* out, size_t firstChannel, size_t n) noexcept;

    std::vector<float> coefficientsUp, coefficientsDown;
    std::vector<float> statesUp, statesDown; // channel-major: channel c at c x stages
    std::vector<float> delayDown;
    juce::AudioBuffer<float> buffer;
    size_t numChannels = 0, maxSamples = 0;
    float latency = 0.0f;
};
