/*
 * Scales a block and runs it through up to two one-pole filters, leaving out a filter whose knob
 * rests at its off position. prepare sets the sample rate that the ramp lengths and cutoffs are
 * worked out from, so it comes before reset and update. update turns the knobs into cutoffs and
 * on/off flags once per block, and process then picks the loop built for those flags.
 */
#include "engine/effects/drives/DriveFilterPair.h"

#include "engine/effects/common/EngineMath.h"

#include <cmath>

DriveFilterPair::DriveFilterPair (bool highPassOffAtZero) : highPassCanBeOff (highPassOffAtZero) {}

float DriveFilterPair::highPassHz (float knob) noexcept
{
    // The logarithms are taken once, on the first call. Knob 0.5 gives the geometric middle, sqrt
    // (20 * 1500) = about 173 Hz, and the floor of 20 Hz catches a result that rounds below it.
    static const float logLow = std::log (highPassLowHz);
    static const float logHigh = std::log (highPassHighHz);
    return std::max (20.0f, std::exp (logLow + (logHigh - logLow) * knob));
}

float DriveFilterPair::lowPassHz (float knob, float topHz) noexcept
{
    static const float logLow = std::log (lowPassLowHz);
    // The top depends on the sample rate, so its logarithm cannot be kept static like the other
    // one. With a top of 21000 Hz, knob 0.5 gives about 1449 Hz.
    return std::max (20.0f, std::exp (logLow + (std::log (topHz) - logLow) * knob));
}

void DriveFilterPair::prepare (double newSampleRate) noexcept
{
    sampleRate = newSampleRate;
    // Keeps the top below half the sample rate: at 44100 Hz the fixed 21000 Hz is the smaller, at
    // 32000 Hz the top becomes 15840 Hz.
    lowPassTop = (float) std::min (0.495 * sampleRate, (double) lowPassHighestHz);
    highPass.setCutoff (highPass.getCutoff(), sampleRate);
    lowPass.setCutoff (lowPass.getCutoff(), sampleRate);
}

void DriveFilterPair::reset() noexcept
{
    highPass.reset();
    lowPass.reset();

    // Setting the step count also puts each ramp at its target without touching the filter
    // cutoffs, which is why the first update afterwards needs applyNow.
    const auto steps = rampStepCount (knobRampSeconds, sampleRate);
    highPassRamp.reset (steps);
    lowPassRamp.reset (steps);
}

void DriveFilterPair::update (float highPassKnob, float lowPassKnob, bool applyNow) noexcept
{
    // A ramp that has jumped no longer counts as smoothing, so the code further down would not set
    // the filters; it has to happen here.
    if (applyNow)
    {
        highPassRamp.setCurrentAndTargetValue (highPassKnob);
        lowPassRamp.setCurrentAndTargetValue (lowPassKnob);
        applyHighPass (highPassKnob);
        applyLowPass (lowPassKnob);
        return;
    }

    highPassRamp.setTargetValue (highPassKnob);
    // A resting ramp skips the exp and the cutoff change. The last step of a ramp lands exactly on
    // its target, so the exact comparisons with 0 and 1 in the apply methods do become true.
    if (highPassRamp.isSmoothing())
        applyHighPass (highPassRamp.getNextValue());

    lowPassRamp.setTargetValue (lowPassKnob);
    if (lowPassRamp.isSmoothing())
        applyLowPass (lowPassRamp.getNextValue());
}

void DriveFilterPair::applyHighPass (float knob) noexcept
{
    if (highPassCanBeOff && knob == 0.0f)
    {
        highPass.reset();
        highPassOn = false;
        return;
    }

    highPassOn = true;
    highPass.setCutoff (highPassHz (knob), sampleRate);
}

void DriveFilterPair::applyLowPass (float knob) noexcept
{
    if (knob == 1.0f)
    {
        lowPass.reset();
        lowPassOn = false;
        return;
    }

    lowPassOn = true;
    lowPass.setCutoff (lowPassHz (knob, lowPassTop), sampleRate);
}

// The flags are template arguments, so the sample loop holds no test for a filter that is off.
template <int numChannels, bool useHighPass, bool useLowPass>
void DriveFilterPair::filterBlock (const juce::dsp::AudioBlock<float>& block, float gain) noexcept
{
    const auto n = block.getNumSamples();
    float* channel[(size_t) numChannels];
    for (int c = 0; c < numChannels; ++c)
        channel[c] = block.getChannelPointer ((size_t) c);

    // Local copies of the filters: the compiler cannot prove the channel
    // pointers apart from members, and would store and reload the states
    // every sample.
    auto high = highPass;
    auto low = lowPass;

    for (size_t i = 0; i < n; ++i)
    {
        for (int c = 0; c < numChannels; ++c)
        {
            auto x = gain * channel[c][i];
            if constexpr (useHighPass)
                x = high.highPass (c, x);
            if constexpr (useLowPass)
                x = low.lowPass (c, x);
            channel[c][i] = x;
        }
    }

    // Hands the advanced states back, so the next block continues where this one ended.
    highPass = high;
    lowPass = low;
}

void DriveFilterPair::process (const juce::dsp::AudioBlock<float>& block,
                               juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>* gain) noexcept
{
    const auto channels = std::min (block.getNumChannels(), (size_t) StereoOnePole::maxChannels);
    const auto n = block.getNumSamples();
    if (channels == 0 || n == 0)
        return;

    auto constantGain = 1.0f;

    if (gain != nullptr)
    {
        if (gain->isSmoothing())
        {
            for (size_t i = 0; i < n; ++i)
            {
                const auto g = gain->getNextValue();
                for (size_t c = 0; c < channels; ++c)
                    block.getChannelPointer (c)[i] *= g;
            }
        }
        else
        {
            // A resting gain is folded into the filter loop. A moving one has already been
            // multiplied in above, and constantGain stays 1 so that it is not applied twice.
            constantGain = gain->getTargetValue();
        }
    }

    const auto stereo = channels == 2;

    if (highPassOn && lowPassOn)
        stereo ? filterBlock<2, true, true> (block, constantGain) : filterBlock<1, true, true> (block, constantGain);
    else if (highPassOn)
        stereo ? filterBlock<2, true, false> (block, constantGain) : filterBlock<1, true, false> (block, constantGain);
    else if (lowPassOn)
        stereo ? filterBlock<2, false, true> (block, constantGain) : filterBlock<1, false, true> (block, constantGain);
    else if (constantGain != 1.0f)
        block.getSubsetChannelBlock (0, channels).multiplyBy (constantGain);

    highPass.flushSmallStates();
    lowPass.flushSmallStates();
}
