/*
 * Feeds each channel through a loop of two delay lines: line A's output is driven, band-limited
 * and passed through an all-pass built around line B, then added to the input and sent back into
 * A. The setters store targets; process glides the delay times per sample, but steps tone and
 * feedback once per block. The wet result then gets the output gain and is mixed with the dry
 * signal saved at the start. prepare must run before process, as it allocates the lines and the
 * dry store.
 */
#include "engine/filters/NqDualComb.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/filters/NqOverDrive.h"
#include "engine/filters/OnePoleTpt.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double lineSeconds = 0.5; // longest delay 0.3 s x 1.1 with room to spare
    constexpr double highPassHz = 120.0;
    constexpr double lowPassHz = 13000.0;
    constexpr float crossDelayA = 1.1f; // channel 1's comb A delay with cross feedback
    constexpr float crossDelayB = 0.9f;

    // Lower and upper delay in seconds, by the long-range flag.
    constexpr float delayRanges[2][2] = { { 0.001f, 0.035f }, { 0.001f, 0.3f } };
} // namespace

//==============================================================================
void DualCombStage::prepare (double rate, double maxSeconds)
{
    sampleRate = static_cast<float> (std::max (rate, 1000.0));
    // At 48000 Hz, 0.5 s gives 24000 samples per channel and a longest delay of 23998; the floor
    // of 4 keeps that limit positive.
    length = std::max (4, static_cast<int> (std::floor (maxSeconds * sampleRate)));
    maxDelay = static_cast<float> (length - 2);
    storage.assign (static_cast<size_t> (numChannels * length), 0.0f);
    // The channels lie one after the other in storage, and assign may move it, so the pointers are
    // taken again each time.
    for (size_t ch = 0; ch < numChannels; ++ch)
        lines[ch] = storage.data() + ch * static_cast<size_t> (length);
    clear();
}

void DualCombStage::clear() noexcept
{
    std::fill (storage.begin(), storage.end(), 0.0f);
    allpassState.fill (0.0f);
    writeIndex = 0;
}

//==============================================================================
void DelayTimeSmoother::prepare (double sampleRate) noexcept
{
    cutoff = 1.0f;
    sensitivity = 8.0f;
    const auto t = std::tan (juce::MathConstants<double>::pi * cutoff / std::max (sampleRate, 1.0));
    g0 = static_cast<float> (2.0 * t / (1.0 + t));
    reset();
}

void DelayTimeSmoother::reset() noexcept
{
    s1.fill (0.0f);
    s2.fill (0.0f);
}

void DelayTimeSmoother::snapTo (int channel, float value) noexcept
{
    s1[static_cast<size_t> (channel)] = value;
    s2[static_cast<size_t> (channel)] = value;
}

//==============================================================================
NqDualComb::NqDualComb()
{
    mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
}

float NqDualComb::delaySeconds (float knob, bool longRange) noexcept
{
    const auto& range = delayRanges[longRange ? 1 : 0];
    return range[0] + expCurve20 (juce::jlimit (0.0f, 1.0f, knob)) * (range[1] - range[0]);
}

// Runs from 0.3 to 0.999, so the linear gain stays below 1 even at full feedback. The power lifts
// low settings: 0.5 gives about 0.868.
float NqDualComb::loopGain (float feedback) noexcept
{
    return 0.3f + 0.699f * std::pow (juce::jlimit (0.0f, 1.0f, feedback), 0.3f);
}

void NqDualComb::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = static_cast<float> (spec.sampleRate);

    // The step count comes from the sample rate, but process takes one step per block, so tone and
    // feedback changes spread over that many blocks.
    feedbackRamp.reset (rampStepCount (0.001, spec.sampleRate));
    toneRamp.reset (rampStepCount (0.001, spec.sampleRate));

    for (auto& stage : stages)
        stage.prepare (spec.sampleRate, lineSeconds);

    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.04);

    const auto maxBlock = static_cast<int> (std::max<juce::uint32> (spec.maximumBlockSize, 1));
    dryStore.setSize (DualCombStage::numChannels, maxBlock);
    dryStore.clear();
    // The block is only a view of dryStore, so it is made again after setSize, which may move the
    // memory.
    mixer.setDryStore (juce::dsp::AudioBlock<float> (dryStore));
    mixer.prepare (spec);

    highPassG = static_cast<float> (OnePoleTpt::coefficient (highPassHz, spec.sampleRate));
    lowPassG = static_cast<float> (OnePoleTpt::coefficient (lowPassHz, spec.sampleRate));

    delayTimeSmoother.prepare (spec.sampleRate);
    reset();
}

void NqDualComb::reset() noexcept
{
    for (auto& stage : stages)
        stage.clear();

    feedbackRamp.setCurrentAndTargetValue (feedbackRamp.getTargetValue());
    toneRamp.setCurrentAndTargetValue (toneRamp.getTargetValue());
    outputGain.reset();
    mixer.reset();
    lowPassState.fill (0.0f);
    highPassState.fill (0.0f);
    lineAInput.fill (0.0f);
    lineBInput.fill (0.0f);
    delayTimeSmoother.reset();
}

// Only stores the knobs; process turns them into target delays at its next block and glides there.
void NqDualComb::setTimes (float timeA, bool newLongA, float timeB, bool newLongB) noexcept
{
    timeKnobA = timeA;
    timeKnobB = timeB;
    longA = newLongA;
    longB = newLongB;
}

// Call it after prepare or reset, not before: both set the smoother's states to 0 and would undo
// the snap.
void NqDualComb::setTimesImmediate (float timeA, bool newLongA, float timeB, bool newLongB) noexcept
{
    setTimes (timeA, newLongA, timeB, newLongB);
    currentDelayA = getTargetDelayA();
    currentDelayB = getTargetDelayB();
    delayTimeSmoother.snapTo (0, currentDelayA);
    delayTimeSmoother.snapTo (1, currentDelayB);
}

void NqDualComb::setFeedback (float value, bool newCrossFeedback) noexcept
{
    feedbackRamp.setTargetValue (value);
    crossFeedback = newCrossFeedback;
}

void NqDualComb::setTone (float value) noexcept
{
    // This is the all-pass coefficient c in process, and it runs against the knob: 0 gives 0.9,
    // 0.5 gives 0.5, 1 gives 0.01. Staying below 1 keeps the all-pass stable.
    toneRamp.setTargetValue (juce::jlimit (0.01f, 0.9f, 1.0f - value));
}

void NqDualComb::setMix (float value) noexcept
{
    mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, value));
}

void NqDualComb::setOutputGain (float value) noexcept
{
    // 0 gives -12 dB, 0.5 gives 0 dB and 1 gives +12 dB.
    outputGain.setGainDecibels (24.0f * value - 12.0f);
}

//==============================================================================
void NqDualComb::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();

    if (context.isBypassed)
    {
        if (context.usesSeparateInputAndOutputBlocks())
            block.copyFrom (context.getInputBlock());
        return;
    }

    const auto channels = static_cast<int> (std::min<size_t> (block.getNumChannels(), DualCombStage::numChannels));
    const auto n = static_cast<int> (block.getNumSamples());
    if (channels < 1 || n < 1)
        return;

    // Must come before the loop, which overwrites the input in place.
    mixer.pushDrySamples (block);

    const auto targetA = getTargetDelayA();
    const auto targetB = getTargetDelayB();

    // Tone and feedback move once per block.
    const auto c = toneRamp.getNextValue();
    const auto f = feedbackRamp.getNextValue();
    // Saves the power function in loopGain while the feedback stands still.
    if (f != currentFeedback)
    {
        currentFeedback = f;
        currentLoopGain = loopGain (f);
    }
    const auto g = currentLoopGain;

    auto& combA = stages[0];
    auto& combB = stages[1];
    const auto rateA = combA.getSampleRate();
    const auto rateB = combB.getSampleRate();
    // Needs both channels: with one, the other index would point at slots that this loop never
    // fills.
    const bool cross = crossFeedback && channels == 2;
    float* io[DualCombStage::numChannels] = {};
    for (int ch = 0; ch < channels; ++ch)
        io[ch] = block.getChannelPointer (static_cast<size_t> (ch));

    for (int i = 0; i < n; ++i)
    {
        currentDelayA = delayTimeSmoother.process (0, targetA);
        currentDelayB = delayTimeSmoother.process (1, targetB);
        const auto samplesA = currentDelayA * rateA;
        const auto samplesB = currentDelayB * rateB;

        // Channels in order within the sample: with cross feedback channel 0
        // takes channel 1's values of the previous sample, channel 1 those
        // channel 0 stored just now.
        for (int ch = 0; ch < channels; ++ch)
        {
            const auto other = cross ? 1 - ch : ch;
            const auto x = io[ch][i];

            // Cross feedback detunes channel 1 against channel 0: a 10 ms setting becomes 11 ms
            // here and 9 ms in line B.
            const auto a = combA.read (ch, cross && ch == 1 ? samplesA * crossDelayA : samplesA);
            // The slot is refilled further down, so without cross feedback this is the channel's
            // own sum from the sample before. The slots must therefore keep their values between
            // blocks.
            combA.write (ch, lineAInput[static_cast<size_t> (other)]);

            auto y = NqOverDrive::shape (g * a);
            // Subtracting the 120 Hz low-pass leaves a high-pass, which keeps offset from building
            // up in the loop.
            y -= OnePoleTpt::lowPass (y, highPassG, highPassState[static_cast<size_t> (ch)]);
            y = OnePoleTpt::lowPass (y, lowPassG, lowPassState[static_cast<size_t> (ch)]);

            const auto b = combB.read (ch, cross && ch == 1 ? samplesB * crossDelayB : samplesB);
            combB.write (ch, lineBInput[static_cast<size_t> (other)]);

            // With v going into line B and w coming out, this is an all-pass with coefficient c:
            // it smears phase but leaves the level of each frequency alone.
            const auto v = y - c * b;
            lineBInput[static_cast<size_t> (ch)] = v;
            const auto w = b + c * v;
            lineAInput[static_cast<size_t> (ch)] = x + w;
            // Comes to 0.3 x + 1.3 w, so some input is present even in a fully wet mix.
            io[ch][i] = 0.3f * (x + w) + w;
        }

        // The lines advance only after both channels, which share one write position.
        combA.advance();
        combB.advance();
    }

    auto wet = block;
    outputGain.process (juce::dsp::ProcessContextReplacing<float> (wet));
    mixer.mixWetSamples (wet);

    OnePoleTpt::snapToZero (highPassState);
    OnePoleTpt::snapToZero (lowPassState);
}
