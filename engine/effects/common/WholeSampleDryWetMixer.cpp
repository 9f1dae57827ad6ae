/*
 * Mixes a processed block with a delayed copy of its dry input. The proportion and rule set the
 * targets of two gain ramps in update; a push stores the dry block, and mixWetSamples scales the
 * wet block in place and adds the dry one on top. numPushed passes from the push to the mix and is
 * used up there, so a push belongs before each mix. The dry samples come from this mixer's own
 * line or from that of another mixer.
 */
#include "engine/effects/common/WholeSampleDryWetMixer.h"

#include <algorithm>
#include <cmath>

WholeSampleDryWetMixer::WholeSampleDryWetMixer (int maximumWetLatencyInSamples)
    : dryDelay (maximumWetLatencyInSamples)
{
    // The targets have to be set before reset, which makes the gains jump to them; the mixer thus
    // starts at its mix without a glide. prepare keeps the same order.
    update();
    reset();
}

void WholeSampleDryWetMixer::setMixingRule (MixingRule newRule) noexcept
{
    currentMixingRule = newRule;
    update();
}

void WholeSampleDryWetMixer::setWetMixProportion (float newWetMixProportion) noexcept
{
    if (std::isnan (newWetMixProportion))
        return;

    // Owners set it every block; an unchanged proportion leaves the targets
    // (and a running glide) as they are, as setting the same target would.
    const auto newMix = juce::jlimit (0.0f, 1.0f, newWetMixProportion);
    if (newMix == mix)
        return;

    mix = newMix;
    update();
}

void WholeSampleDryWetMixer::setWetLatency (float wetLatencySamples) noexcept
{
    // 3.7 becomes 3, while a negative value or NaN becomes 0. The cap comes before the cast
    // because converting a float too large for an int is undefined.
    dryDelay.setDelay (wetLatencySamples > 0.0f ? static_cast<int> (std::min (wetLatencySamples, 1.0e6f)) : 0);
}

void WholeSampleDryWetMixer::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    dryDelay.prepare (spec);
    update();
    reset();
}

void WholeSampleDryWetMixer::reset() noexcept
{
    // At 48000 Hz a glide takes 2400 samples. The ramps need their length from here, or a new
    // target would be reached at once.
    dryVolume.reset (sampleRate, 0.05);
    wetVolume.reset (sampleRate, 0.05);
    dryDelay.reset();
    // A mix that follows a reset without a push adds no dry signal.
    numPushed = 0;
}

void WholeSampleDryWetMixer::update() noexcept
{
    // JUCE's formulas as they are, so the gains are the same to the bit.
    float dryValue, wetValue;

    // At mix 0.5, balanced gives both gains 1, linear and sin6dB 0.5, the two 3 dB rules about
    // 0.707 and the two 4.5 dB rules about 0.595. Away from the middle they differ too: at 0.25
    // balanced gives dry 1 and wet 0.5, linear 0.75 and 0.25.
    switch (currentMixingRule)
    {
    case MixingRule::balanced:
        dryValue = 2.0f * juce::jmin (0.5f, 1.0f - mix);
        wetValue = 2.0f * juce::jmin (0.5f, mix);
        break;
    case MixingRule::linear:
        dryValue = 1.0f - mix;
        wetValue = mix;
        break;
    case MixingRule::sin3dB:
        dryValue = static_cast<float> (std::sin (0.5 * juce::MathConstants<double>::pi * (1.0 - mix)));
        wetValue = static_cast<float> (std::sin (0.5 * juce::MathConstants<double>::pi * mix));
        break;
    case MixingRule::sin4p5dB:
        dryValue = static_cast<float> (std::pow (std::sin (0.5 * juce::MathConstants<double>::pi * (1.0 - mix)), 1.5));
        wetValue = static_cast<float> (std::pow (std::sin (0.5 * juce::MathConstants<double>::pi * mix), 1.5));
        break;
    case MixingRule::sin6dB:
        dryValue = static_cast<float> (std::pow (std::sin (0.5 * juce::MathConstants<double>::pi * (1.0 - mix)), 2.0));
        wetValue = static_cast<float> (std::pow (std::sin (0.5 * juce::MathConstants<double>::pi * mix), 2.0));
        break;
    case MixingRule::squareRoot3dB:
        dryValue = std::sqrt (1.0f - mix);
        wetValue = std::sqrt (mix);
        break;
    case MixingRule::squareRoot4p5dB:
        dryValue = static_cast<float> (std::pow (std::sqrt (1.0 - mix), 1.5));
        wetValue = static_cast<float> (std::pow (std::sqrt (mix), 1.5));
        break;
    // For a value that matches no case above; it ensures both gains are set on every path.
    default:
        dryValue = juce::jmin (0.5f, 1.0f - mix);
        wetValue = juce::jmin (0.5f, mix);
        break;
    }

    dryVolume.setTargetValue (dryValue);
    wetVolume.setTargetValue (wetValue);
}

void WholeSampleDryWetMixer::readDryLineOf (WholeSampleDryWetMixer* owner) noexcept
{
    // The owner must have a line of its own, since dryLine follows just one link. It is kept as a
    // plain pointer that later pushes and mixes use, so it has to outlive this mixer or be
    // replaced by nullptr first.
    jassert (owner != this && (owner == nullptr || owner->lineOwner == nullptr));
    lineOwner = owner;
}

void WholeSampleDryWetMixer::mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock) noexcept
{
    const auto n = inOutBlock.getNumSamples();
    const auto numChannels = inOutBlock.getNumChannels();

    // A wet gain resting at 1 would change nothing, so the multiply is skipped; while gliding,
    // this call also moves the wet ramp forward.
    if (wetVolume.isSmoothing() || wetVolume.getTargetValue() != 1.0f)
        inOutBlock.multiplyBy (wetVolume);

    // Used up at once, so a second mix without a new push adds no dry signal. After a shortened
    // push the count is small, which does no harm while the dry gain rests at 0 but would if a
    // glide began between push and mix.
    const auto count = std::min (n, numPushed);
    numPushed = 0;
    const auto& line = dryLine();
    // The latency is this mixer's own even when the samples come from another mixer's line.
    const auto delay = dryDelay.getDelay();
    const auto channels = std::min (numChannels, line.getNumChannels());

    if (count == 0 || channels == 0)
        return;

    // A resting gain is the same for the whole block, so the channels can be run one after the
    // other.
    if (! dryVolume.isSmoothing())
    {
        const auto gain = dryVolume.getTargetValue();

        if (gain == 0.0f)
            return;

        for (size_t ch = 0; ch < channels; ++ch)
        {
            auto* out = inOutBlock.getChannelPointer (ch);
            const auto* dry = line.getDelayed (ch, delay);

            for (size_t i = 0; i < count; ++i)
                out[i] += dry[i] * gain;
        }

        return;
    }

    auto* out0 = inOutBlock.getChannelPointer (0);
    auto* out1 = channels > 1 ? inOutBlock.getChannelPointer (1) : nullptr;
    const auto* dry0 = line.getDelayed (0, delay);
    const auto* dry1 = channels > 1 ? line.getDelayed (1, delay) : nullptr;

    for (size_t i = 0; i < count; ++i)
    {
        // The ramp is stepped once per sample and the value shared by the channels; stepping it
        // per channel would shorten the glide and give the channels different gains.
        const auto gain = dryVolume.getNextValue();
        out0[i] += dry0[i] * gain;

        if (out1 != nullptr)
            out1[i] += dry1[i] * gain;

        // The first two channels use pointers fetched before the loop; further ones are looked up
        // per sample.
        for (size_t ch = 2; ch < channels; ++ch)
            inOutBlock.getChannelPointer (ch)[i] += line.getDelayed (ch, delay)[i] * gain;
    }
}
