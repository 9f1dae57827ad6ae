// Stereo-linked look-ahead peak limiter.
#pragma once

#include <juce_dsp/juce_dsp.h>

// Delays the signal by the look-ahead, follows the peaks of the undelayed
// signal with a hold of the same length and an attack/release envelope, and
// multiplies the delayed signal by threshold / envelope wherever the envelope
// lies above the threshold. The attack covers 99 % of a step in the
// look-ahead time, so the reduction is in place when the delayed peak leaves.
class NqLimiter
{
public:
    static constexpr int ringSize = 1024;

    void prepare (const juce::dsp::ProcessSpec& spec);
    void reset() noexcept;

    // The envelope and held peak rest at the current threshold (no reduction);
    // the look-ahead ring is kept.
    void settle() noexcept;

    void setThreshold (float dB) noexcept;
    // Sets the look-ahead (kept below the ring size) and the attack time.
    void setAttack (float seconds) noexcept;
    void setRelease (float seconds) noexcept;

    int getLookAhead() const noexcept { return lookAhead; }
    float getThresholdGain() const noexcept { return threshold; }

    // Channels 0 and 1 in place (linked when there are two).
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

    // 0.01^(1 / (time x rate)): the envelope covers 99 % of a step in `time`.
    static float envelopeCoefficient (float seconds, double sampleRate, float fallback) noexcept;

private:
    double sampleRate = 44100.0;
    float threshold = 1.0f;
    float attackSeconds = 0.001f, releaseSeconds = 0.01f;
    float attackCoefficient = 0.0f, releaseCoefficient = 0.0f;
    int lookAhead = 0;
    int holdCounter = 0;
    float heldPeak = 1.0f;
    float envelope = 1.0f;
    int writeIndex = 0;
    juce::AudioBuffer<float> ring{ 2, ringSize };
};
