/*
 * Derives every transport field from one sample position, so time, beats and bars agree with each
 * other; the position must be set before each query that should see a new one.
 */
#include "RenderPlayHead.h"

#include <cmath>

juce::Optional<juce::AudioPlayHead::PositionInfo> RenderPlayHead::getPosition() const
{
    constexpr double beatsPerBar = 4.0;
    const auto seconds = (double) samplePosition / rate;
    const auto quarterNotes = seconds * bpm / 60.0;
    // At 48 kHz, sample 120000 is 2.5 s or 5 quarter notes, which gives bar 1, starting at quarter
    // note 4.
    const auto bar = std::floor (quarterNotes / beatsPerBar);

    PositionInfo info;
    info.setIsPlaying (true);
    info.setBpm (bpm);
    info.setTimeSignature (TimeSignature{ 4, 4 });
    info.setTimeInSamples (samplePosition);
    info.setTimeInSeconds (seconds);
    info.setPpqPosition (quarterNotes);
    info.setPpqPositionOfLastBarStart (bar * beatsPerBar);
    info.setBarCount ((juce::int64) bar);
    return info;
}
