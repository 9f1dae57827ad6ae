#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// Peak and RMS level over every sample passed in, plus a count of NaN and
// infinite samples, which are left out of the levels.
class SignalStats
{
public:
    void add (const juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples);

    double getPeakDb() const;
    double getRmsDb() const;
    juce::int64 getNonFiniteCount() const noexcept { return nonFinite; }

    // "peak -3.0 dBFS, RMS -14.2 dBFS"
    juce::String toString() const;

private:
    double peak = 0.0;
    double sumOfSquares = 0.0;
    juce::int64 count = 0;
    juce::int64 nonFinite = 0;
};
