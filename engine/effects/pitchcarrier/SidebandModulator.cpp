/*
 * Multiplies two all-pass versions of the input by the sine and cosine of a carrier. For each
 * block the carriers are rendered first into their own buffer; modulate then reads them and leaves
 * the products in paths for the owner to combine. These calls should get the same sample count,
 * since modulate uses whatever the carrier buffer holds. The buffers are sized only in prepare, so
 * later calls cut longer lengths to maxBlock.
 */
#include "engine/effects/pitchcarrier/SidebandModulator.h"

#include <algorithm>

void SidebandModulator::prepare (const juce::dsp::ProcessSpec& spec)
{
    left.prepare (spec);
    right.prepare (spec);
    maxBlock = (int) std::max<juce::uint32> (spec.maximumBlockSize, 1);
    carriers.setSize (4, maxBlock, false, true, false);
    paths.setSize (4, maxBlock, false, true, false);
    reset();
}

void SidebandModulator::reset() noexcept
{
    left.reset();
    right.reset();
    hilbert.reset();
    carriers.clear();
    paths.clear();
}

void SidebandModulator::renderCarrier (CarrierPhasor& carrier, int firstChannel, float hz, int numSamples) noexcept
{
    const auto n = std::min (numSamples, maxBlock);
    auto* sine = carriers.getWritePointer (firstChannel);
    carrier.setFrequency (hz);
    carrier.renderPhases (sine, n);
    // The phases were rendered into the sine row and are converted in place, which spares a
    // separate phase buffer.
    CarrierPhasor::phasesToSineCosine (sine, sine, carriers.getWritePointer (firstChannel + 1), n);
}

void SidebandModulator::renderLeftCarrier (float hz, int numSamples) noexcept
{
    renderCarrier (left, 0, hz, numSamples);
}

void SidebandModulator::renderRightCarrier (float hz, int numSamples) noexcept
{
    renderCarrier (right, 2, hz, numSamples);
}

void SidebandModulator::shareLeftCarrier (int numSamples) noexcept
{
    const auto n = std::min (numSamples, maxBlock);
    // Only the rendered rows are replaced; the right phasor keeps the phase it has reached, ready
    // for the next block with an offset.
    carriers.copyFrom (2, 0, carriers, 0, 0, n);
    carriers.copyFrom (3, 0, carriers, 1, 0, n);
}

void SidebandModulator::modulate (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = std::min<size_t> (block.getNumChannels(), 2);
    const auto n = std::min (block.getNumSamples(), (size_t) maxBlock);
    if (channels == 0 || n == 0)
        return;

    auto input = block.getSubsetChannelBlock (0, channels).getSubBlock (0, n);
    juce::dsp::AudioBlock<float> all (paths);
    // Path A goes to rows 0 and 1, path B to rows 2 and 3. With one channel only rows 0 and 2 are
    // written, so getA (1) and getB (1) hold nothing new.
    hilbert.process (input, all.getSubsetChannelBlock (0, channels).getSubBlock (0, n),
                     all.getSubsetChannelBlock (2, channels).getSubBlock (0, n));

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* a = paths.getWritePointer ((int) ch);
        auto* b = paths.getWritePointer (2 + (int) ch);
        const auto* sine = carriers.getReadPointer (2 * (int) ch);
        const auto* cosine = carriers.getReadPointer (2 * (int) ch + 1);
        for (size_t i = 0; i < n; ++i)
        {
            // If a partial's paths are A = sin u and B = cos u and the carrier's phase is v, then
            // a + b = cos (u - v) and a - b = -cos (u + v), which is how the owner separates the
            // sidebands.
            a[i] *= sine[i];
            b[i] *= cosine[i];
        }
    }
}
