/*
 * Turns one running phase into a point on a closed figure and writes its two coordinates to a pair
 * of modulation channels. For a powered unit, process sets the phase increment, bend and size from
 * the knobs and their modulation, may realign the phase to the host, then renders in place:
 * channel 0 first carries the phase and channel 1 the bend, and the point replaces both. The last
 * point is kept for the display before the output is halved and gated. prepare has to come before
 * process, as it sets up the phasor and the ramp lengths.
 */
#include "engine/modulators/NqTwodLfoEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/ModSourceId.h"
#include "shared/TempoSyncRate.h"
#include "engine/dsp/CurveFunctions.h"
#include "engine/effects/common/EngineMath.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <algorithm>
#include <cmath>

namespace
{
    // Limits just inside 0 and 1. A limited shape is thus above 0, so once reset has put the bend
    // at 0, the next updateParameters finds a new target and the fade starts.
    constexpr float knobMin = 1.0e-7f;
    constexpr float knobMax = 0.9999999f;

    // The division index a knob value names, truncated; NaN reads 0.
    int truncatedDivision (float value) noexcept
    {
        // Negated so that NaN, which fails both comparisons, is caught as well. The bounds also
        // keep the cast within the range of int, outside which it is undefined.
        if (! (value > -1.0e6f && value < 1.0e6f))
            return 0;
        return static_cast<int> (value);
    }

    float fractionOf (float v) noexcept { return v - std::floor (v); }
} // namespace

NqTwodLfoEngine::NqTwodLfoEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
{
    jassert (instance >= 0 && instance < 4);
}

NqTwodLfoEngine::~NqTwodLfoEngine() = default;

TwodLfoUnitRecord& NqTwodLfoEngine::record() const noexcept
{
    return modData.twodLfoUnits[static_cast<size_t> (instance)];
}

float NqTwodLfoEngine::bendRange (int figure) noexcept
{
    switch (figure)
    {
    case 0:
        return 3.14f; // the figure-eight bends by 3.14 exactly, a hair short of pi
    case 3:
        return juce::MathConstants<float>::twoPi;
    case 5:
        return juce::MathConstants<float>::halfPi;
    // Figures 1, 2 and 4 end up here, as does a number outside the list.
    default:
        return juce::MathConstants<float>::pi;
    }
}

void NqTwodLfoEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    updateSmoothingLengths();
    phasor.prepare (spec);

    shapeRamp.reset (rampStepCount (levelRampSamplesAt8k / std::max (spec.sampleRate, 8000.0), spec.sampleRate));
    shapeRamp.setCurrentAndTargetValue (shapeRamp.getTargetValue());
    reset();
}

void NqTwodLfoEngine::reset() noexcept
{
    snapRamps();
    phasor.reset(); // increment snapped to its target, phase 0, not finished

    // The bend fades in again from an unbent figure.
    shapeRamp.setCurrentAndTargetValue (0.0f);
}

void NqTwodLfoEngine::publishDisplayState() noexcept
{
    auto& r = record();
    r.displayX = displayX;
    r.displayY = displayY;
}

void NqTwodLfoEngine::updateRate (int numSamples) noexcept
{
    auto& r = record();
    const bool synced = r.tempoSync;
    phasor.sync = synced;

    const auto tempo = std::max (static_cast<float> (gateData.tempo), TempoSyncRate::minimumTempo);
    phasor.setTempo (tempo);

    float rate = 0.0f;

    if (synced)
    {
        // The synced knob's modulation moves its rate in steps of the
        // 1/32-note rate per unit of modulation.
        const auto k = tempo / 7.5f;
        const auto m = evaluateModulationSlot (*modSlotTables, modulationBlock, r.syncDivision, numSamples,
                                               ModulationReadIndex::modulator, 2, 1);
        const auto division = juce::jlimit (0, 13, truncatedDivision (r.syncDivision.value));
        // One unit of modulation is worth k Hz: at 120 BPM k is 16, so m = 0.1 adds 1.6 Hz to the
        // division's own rate.
        rate = getSyncedRateHz (division, std::max (static_cast<int> (r.syncKind), 0), tempo) + m * k;
        rate = rate < 0.001f ? 0.001f : std::min (rate, 20.0f);
    }
    else
    {
        const auto m = evaluateModulationSlot (*modSlotTables, modulationBlock, r.freeRate, numSamples,
                                               ModulationReadIndex::modulator, 2, 0);
        // Modulation moves the knob position, not the rate in Hz: knob 0.3 with m = 0.5 reads the
        // rate curve at 0.7.
        const auto t = juce::jlimit (knobMin, knobMax, r.freeRate.value + 0.8f * m);
        rate = juce::jlimit (0.01f, 20.0f, (*curveTables)[0].processSample (t));
    }

    // Cycles per sample: 2 Hz at 48 kHz gives 1/24000.
    const auto target = std::abs (rate) * phasor.reciprocalSampleRate;

    if (target != phasor.increment.getTargetValue())
        phasor.increment.setTargetValue (target);
}

void NqTwodLfoEngine::updateParameters (int numSamples) noexcept
{
    auto& r = record();

    const auto shapeModulation = evaluateModulationSlot (*modSlotTables, modulationBlock, r.shape, numSamples,
                                                         ModulationReadIndex::modulator, 1, 0);
    const auto shape = juce::jlimit (knobMin, knobMax, r.shape.value + shapeModulation);

    if (shape != shapeRamp.getTargetValue())
        shapeRamp.setTargetValue (shape);

    const auto sizeModulation = evaluateModulationSlot (*modSlotTables, modulationBlock, r.size, numSamples,
                                                        ModulationReadIndex::modulator, 1, 0);
    size = juce::jlimit (knobMin, knobMax, r.size.value + sizeModulation);
}

// The synced rate uses the tempo the phasor holds, so within a block updateRate has to set it
// first.
float NqTwodLfoEngine::unmodulatedRate() const noexcept
{
    const auto& r = record();

    if (r.tempoSync)
        return getSyncedRateHz (truncatedDivision (r.syncDivision.value), std::max (static_cast<int> (r.syncKind), 0),
                                phasor.tempo);

    return (*curveTables)[0].processSample (r.freeRate.value);
}

void NqTwodLfoEngine::syncToPosition (float ppqPosition, bool force) noexcept
{
    const bool placeOnce = force || resyncPending;

    // Retargeted before the phase is placed, because the free branch below multiplies by this
    // target.
    if (placeOnce)
        phasor.increment.setTargetValue (std::abs (unmodulatedRate()) * phasor.reciprocalSampleRate);

    // Increment times samples per beat is cycles per beat. With 1/48000 and 24000 that is 0.5, so
    // position 3 gives 1.5 cycles and phase 0.5. A free unit at a negative position keeps its
    // phase.
    if (record().tempoSync)
        phasor.phase = fractionOf (std::abs (ppqPosition) * phasor.workingIncrement * phasor.samplesPerBeat);
    else if (placeOnce && ppqPosition >= 0.0f)
        phasor.phase = fractionOf ((std::abs (ppqPosition) + 0.05f) * phasor.increment.getTargetValue()
                                   * phasor.samplesPerBeat);

    resyncPending = false;
}

void NqTwodLfoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto firstChannel = static_cast<size_t> (ModSourceId::twodLfoFirst + 2 * instance);

    if (modulationBlock.getNumChannels() < firstChannel + 2)
        return;

    const auto n = std::min (context.getOutputBlock().getNumSamples(), modulationBlock.getNumSamples());
    const auto numSamples = static_cast<int> (n);

    if (numSamples <= 0)
        return;

    auto block = modulationBlock.getSubsetChannelBlock (firstChannel, 2).getSubBlock (0, n);
    auto& r = record();

    if (! r.power)
    {
        // A unit that is off outputs silence and returns before the phasor and the bend ramp
        // advance, so both resume from where they stopped.
        block.clear();
        return;
    }

    const int track = r.ctrlSeqTrack;
    const bool gate = gateData.seqOn && track > 0;

    // The rate comes first because syncToPosition needs the phasor's tempo and increment. Both
    // updates also run before this unit's channels are overwritten, so a slot reading those
    // channels sees their earlier content.
    updateRate (numSamples);
    updateParameters (numSamples);

    // A synced rate that no modulation moves follows the host's position.
    if ((r.tempoSync && ! r.syncDivision.enabled && gateData.hostPlaying) || resyncPending)
        syncToPosition (static_cast<float> (gateData.hostPosition), false);

    auto* x = block.getChannelPointer (0);
    auto* y = block.getChannelPointer (1);
    phasor.process (block.getSingleChannelBlock (0), numSamples);

    const int figure = r.figure;

    if (figure >= 0 && figure < numFigures)
    {
        const auto range = bendRange (figure);

        // Each getNextValue moves the ramp on by one sample, so the bend must be drawn exactly
        // once per sample; a settled ramp can be filled in one go.
        if (shapeRamp.isSmoothing())
            for (int i = 0; i < numSamples; ++i)
                y[i] = range * shapeRamp.getNextValue();
        else
            juce::FloatVectorOperations::fill (y, range * shapeRamp.getTargetValue(), numSamples);

        renderTwodLfoShape (figure, x, y, x, numSamples);
    }

    if (size != 1.0f)
        block.multiplyBy (size);

    // Taken ahead of the halving and the trigger gate, so the display shows the point at full
    // scale even while the gate shapes the output.
    displayX = x[numSamples - 1];
    displayY = y[numSamples - 1];

    block.multiplyBy (0.5f);
    applyTriggerGate (block, gate, track, numSamples);
}
