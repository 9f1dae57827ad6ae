// Rack engine of the stereo utility: width, balance pan and gain.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/utilities/NqStereoWidth.h"
#include "engine/filters/GainPanStage.h"

class NqUtilEngine : public NqFxEngineBase
{
public:
    NqUtilEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqUtilEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    const NqStereoWidth& getWidth() const noexcept { return width; }
    float getGainTarget() const noexcept { return gainPan.gain.getGainLinear(); }

private:
    GainPanStage gainPan;
    NqStereoWidth width;
    KnobMappingCache<1> gainOfDecibels;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqUtilEngine)
};
