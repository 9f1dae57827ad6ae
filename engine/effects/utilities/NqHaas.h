// Haas widener: one channel of a stereo pair delayed by up to 40 ms against the other.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <vector>

// One balance value picks the channel and the delay: below 0.5 channel 0 is
// delayed, above it channel 1, at 0.5 neither. Delay changes glide through a
// very slow one-pole (0.13 Hz, about 1.2 s), so moving the control bends the
// delayed channel's pitch instead of clicking. Once a glide is within 0.1
// samples of its target the delay snaps to it and stops moving.
class NqHaas : public juce::dsp::ProcessorBase
{
public:
    static constexpr int maxChannels = 2;
    static constexpr double maxDelaySeconds = 0.05;
    static constexpr float fullDelaySeconds = 0.04f;

    NqHaas();
    ~NqHaas() override;

    // Delay memory for 0.05 s at the prepared sample rate; smoothed delays start at 0.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // In place on channels 0 and 1 of the block (further channels are left alone).
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Smoothed delays back to 0; the delay memory keeps its contents.
    void reset() noexcept override;

    // Balance 0..1 (limited) to the two target delays in samples.
    void setBalance (float balance) noexcept;

    float getTargetDelay (int channel) const noexcept { return targetDelay[static_cast<size_t> (channel)]; }
    float getSmoothedDelay (int channel) const noexcept { return smoothedDelay[static_cast<size_t> (channel)]; }
    int getMaximumDelay() const noexcept { return maxDelay; }

private:
    struct Line
    {
        std::vector<float> buffer;
        int writeIndex = 0;
    };

    void processChannel (size_t channel, float* data, size_t numSamples) noexcept;

    // The one-pole smoother's step toward target: returns the smoothed value.
    // Its steps are about 2e-5 of the distance left, below a float's
    // resolution at a delay of 1764 samples; in float the glide would stall
    // some samples short of its target and never settle, so it runs in double.
    float smoothStep (size_t channel) noexcept
    {
        auto& s = smootherState[channel];
        const auto v = (static_cast<double> (targetDelay[channel]) - s) * smootherCoefficient;
        const auto y = s + v;
        s = y + v;
        return static_cast<float> (y);
    }

    juce::dsp::ProcessSpec spec{ 44100.0, 512, 2 };
    double smootherCoefficient = 0.0;
    std::array<double, maxChannels> smootherState{};
    std::array<float, maxChannels> smoothedDelay{};
    std::array<float, maxChannels> targetDelay{};
    std::array<Line, maxChannels> lines;
    int maxDelay = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqHaas)
};
