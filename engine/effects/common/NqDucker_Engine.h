// Ducker of the delay and reverb engines: the input level as a gain curve for the wet signal.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <vector>

// computeGain turns the driving (input) block into a per-sample gain: 1 when
// the input is quiet, towards 0 when it is loud (RMS ballistics, attack
// 100 ms, settable release, scaled by the amount). The owner multiplies its
// wet channels by it (applyGain); the dry signal is never ducked. An owner
// whose ducking is off calls reset every block instead, so switching it on
// starts from silence.
class NqDucker_Engine : public juce::dsp::ProcessorBase
{
public:
    static constexpr float attackMs = 100.0f;

    NqDucker_Engine();

    void prepare (const juce::dsp::ProcessSpec& spec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept override {}

    // Clears the detector and fills the gain curve with 0.
    void reset() noexcept override;

    // Sensitivity 0..1 to amount 0..10 through x^1.3.
    void setAmount (float x) noexcept;

    // 0..1 to 20.1 .. 1500 ms, (124^x - 1) / 123 exponential.
    void setRelease (float x) noexcept;

    // Fills the gain curve for the driving block's length (up to the
    // prepared block size): two channels drive with (L + R) x 0.707, any
    // other count with channel 0.
    void computeGain (const juce::dsp::AudioBlock<const float>& driving) noexcept;
    void computeGain (const juce::dsp::AudioBlock<float>& driving) noexcept;

    // Multiplies every channel of the block by the gain curve.
    void applyGain (juce::dsp::AudioBlock<float> block) const noexcept;

    float getAmount() const noexcept { return amount; }
    float getReleaseMs() const noexcept { return releaseMs; }
    const float* getGain() const noexcept { return gain.data(); }
    int getGainLength() const noexcept { return static_cast<int> (gain.size()); }

private:
    static float coefficientFor (float timeMs, double sampleRate) noexcept;

    double sampleRate = 44100.0;
    float amount = 0.0f;
    float releaseMs = 500.0f;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    float level = 0.0f; // mean square of the detector
    std::vector<float> gain;
    juce::dsp::LookupTableTransform<float> amountCurve;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqDucker_Engine)
};
