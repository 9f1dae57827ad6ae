// One second of stereo audio played back reversed, for the delays' reverse switch.
#pragma once

#include "engine/dsp/ZeroPageFloats.h"

#include <juce_dsp/juce_dsp.h>

// Each block is written forward into a circle of one second while the same
// call reads the circle backwards at normal speed; a window fades the output
// to 0 where the read and write positions cross (read index 0 and half the
// length), so the reversed audio has no clicks.
class FxDelayBuffer
{
public:
    static constexpr int numChannels = 2;
    static constexpr int spareSamples = 16; // keeps the read at index == length inside the store

    FxDelayBuffer();

    // Sizes the circle to one second at the prepared sample rate, silent. Its
    // memory is taken only once the reverse plays.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Replaces one or two channels of the block by their reversed, windowed
    // playback.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // Silence and write position 0.
    void reset() noexcept;

    int getLength() const noexcept { return length; }
    int getWriteIndex() const noexcept { return writeIndex; }
    float getInverseRate() const noexcept { return inverseRate; }

    // The crossfade window at x in 0..1: 0 at 0, 0.5 and 1, near 1 elsewhere.
    static float windowShape (float x) noexcept;

private:
    float sampleRate = 44100.0f;
    float inverseRate = 1.0f / 44100.0f;
    int length = 0;
    int writeIndex = 0;
    ZeroPageFloats storage;
    bool written = false; // anything was written since the last clear
    float* channels[numChannels]{ nullptr, nullptr };
    juce::dsp::LookupTableTransform<float> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxDelayBuffer)
};
