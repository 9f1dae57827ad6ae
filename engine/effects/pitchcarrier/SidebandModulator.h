// Quadrature modulation core of the ring modulator and the frequency shifter.
#pragma once

#include "engine/dsp/CarrierPhasor.h"
#include "engine/dsp/HilbertAllpassPair.h"

#include <juce_dsp/juce_dsp.h>

// Splits the input into the all-pass pair's paths A and B and multiplies
// them by the sine and cosine of a carrier: per channel a = A sin and
// b = B cos. For an input partial at f and a carrier at F, a + b is the
// partial at f - F alone and a - b the one at f + F with its sign inverted;
// the owner weighs the two. The left channel uses the left carrier, the
// right channel the right one or, shared, a copy of the left.
class SidebandModulator
{
public:
    // Carriers prepared; carrier and path buffers sized for the maximum
    // block (allocates).
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Carriers to phase 0 with their glides snapped, all-pass states and
    // buffers cleared.
    void reset() noexcept;

    // Largest block one call takes; the owner splits longer blocks.
    int getMaximumBlockSize() const noexcept { return maxBlock; }

    // Renders numSamples carrier phases of one carrier at hz (signed) and
    // turns them into sine and cosine.
    void renderLeftCarrier (float hz, int numSamples) noexcept;
    void renderRightCarrier (float hz, int numSamples) noexcept;

    // The right channel takes the left carrier's sine and cosine.
    void shareLeftCarrier (int numSamples) noexcept;

    // After the carriers of this block are rendered: runs the all-pass pair
    // on the first one or two channels of block and leaves a in path A and
    // b in path B (read through getA/getB). The block's own samples are left
    // as path B, for the owner to overwrite.
    void modulate (const juce::dsp::AudioBlock<float>& block) noexcept;

    const float* getA (int channel) const noexcept { return paths.getReadPointer (channel); }
    const float* getB (int channel) const noexcept { return paths.getReadPointer (2 + channel); }

    const CarrierPhasor& getLeftCarrier() const noexcept { return left; }
    const CarrierPhasor& getRightCarrier() const noexcept { return right; }

    // Pure sine and cosine of the carrier that channel used in the last block.
    const float* getCarrierSine (int channel) const noexcept { return carriers.getReadPointer (2 * channel); }
    const float* getCarrierCosine (int channel) const noexcept { return carriers.getReadPointer (2 * channel + 1); }

private:
    void renderCarrier (CarrierPhasor& carrier, int firstChannel, float hz, int numSamples) noexcept;

    CarrierPhasor left, right;
    HilbertAllpassPair hilbert;
    juce::AudioBuffer<float> carriers; // sin L, cos L, sin R, cos R
    juce::AudioBuffer<float> paths;    // A left, A right, B left, B right
    int maxBlock = 0;
};
