// Rack engine of the modulated delay: the delay time swept by a sine LFO.
#pragma once

#include "engine/effects/delays/NqDlEngineBase.h"
#include "engine/dsp/SineSweep.h"

struct ModDlParams;

// A delay of up to one second (the right side up to 1.333 s through the
// offset) whose time swings around time + 6.5 ms by up to +-6.5 ms x depth/2:
// a slow chorus on the repeats. Channel 1's LFO runs the stereo setting (in
// cycles) behind channel 0's.
class NqModDlEngine : public NqDlEngineBase
{
public:
    static constexpr float sweepWidthMs = 6.5f;

    NqModDlEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqModDlEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Rate knob 0..1 to 0.05 .. 20 Hz: (300^x - 1) / 299 x 19.95 + 0.05.
    static float rateForKnob (float x) noexcept;

    float getRateHz() const noexcept { return rateHz; }
    float getDepth() const noexcept { return depth; }
    const FxLfo& getLfo() const noexcept { return sweep.lfo; }

private:
    struct SweepLoop : PlainLoop
    {
        float delayFor (int channel, int sample, float smoothedDelay) const noexcept
        {
            return std::max (smoothedDelay + widthSamples * (1.0f + sweep->getChannel (channel)[sample]), shortest);
        }

        const SineSweep* sweep = nullptr;
        float widthSamples = 0.0f;
        float shortest = 1.0f; // 1 ms
    };

    void updateSweep (const ModDlParams& record, int numSamples) noexcept;
    double longestReadSamples() const noexcept override;

    SineSweep sweep;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> depthRamp{ 0.0f };
    SweepLoop loop;
    float rateHz = 1.0f;
    float depth = 0.25f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqModDlEngine)
};
