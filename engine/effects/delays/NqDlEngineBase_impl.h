// The delay engines' per-block run and sample kernel (templates of NqDlEngineBase).
#pragma once

#include "model/FxDelayModRecords.h"

template <typename PreStage, typename Loop>
void NqDlEngineBase::runDelayBlock (const juce::dsp::AudioBlock<float>& fullBlock, const DelayParamsBase& record,
                                    PreStage&& preStage, Loop& loop) noexcept
{
    const auto channels = std::min (fullBlock.getNumChannels(), static_cast<size_t> (maxChannels));
    const auto numSamples = fullBlock.getNumSamples();
    const auto chunk = static_cast<size_t> (spec.maximumBlockSize);
    if (numSamples == 0 || channels == 0 || chunk == 0)
        return;

    const auto audio = fullBlock.getSubsetChannelBlock (0, channels);
    for (size_t start = 0; start < numSamples; start += chunk)
        runDelayChunk (audio.getSubBlock (start, std::min (chunk, numSamples - start)), record, preStage, loop);
}

template <typename PreStage, typename Loop>
void NqDlEngineBase::runDelayChunk (const juce::dsp::AudioBlock<float>& block, const DelayParamsBase& record,
                                    PreStage& preStage, Loop& loop) noexcept
{
    const auto n = static_cast<int> (block.getNumSamples());

    beginTriggerGate (block, record.track.get());
    updateParameters (record, n);

    // After the settings step, whose power-on reset clears the ducker: a
    // block that ducks always has this block's gain curve.
    duckingOn = record.duckAmount.get() > 0.0f;
    if (duckingOn)
    {
        setDuckerParameters (record);
        ducker.computeGain (block);
    }
    pingPong = pingPongAllowed && record.pingPong.get();
    swapChannels = record.swap.get();
    invertFeedback = invertAllowed && record.invertFeedback.get();

    delayMixer.pushDrySamples (block);

    if (record.reverse.get())
    {
        auto reversed = block;
        reverseBuffer.process (juce::dsp::ProcessContextReplacing<float> (reversed));
        reverseActive = true;
    }
    else if (reverseActive)
    {
        reverseBuffer.reset();
        reverseActive = false;
    }

    preStage (block);
    // What enters the line, after any stage in front of it (a ringing
    // resonator or a grain shifter's memory counts as input).
    processDelayKernel (block, loop, TailSilence::isBelow (block));
    endTriggerGate (block);
}

template <typename Loop>
void NqDlEngineBase::processDelayKernel (const juce::dsp::AudioBlock<float>& block, Loop& loop,
                                         bool inputQuiet) noexcept
{
    const auto numChannels = static_cast<int> (block.getNumChannels());
    const auto n = static_cast<int> (block.getNumSamples());
    const auto cross = pingPong && numChannels > 1;
    // The saturation is odd, so adding the fed-back sample is subtracting it
    // with the gain negated. A per-sample glide already carries the inversion.
    const auto invert = invertFeedback && ! feedbackGlidesPerSample;
    const auto flip = invert != (feedbackAddsWhenStraight && ! cross);

    // After the tail has ended, and while the input stays under the floor,
    // the loop runs open: the line takes the (silent) input alone, so it
    // fills with it instead of being wiped in one block (a line holds up to
    // a minute at 192 kHz), and the wet block is 0.
    const auto muted = inputQuiet && tailSilence.hasEnded();
    const auto sign = muted ? 0.0f : (flip ? -1.0f : 1.0f);
    // One step of the block-rate glide here, or the kernel steps it per sample.
    const auto d = feedbackGlidesPerSample ? sign : sign * feedbackRamp.getNextValue();

    if (timesSnapped)
    {
        smoothedDelay[0] = delayTimeLeft * sampleRate;
        smoothedDelay[1] = delayTimeRight * sampleRate;
    }

    float* data[maxChannels] = { block.getChannelPointer (0),
                                 block.getChannelPointer (static_cast<size_t> (numChannels - 1)) };

    for (int start = 0; start < n; start += subBlockSize)
    {
        const auto count = std::min (subBlockSize, n - start);
        loop.beginSubBlock (count);
        runSubBlock (data, numChannels, start, count, cross, d, feedbackGlidesPerSample, loop);
    }

    loop.endBlock (block);
    endTail (block, inputQuiet, muted);
    endKernel (block);
}

template <typename Loop>
forcedinline float NqDlEngineBase::readLine (Loop& loop, int channel, int sample, float glidedDelay,
                                            const LineConstants& k) noexcept
{
    const auto c = static_cast<size_t> (channel);
    const auto delay = std::min (loop.delayFor (channel, sample, glidedDelay), k.limit);
    const auto x = k.fading ? delayLine.readAtEdge (channel, delay) : delayLine.read (channel, delay);
    const auto r = loop.process (channel, x);
    const auto high = r - OnePoleTpt::lowPass (r, k.highPassG, highPassState[c]);
    return OnePoleTpt::lowPass (high, k.lowPassG, lowPassState[c]);
}

template <typename Loop>
void NqDlEngineBase::runSubBlock (float* const* data, int numChannels, int start, int count, bool cross,
                                  float blockFeedback, bool feedbackPerSample, Loop& loop) noexcept
{
    // The 0.18 Hz glide moves by far less than a float's step at long
    // delays, so its state is kept in double.
    const double target[maxChannels] = { static_cast<double> (delayTimeLeft) * sampleRate,
                                         static_cast<double> (delayTimeRight) * sampleRate };
    double smoothed[maxChannels] = { smoothedDelay[0], smoothedDelay[1] };
    const LineConstants k{ delayLine.getMaximumDelay(), highPassG, lowPassG, delayLine.isFilling() };

    for (int i = start; i < start + count; ++i)
    {
        const auto g = inputGain.getNextValue();
        const auto d = feedbackPerSample ? blockFeedback * feedbackRamp.getNextValue() : blockFeedback;
        if constexpr (Loop::followsLineTime)
            for (int c = 0; c < numChannels; ++c)
                smoothed[c] = OnePoleTpt::lowPass (target[c], timeSmootherG, smoothed[c]);

        if (cross)
        {
            const auto a = swapChannels ? 1 : 0;
            const auto b = 1 - a;
            const auto x = (data[a][i] + data[b][i]) * g * 0.707f;
            loop.input (a, x);
            delayLine.write (a, x - feedbackSamples[(size_t) b]);
            const auto yA = readLine (loop, a, i, static_cast<float> (smoothed[a]), k);
            data[a][i] = yA;
            feedbackSamples[(size_t) a] = yA;
            loop.input (b, yA);
            delayLine.write (b, yA);
            const auto yB = readLine (loop, b, i, static_cast<float> (smoothed[b]), k);
            data[b][i] = yB;
            feedbackSamples[(size_t) b] = fastTanh (yB * d);
        }
        else
        {
            for (int c = 0; c < numChannels; ++c)
            {
                const auto x = data[c][i] * g;
                loop.input (c, x);
                delayLine.write (c, x - feedbackSamples[(size_t) c]);
                const auto y = readLine (loop, c, i, static_cast<float> (smoothed[c]), k);
                data[c][i] = y;
                feedbackSamples[(size_t) c] = fastTanh (y * d);
            }
        }

        delayLine.advance();
        loop.endSample();
    }

    smoothedDelay[0] = smoothed[0];
    smoothedDelay[1] = smoothed[1];
}
