// Rack engine of the filter delay: a band-pass inside the feedback loop.
#pragma once

#include "engine/effects/delays/NqDlEngineBase.h"

#include <array>
#include <atomic>

#include "model/FxDelayModRecords.h"

// Every read of the delay lines passes a band-pass (bilinear transform of
// (s/Q) / (s^2 + s/Q + 1), unity gain at the centre) before the tone
// filters, so each repeat is filtered again. The centre glides 1 % of the way
// to its target every 32 samples (from 20 Hz after a reset); Q ramps over
// 10 ms. The wet path ends in an output gain of -12 .. +12 dB.
//
// The panel's curve: the audio thread publishes the frequency and width
// positions through the hand-over in the unit's record when they move;
// takeDisplayCoefficients, on the message thread, turns them into a curve.
class NqFilterDlEngine : public NqDlEngineBase
{
public:
    NqFilterDlEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqFilterDlEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Message thread: the display coefficients (b0, b1, b2, a0, a1, a2 at
    // 44.1 kHz, 50 .. 18000 Hz) when the unit's engine published new
    // positions since the last call; false otherwise. The positions taken
    // stay readable in record.display.read().
    static bool takeDisplayCoefficients (FilterDlParams& record, std::array<float, 6>& raw) noexcept;

    static std::array<float, 6> computeDisplayCoefficients (const FilterDlDisplayValues& values) noexcept;

    // Width position 0..1 to Q: 1.6 at 0, 0.05 at 1.
    static float widthToQ (float x) noexcept;

    // Band-pass (b0, b2 = -b0, a1, a2) for centre hz at the rate.
    static std::array<float, 3> bandPassCoefficients (double hz, double q, double sampleRate) noexcept;

    float getCentreHz() const noexcept { return loop.smoothedHz; }
    float getTargetHz() const noexcept { return loop.targetHz; }
    float getQ() const noexcept { return loop.q.getCurrentValue(); }
    float getOutputGainDb() const noexcept { return outputGainDb; }

private:
    // The loop stage: band-pass of each line read, and the output gain.
    struct BandPassLoop : PlainLoop
    {
        void beginSubBlock (int numSamples) noexcept;
        float process (int channel, float x) noexcept
        {
            const auto c = static_cast<size_t> (channel);
            const auto y = b0 * x + s1[c];
            s1[c] = -a1 * y + s2[c];
            s2[c] = -b0 * x - a2 * y;
            return y;
        }
        void endBlock (const juce::dsp::AudioBlock<float>& wet) noexcept;

        double sampleRate = 44100.0;
        float targetHz = 500.0f;
        float smoothedHz = 0.0f;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> q{ 0.707f };
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gain{ 1.0f };
        float b0 = 0.0f, a1 = 0.0f, a2 = 0.0f;
        std::array<float, maxChannels> s1{}, s2{};
    };

    void updateFilter (FilterDlParams& record, int numSamples) noexcept;

    BandPassLoop loop;
    juce::dsp::LookupTableTransform<float> widthTable;
    float outputGainDb = 0.0f;
    FilterDlDisplayValues sentDisplay; // audio thread: the positions last published

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFilterDlEngine)
};
