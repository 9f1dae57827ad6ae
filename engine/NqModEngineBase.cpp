#include "engine/NqModEngineBase.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/TriggerGate.h"
#include "model/GateCtrlSeqData.h"

#include <algorithm>
#include <cmath>

NqModEngineBase::NqModEngineBase (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : typeId (typeIdToUse)
    , instance (instanceToUse)
    , modData (modDataToUse)
    , gateData (gateDataToUse)
{
}

NqModEngineBase::~NqModEngineBase() = default;

void NqModEngineBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    gateRamp.reset (rampStepCount (gateRampSeconds, spec.sampleRate));
    gateRamp.setCurrentAndTargetValue (1.0f);
}

void NqModEngineBase::process (const juce::dsp::ProcessContextReplacing<float>&) noexcept {}

int NqModEngineBase::updateSmoothingLengths() noexcept
{
    // 512 samples at every rate from 8 kHz up, proportionally fewer below.
    const auto levelSeconds = levelRampSamplesAt8k / std::max (spec.sampleRate, 8000.0);
    levelRamp.reset (rampStepCount (levelSeconds, spec.sampleRate));
    levelRamp.setCurrentAndTargetValue (0.0f);

    const auto gateSteps = rampStepCount (gateRampSeconds, spec.sampleRate);
    gateRamp.reset (gateSteps);
    gateRamp.setCurrentAndTargetValue (0.0f);
    return gateSteps;
}

void NqModEngineBase::snapRamps() noexcept
{
    levelRamp.setCurrentAndTargetValue (levelRamp.getTargetValue());
    gateRamp.setCurrentAndTargetValue (gateRamp.getTargetValue());
}

void NqModEngineBase::syncToPosition (float, bool) noexcept {}

void NqModEngineBase::applyTriggerGate (juce::dsp::AudioBlock<float> block, bool enabled, int track,
                                        int numSamples) noexcept
{
    CtrlSeqTrackState state;

    if (! enabled || ! TriggerGate::readTrack (gateData, track, state))
    {
        // The output passes at full level; the gate rests there so that it
        // fades from the level heard when it starts acting again.
        gateRamp.setCurrentAndTargetValue (1.0f);
        return;
    }

    const auto n = std::min (static_cast<size_t> (std::max (numSamples, 0)), block.getNumSamples());

    if (n == 0)
        return;

    gateRamp.setTargetValue (state.gateOn ? 1.0f : 0.0f);
    const auto start = static_cast<size_t> (TriggerGate::startSample (state.position, static_cast<int> (n)));

    // Up to the change position the output keeps the gate it had, so a
    // gated-off modulator does not leak the first samples of the block in
    // which its track switches on.
    if (start > 0)
        block.getSubBlock (0, start).multiplyBy (gateRamp.getCurrentValue());

    auto rest = block.getSubBlock (start, n - start);

    if (! gateRamp.isSmoothing())
    {
        rest.multiplyBy (gateRamp.getTargetValue());
        return;
    }

    for (size_t i = 0; i < rest.getNumSamples(); ++i)
    {
        const auto gain = gateRamp.getNextValue();

        for (size_t c = 0; c < rest.getNumChannels(); ++c)
            rest.getChannelPointer (c)[i] *= gain;
    }
}
