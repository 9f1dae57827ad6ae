/*
 * Combines up to three modulation channels into one by a short chain of arithmetic. process()
 * writes the scaled first source into the unit's own channel, applies the second and third to it
 * in turn, clips the result, smooths it and applies level and gate, all in place. Since the
 * sources are channels of the same buffer, the result depends on what they hold at the moment this
 * unit runs.
 */
#include "engine/modulators/NqMathEngine.h"

#include "shared/ModSourceId.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <algorithm>
#include <cmath>

namespace
{
    // One stage of the chain; an unknown operation leaves y as it is.
    void combine (float* y, const float* source, float amount, int operation, int numSamples) noexcept
    {
        // With y = 0.5, a source of 0.8 and an amount of 0.5, adding gives 0.9, subtracting 0.1
        // and multiplying 0.2. When multiplying, an amount of 0 therefore silences the chain
        // rather than bypassing the stage.
        switch (operation)
        {
        case NqMathEngine::add:
            for (int i = 0; i < numSamples; ++i)
                y[i] += amount * source[i];
            break;
        case NqMathEngine::subtract:
            for (int i = 0; i < numSamples; ++i)
                y[i] -= amount * source[i];
            break;
        case NqMathEngine::multiply:
            for (int i = 0; i < numSamples; ++i)
                y[i] *= amount * source[i];
            break;
        default:
            break;
        }
    }

    // Clips to -1 .. +1. Huge amounts can cancel to NaN (inf - inf); that
    // reads as 0 rather than spreading into every knob the unit modulates.
    void clipToUnit (float* y, int numSamples) noexcept
    {
        for (int i = 0; i < numSamples; ++i)
            y[i] = std::isnan (y[i]) ? 0.0f : juce::jlimit (-1.0f, 1.0f, y[i]);
    }
} // namespace

NqMathEngine::NqMathEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
{
    jassert (instance >= 0 && instance < 4);
}

NqMathEngine::~NqMathEngine() = default;

void NqMathEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    smoother.prepare (spec);
    // NaN equals nothing, so the next updateSmoothing() sets the time again for the new sample
    // rate even if the knob has not moved.
    smoothingFor = std::numeric_limits<float>::quiet_NaN();
    updateSmoothingLengths();
    reset();
}

void NqMathEngine::reset() noexcept
{
    smoother.reset();
    snapRamps();
}

const float* NqMathEngine::sourceChannel (int row) const noexcept
{
    // Two checks guard the pointer: the row has to be in the list, and the channel it maps to has
    // to exist in the current buffer. process() treats a null result as no source.
    if (row > lastSourceRow)
        return nullptr;

    const auto channel = ModSourceRow::toSourceId (row);

    if (channel < 0 || static_cast<size_t> (channel) >= modulationBlock.getNumChannels())
        return nullptr;

    return modulationBlock.getChannelPointer (static_cast<size_t> (channel));
}

void NqMathEngine::updateSmoothing (float smoothValue) noexcept
{
    // The table lookup below is skipped while the knob rests.
    if (smoothValue == smoothingFor)
        return;

    smoothingFor = smoothValue;

    // Values at the very bottom of the knob mean "no smoothing".
    if (! (smoothValue >= 1.0e-7f) || std::min (smoothValue, 0.9999999f) <= 1.0e-5f)
    {
        smoother.setTime (0.0f);
        return;
    }

    // The cap keeps a knob at 1 or above just below the top of the curve.
    smoother.setTime ((*curveTables)[18].processSample (std::min (smoothValue, 0.9999999f)));
}

void NqMathEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto channel = static_cast<size_t> (ModSourceId::mathFirst + instance);

    if (modulationBlock.getNumChannels() <= channel)
        return;

    const auto numSamples =
        static_cast<int> (std::min (context.getOutputBlock().getNumSamples(), modulationBlock.getNumSamples()));

    if (numSamples <= 0)
        return;

    auto* y = modulationBlock.getChannelPointer (channel);
    const auto& record = modData.mathUnits[static_cast<size_t> (instance)];

    // Returning here leaves the smoother's state as it was, so it continues from there when power
    // comes back.
    if (! record.power)
    {
        juce::FloatVectorOperations::clear (y, numSamples);
        return;
    }

    const int track = record.ctrlSeqTrack;
    const bool gate = gateData.seqOn && track > 0;

    // The sources are read, never written: another reader of the same channel
    // still sees it unchanged.
    if (const auto* a = sourceChannel (record.sourceA))
        juce::FloatVectorOperations::multiply (y, a, record.amountA, numSamples);
    else
        juce::FloatVectorOperations::clear (y, numSamples);

    // A missing source skips its stage. Without a first source the chain starts from 0, so adding
    // B still works while multiplying by it stays 0.
    if (const auto* b = sourceChannel (record.sourceB))
        combine (y, b, record.amountB, record.operationB, numSamples);

    // Strictly left to right, without precedence: 0.5 plus 0.25, then times 0.5, gives 0.375 when
    // all amounts are 1.
    if (const auto* c = sourceChannel (record.sourceC))
        combine (y, c, record.amountC, record.operationC, numSamples);

    // Clipped once, after the whole chain, so a sum may pass 1 on the way: 0.8 + 0.7 - 0.6 still
    // gives 0.9. It has to precede the smoother, whose state would otherwise carry a NaN into
    // later samples.
    clipToUnit (y, numSamples);

    auto block = modulationBlock.getSingleChannelBlock (channel).getSubBlock (0, static_cast<size_t> (numSamples));
    updateSmoothing (record.smooth.value);

    if (smoother.isActive())
        smoother.process (block, numSamples);

    const float level = record.level.value;

    // The level only turns down; a stored value of 1 or more leaves the samples as they are.
    if (level < 1.0f)
        juce::FloatVectorOperations::multiply (y, level, numSamples);

    applyTriggerGate (block, gate, track, numSamples);
}
