/*
 * Turns two knob positions into two gliding, bipolar modulation channels. For a powered pad,
 * process reads both knobs with their modulation, sends each ramp towards its new position, writes
 * the ramps to the channel pair, then halves and gates the result. The ramps work in -1 .. +1 and
 * hold the state between blocks; the display reads them too, so it follows the glide and not the
 * raw knob.
 */
#include "engine/modulators/NqXyEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/ModSourceId.h"
#include "engine/effects/common/EngineMath.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <algorithm>

NqXyEngine::NqXyEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                        GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
{
    jassert (instance >= 0 && instance < 4);
}

NqXyEngine::~NqXyEngine() = default;

int NqXyEngine::glideLength (double sampleRate) noexcept
{
    // The time is fixed by the rate, so the sample count stays at 512 from 8 kHz up. At 4 kHz the
    // time stops at 512 / 8000 = 64 ms, which is 256 samples.
    return rampStepCount (levelRampSamplesAt8k / std::max (sampleRate, 8000.0), sampleRate);
}

void NqXyEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);

    for (auto* ramp : { &xRamp, &yRamp })
    {
        ramp->reset (glideLength (spec.sampleRate));
        ramp->setCurrentAndTargetValue (0.5f);
    }

    updateSmoothingLengths();
    reset();
}

void NqXyEngine::reset() noexcept
{
    // Jumping to the target ends a glide in progress without losing the position it was heading
    // for.
    xRamp.setCurrentAndTargetValue (xRamp.getTargetValue());
    yRamp.setCurrentAndTargetValue (yRamp.getTargetValue());
    snapRamps();
}

void NqXyEngine::publishDisplayState() noexcept
{
    auto& record = modData.xyUnits[static_cast<size_t> (instance)];
    // Undoes the bipolar mapping of updateAxis: a ramp value of 0.5 shows as 0.75.
    record.displayX = xRamp.getCurrentValue() * 0.5f + 0.5f;
    record.displayY = yRamp.getCurrentValue() * 0.5f + 0.5f;
}

void NqXyEngine::updateAxis (const FxModSlot& knob, Ramp& ramp, int numSamples) noexcept
{
    const auto modulation = evaluateModulationSlot (*modSlotTables, modulationBlock, knob, numSamples,
                                                    ModulationReadIndex::modulator, 2, 0);
    // Limited after the modulation is added, so the sum cannot leave the pad. Knob 0.75 with
    // modulation 0.1 gives 0.85, ramp target 0.7 and, once process has halved it, output 0.35.
    const auto position = juce::jlimit (1.0e-7f, 0.9999999f, knob.value + modulation) * 2.0f - 1.0f;

    if (position != ramp.getTargetValue())
        ramp.setTargetValue (position);
}

void NqXyEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = modData.xyUnits[static_cast<size_t> (instance)];
    updateAxis (record.x, xRamp, numSamples);
    updateAxis (record.y, yRamp, numSamples);
}

void NqXyEngine::renderAxis (Ramp& ramp, float* samples, int numSamples) noexcept
{
    if (! ramp.isSmoothing())
    {
        juce::FloatVectorOperations::fill (samples, ramp.getTargetValue(), numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        samples[i] = ramp.getNextValue();
}

void NqXyEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto firstChannel = static_cast<size_t> (ModSourceId::xyFirst + 2 * instance);

    // Before the processor hands over its buffer there is nothing to write.
    if (modulationBlock.getNumChannels() < firstChannel + 2)
        return;

    const auto n = std::min (context.getOutputBlock().getNumSamples(), modulationBlock.getNumSamples());
    const auto numSamples = static_cast<int> (n);

    if (numSamples <= 0)
        return;

    auto block = modulationBlock.getSubsetChannelBlock (firstChannel, 2).getSubBlock (0, n);
    const auto& record = modData.xyUnits[static_cast<size_t> (instance)];

    if (! record.power)
    {
        // The ramps stand still while the pad is off, and an unfinished glide goes on when it is
        // switched back on.
        block.clear();
        return;
    }

    const int track = record.ctrlSeqTrack;
    const bool gate = gateData.seqOn && track > 0;

    // Both axes are evaluated before either channel is written, so the new X cannot leak into the
    // modulation of Y.
    updateParameters (numSamples);
    renderAxis (xRamp, block.getChannelPointer (0), numSamples);
    renderAxis (yRamp, block.getChannelPointer (1), numSamples);
    block.multiplyBy (0.5f);

    applyTriggerGate (block, gate, track, numSamples);
}
