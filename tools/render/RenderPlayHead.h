#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// The transport seen by the plug-in during a render: always playing, 4/4 at a
// fixed tempo, starting at the first sample. Tempo-synced parts of the plug-in
// therefore run as they would during playback in a DAW.
class RenderPlayHead : public juce::AudioPlayHead
{
public:
    static constexpr double bpm = 120.0;

    explicit RenderPlayHead (double sampleRate)
        : rate (sampleRate)
    {
    }

    void setSamplePosition (juce::int64 position) noexcept { samplePosition = position; }

    juce::Optional<PositionInfo> getPosition() const override;

private:
    double rate;
    juce::int64 samplePosition = 0;
};
