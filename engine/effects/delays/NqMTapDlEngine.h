// Rack engine of the multi-tap delay: four taps per channel, the last one fed back.
#pragma once

#include "engine/effects/delays/NqDlEngineBase.h"
#include "engine/dsp/SineSweep.h"

struct MTapDlParams;

// Taps at D, (1 + s) D, (1 + 2s) D and (1 + 3s) D, s the "Time Sprd" knob,
// summed through the tone filters; only the last tap's line recirculates. The
// base's line is that last tap; the first three read one more ring that holds
// the plain input. A small fixed sine sweep (0.525 Hz, +-0.65 ms, channels
// half a cycle apart) keeps the taps from sounding static; this unit has no
// ping-pong and no feedback inversion. Time changes glide linearly over 0.9 s.
class NqMTapDlEngine : public NqDlEngineBase
{
public:
    static constexpr float sweepWidthMs = 6.5f;
    static constexpr float sweepDepth = 0.1f;
    static constexpr float lfoRateHz = 0.525f;
    static constexpr float lfoStereo = 0.5f;

    NqMTapDlEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqMTapDlEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Longest tap base D in seconds: the right time at its limit plus the
    // sweep's top.
    static double longestTapBaseSeconds() noexcept;

    float getSpreadTarget() const noexcept { return loop.spread[0].getTargetValue(); }
    float getTapRingCapacitySeconds() const noexcept;

private:
    struct TapLoop : PlainLoop
    {
        // The taps follow their own glides, not the base's line time.
        static constexpr bool followsLineTime = false;

        float delayFor (int channel, int sample, float) noexcept
        {
            const auto c = static_cast<size_t> (channel);
            const auto ms = time[c].getNextValue() + sweepWidthMs * (1.0f + sweep->getChannel (channel)[sample]);
            base[c] = std::max (ms, 1.0f) * samplesPerMs;
            step[c] = spread[c].getNextValue() * base[c];
            return base[c] + 3.0f * step[c];
        }

        void input (int channel, float x) noexcept { taps->write (channel, x); }

        float process (int channel, float lastTap) noexcept
        {
            const auto c = static_cast<size_t> (channel);
            return lastTap + taps->read (channel, base[c]) + taps->read (channel, base[c] + step[c]) +
                   taps->read (channel, base[c] + 2.0f * step[c]);
        }

        void endSample() noexcept { taps->advance(); }

        StereoDelayRing* taps = nullptr;
        const SineSweep* sweep = nullptr;
        std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, maxChannels> time;
        std::array<juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>, maxChannels> spread;
        float samplesPerMs = 44.1f;
        float base[maxChannels]{};
        float step[maxChannels]{};
    };

    void updateTaps (const MTapDlParams& record, int numSamples) noexcept;
    double longestReadSamples() const noexcept override;

    StereoDelayRing tapRing;
    SineSweep sweep;
    TapLoop loop;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqMTapDlEngine)
};
