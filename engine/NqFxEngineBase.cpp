/*
 * Wraps an engine's own work in a gate and supplies its power switch and knob reading. The first
 * gate half saves the incoming block in gateDryBlock, fades copy and block against each other and
 * notes the length in gatedSamples; the engine then works on the block in place, and the second
 * half mixes the copy back in. Both halves must therefore see the same block, with that scratch
 * memory untouched in between. The two ramps carry the gate's state from one block to the next.
 */
#include "engine/NqFxEngineBase.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/TriggerGate.h"
#include "model/GateCtrlSeqData.h"

#include <algorithm>

NqFxEngineBase::NqFxEngineBase (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : typeId (typeIdToUse)
    , dataHandler (&fxDataToUse)
    , modData (&modDataToUse)
    , gateData (&gateDataToUse)
{
    baseMixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    baseMixer.update();
    baseMixer.setRampLength (0.01);
    baseMixer.reset();
}

NqFxEngineBase::~NqFxEngineBase() = default;

void NqFxEngineBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
}

void NqFxEngineBase::process (const juce::dsp::ProcessContextReplacing<float>&) noexcept {}

void NqFxEngineBase::reset() noexcept
{
    // Only a fade in progress is cut short, the gate's direction stays: a ramp at 0.4 on its way
    // to 1 lands on 1.
    gateBypassRamp.setCurrentAndTargetValue (gateBypassRamp.getTargetValue());
    gateInputRamp.setCurrentAndTargetValue (gateInputRamp.getTargetValue());
}

void NqFxEngineBase::updateSmoothingLengths() noexcept
{
    // Needs the sample rate, so spec must be stored first. At 44100 Hz, 352.8 is cut to 352 steps.
    const auto steps = rampStepCount (TriggerGate::rampSeconds, spec.sampleRate);
    gateBypassRamp.reset (steps);
    gateInputRamp.reset (steps);
}

void NqFxEngineBase::setModulationBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    modulationBlock = block;
}

void NqFxEngineBase::setScratchBlock (const juce::dsp::AudioBlock<float>&) noexcept {}

void NqFxEngineBase::setWorkBlocks (const juce::dsp::AudioBlock<float>& aux,
                                    const juce::dsp::AudioBlock<float>& gateDry,
                                    const juce::dsp::AudioBlock<float>& baseMixerDry) noexcept
{
    // An AudioBlock is a view, so these assignments copy no samples and the memory behind them
    // must outlive its use here.
    auxBlock = aux;
    gateDryBlock = gateDry;
    baseMixer.setDryStore (baseMixerDry);
}

//==============================================================================
bool NqFxEngineBase::beginTriggerGate (const juce::dsp::AudioBlock<float>& block, int track) noexcept
{
    CtrlSeqTrackState state;

    if (! TriggerGate::readTrack (*gateData, track, state))
    {
        leaveGateOpen();
        return false;
    }

    return beginGate (block, state.gateOn, state.position);
}

bool NqFxEngineBase::beginPowerGate (const juce::dsp::AudioBlock<float>& block, int track, bool powerOn) noexcept
{
    // The track isn't consulted here, so a powered-off unit is bypassed even while the sequencer
    // is stopped.
    if (! powerOn)
        return beginGate (block, false, 0);

    return beginTriggerGate (block, track);
}

bool NqFxEngineBase::beginGate (const juce::dsp::AudioBlock<float>& block, bool gateOn, int position) noexcept
{
    const auto n = block.getNumSamples();

    // The dry copy lives in the handler's scratch block; a block it cannot
    // hold (no scratch handed over, or larger than prepared) is left ungated
    // rather than copied past the scratch block's end.
    if (n == 0 || gateDryBlock.getNumSamples() < n || gateDryBlock.getNumChannels() < block.getNumChannels())
    {
        // An empty block is an ordinary case; a scratch block that is too small trips the
        // assertion in debug builds.
        jassert (n == 0);
        leaveGateOpen();
        return false;
    }

    auto dryCopy = gateDryBlock.getSubBlock (0, n).getSubsetChannelBlock (0, block.getNumChannels());
    // Must come before the crossfade, which changes the block itself; the copy needs the unfaded
    // input.
    dryCopy.copyFrom (block);

    TriggerGate::setTargets (gateBypassRamp, gateInputRamp, gateOn);
    TriggerGate::applyCrossfade (dryCopy, block, gateBypassRamp, gateInputRamp,
                                 TriggerGate::startSample (position, static_cast<int> (n)), static_cast<int> (n));
    gatedSamples = n;
    return true;
}

void NqFxEngineBase::leaveGateOpen() noexcept
{
    // Ungated, the unit is heard in full; keeping the ramps there lets the
    // next gated block crossfade from what was heard instead of jumping.
    gateBypassRamp.setCurrentAndTargetValue (0.0f);
    gateInputRamp.setCurrentAndTargetValue (1.0f);
    gatedSamples = 0;
}

void NqFxEngineBase::endTriggerGate (const juce::dsp::AudioBlock<float>& block) noexcept
{
    if (gatedSamples == 0)
        return;

    // Takes the smaller size of both sides, so a block shorter than the gated one is not written
    // past its end.
    const auto n = std::min (gatedSamples, block.getNumSamples());
    const auto channels = std::min (block.getNumChannels(), gateDryBlock.getNumChannels());

    block.getSubBlock (0, n)
        .getSubsetChannelBlock (0, channels)
        .add (gateDryBlock.getSubBlock (0, n).getSubsetChannelBlock (0, channels));
    // Keeps a repeated call from adding the dry signal twice.
    gatedSamples = 0;
}

bool NqFxEngineBase::takePowerSwitch (bool powerOn) noexcept
{
    if (! powerOn)
    {
        offFlag = true;
        return false;
    }

    // Powered blocks in the order on, off, off, on cause one reset, in the fourth. The call is
    // virtual, so the engine's own override runs.
    if (offFlag)
    {
        reset();
        offFlag = false;
    }

    return true;
}

float NqFxEngineBase::readModulatedKnob (const FxModSlot& slot, int numSamples, float low, float high,
                                         int curveType) const noexcept
{
    // Most knobs are not modulated; their blocks skip the evaluation call.
    const auto modulation = slot.enabled.get() ? evaluateModulationSlot (*fxCurveTables, modulationBlock, slot,
                                                                         numSamples, modulationReadIndex, 2, curveType)
                                               : 0.0f;
    const auto value = slot.value.get() + modulation;

    // Written as a negation because every comparison with NaN is false: value < low would let a
    // NaN through, and std::min would then return it. With limits 0 and 1, 0.8 plus 0.5 passes
    // this test and is cut to 1 below.
    if (! (value >= low))
        return low;

    return std::min (value, high);
}
