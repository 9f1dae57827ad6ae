// A whole-sample delay of up to a few hundred samples for latency alignment.
#pragma once

#include <juce_dsp/juce_dsp.h>

// A ring per channel, sized in prepare and moved through by block copies
// (at most two per channel and block), so a dry copy can be lined up with a
// look-ahead or oversampled wet path without a per-sample index wrap.
class AlignmentDelay
{
public:
    // Allocates room for maxDelay samples per channel; the history is cleared.
    void prepare (int numChannels, int maxDelay);

    // Limited to 0..the prepared maximum; the history is cleared.
    void setDelay (int samples) noexcept;
    int getDelay() const noexcept { return delay; }

    void clear() noexcept;

    // Delays the first min(channels, prepared channels) channels in place.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    juce::AudioBuffer<float> ring;
    int delay = 0;
    int writeIndex = 0;
};
