/*
 * Soft-clips audio in place, with one gain before the curve and a compensating one after it, both
 * derived from a single ramped drive value. The setters aim the ramp, and updateCurve takes one
 * step of it and recomputes the gains. While the ramp is idle, process shapes the whole block with
 * the gains it holds; otherwise it refreshes them chunk by chunk.
 */
#include "engine/filters/NqOverDrive.h"

#include <cmath>

NqOverDrive::NqOverDrive()
{
    updateCurve();
}

void NqOverDrive::prepare (const juce::dsp::ProcessSpec& spec)
{
    driveRamp.reset (static_cast<int> (std::floor (spec.sampleRate * 0.0005)));
}

void NqOverDrive::reset() noexcept
{
    driveRamp.setCurrentAndTargetValue (driveRamp.getTargetValue());
}

void NqOverDrive::setDrive (float drive) noexcept
{
    setCurveTarget (0.7f * drive);
}

void NqOverDrive::setCurveTarget (float target) noexcept
{
    if (target != driveRamp.getTargetValue())
        driveRamp.setTargetValue (target);

    // reset and prepare can leave old gains behind an idle ramp, so even an unchanged target
    // recomputes them here.
    if (! driveRamp.isSmoothing())
        updateCurve();
}

void NqOverDrive::updateCurve() noexcept
{
    const float x = driveRamp.getNextValue();
    // Drive 0 gives c = 0.48, pre 0.326 and post 3.16, so small signals pass at about 1.03. Drive
    // 1 gives pre 7.44 and k above 3, where shape is 1 and post is 1 too.
    const double c = static_cast<double> (0.52f * x + 0.48f);
    const double c2 = c * c;
    const double pre = (24.0 * c2 * c2 * c - 0.5 * c) * c2 + 0.5 * c;
    preGain = static_cast<float> (pre);
    const float k = static_cast<float> ((2.0 - c) * c * (pre - 0.33) + 0.33);
    postGain = 1.0f / shape (k);
}

void NqOverDrive::shapeRange (const juce::dsp::AudioBlock<float>& block, size_t start, size_t length) const noexcept
{
    const auto pre = preGain;
    const auto post = postGain;

    for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
    {
        auto* data = block.getChannelPointer (ch) + start;
        for (size_t i = 0; i < length; ++i)
            data[i] = shape (pre * data[i]) * post;
    }
}

void NqOverDrive::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    if (context.isBypassed)
        return;

    const auto& block = context.getOutputBlock();
    const auto numChannels = block.getNumChannels();
    if (numChannels < 1 || numChannels > 2)
        return;

    const auto numSamples = block.getNumSamples();
    if (! driveRamp.isSmoothing())
    {
        shapeRange (block, 0, numSamples);
        return;
    }

    // A short last chunk still takes a full ramp step: 100 samples take two, for 64 and then 36.
    for (size_t start = 0; start < numSamples; start += curveStepSamples)
    {
        updateCurve();
        shapeRange (block, start, juce::jmin (static_cast<size_t> (curveStepSamples), numSamples - start));
    }
}
