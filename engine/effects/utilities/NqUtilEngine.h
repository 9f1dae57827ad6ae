// Rack engine of the stereo utility: width, balance pan and gain.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/utilities/NqStereoWidth.h"

class NqUtilEngine : public NqFxEngineBase
{
public:
    NqUtilEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqUtilEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    const NqStereoWidth& getWidth() const noexcept { return width; }
    float getGainTarget() const noexcept { return gain.getTargetValue(); }

private:
    // Pan -1 .. 1 to the balanced rule's channel gains, as juce::dsp::Panner
    // sets them: 2 min(0.5, 1 - p) left and 2 min(0.5, p) right of p = (pan + 1) / 2.
    void setPan (float pan) noexcept;

    // Width, pan and gain in one pass over a stereo block: each sample gets
    // the width's mid/side mix, times its channel's pan gain, times the gain,
    // the same products in the same order as the three stages one after the
    // other (juce::dsp::Panner and Gain after the width).
    void processStereo (const juce::dsp::AudioBlock<float>& block) noexcept;

    NqStereoWidth width;
    // Ramped as juce::dsp::Panner and juce::dsp::Gain ramp them.
    juce::SmoothedValue<float> leftVolume{ 1.0f }, rightVolume{ 1.0f }, gain{ 0.0f };
    KnobMappingCache<1> gainOfDecibels;

    static constexpr double panRampSeconds = 0.05;
    static constexpr double gainRampSeconds = 0.03;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqUtilEngine)
};
