/*
 * Plays a drawn curve of points as a modulation signal. In a block the rate and knobs are read
 * first, then the phasor writes its phases straight into the unit's modulation channel and
 * renderShape() replaces them with curve levels in the same memory. Smoothing, the bipolar shift,
 * the level, a clip and the trigger gate follow in that order. The settings live in the shared
 * unit record, while the phasor, the smoother and the last phase belong to the engine.
 */
#include "engine/modulators/NqShaperEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/ModSourceId.h"
#include "engine/dsp/CurveFunctions.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/modulators/ModulatorRate.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int freeRateTable = 1; // 0.01 .. 10 Hz
    constexpr int smoothingTimeTable = 18;
    // Phases and segment ends are multiplied by the same factor, so a phase keeps its relative
    // place: 0.3 between 0.2 and 0.6 becomes 300 between 200 and 600.
    constexpr float positionScale = 1000.0f; // the curve's input span is never below 1

    float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }
} // namespace

NqShaperEngine::NqShaperEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
{
    // The instance indexes shaperUnits and is added to the first shaper channel, so it has to lie
    // in 0 to 3.
    jassert (instance >= 0 && instance < 4);
}

NqShaperEngine::~NqShaperEngine() = default;

ShaperUnitRecord& NqShaperEngine::record() const noexcept
{
    return modData.shaperUnits[static_cast<size_t> (instance)];
}

void NqShaperEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    updateSmoothingLengths();
    phasor.prepare (spec);
    smoother.prepare (spec);
    reset();
}

void NqShaperEngine::reset() noexcept
{
    phasor.reset();
    smoother.reset();
    snapRamps();
}

void NqShaperEngine::publishDisplayState() noexcept
{
    // The phase at the end of the last powered block, not the level that was output.
    record().displayPosition = position;
}

void NqShaperEngine::updateRate (int numSamples) noexcept
{
    const auto& r = record();
    const auto tempo = ModulatorRate::tempoOf (gateData.tempo.get());
    const ModulatorRate::Settings settings{ r.tempoSync, r.syncKind, r.syncDivision.value, &r.freeRate };
    auto rate = 0.0f;

    if (settings.sync)
    {
        rate = ModulatorRate::modulatedHz (*curveTables, *modSlotTables, modulationBlock, settings, tempo, numSamples);
    }
    else
    {
        // The shaper's own free-rate curve, slower at the top than the LFO's.
        const auto m = evaluateModulationSlot (*modSlotTables, modulationBlock, r.freeRate, numSamples,
                                               ModulationReadIndex::modulator, 2, 0);
        // Only 0.8 of the modulation reaches the knob: a knob at 0.3 with a modulation of 0.5
        // gives 0.7, which is limited before the table lookup.
        const auto t = ModulatorKnob::limit (r.freeRate.value + 0.8f * m, ModulatorKnob::lowest, ModulatorKnob::highest);
        rate = juce::jlimit (ModulatorRate::minFreeHz, ModulatorRate::maxHz, curveTables->get (freeRateTable) (t));
    }

    ModulatorRate::applyTo (phasor, settings, tempo, rate);
}

void NqShaperEngine::updateParameters (int numSamples) noexcept
{
    const auto& r = record();
    const auto read = [&] (const FxModSlot& slot)
    {
        const auto m = evaluateModulationSlot (*modSlotTables, modulationBlock, slot, numSamples,
                                               ModulationReadIndex::modulator, 2, 0);
        return ModulatorKnob::limit (slot.value + m, ModulatorKnob::lowest, ModulatorKnob::highest);
    };

    const auto smooth = read (r.smooth);
    // At or below 0.00001 the time is set to 0 outright, without a table lookup.
    smoother.setTime (smooth > 1.0e-5f ? curveTables->get (smoothingTimeTable) (smooth) : 0.0f);

    const auto level = read (r.level);

    // An unchanged level leaves a ramp that is already running alone.
    if (level != levelRamp.getTargetValue())
        levelRamp.setTargetValue (level);
}

void NqShaperEngine::syncToPosition (float ppqPosition, bool force) noexcept
{
    const auto& r = record();

    if (force || resyncPending)
    {
        const auto tempo = ModulatorRate::tempoOf (gateData.tempo.get());
        const ModulatorRate::Settings settings{ r.tempoSync, r.syncKind, r.syncDivision.value, &r.freeRate };
        const auto rate = settings.sync ? ModulatorRate::unmodulatedHz (*curveTables, settings, tempo)
                                        : curveTables->get (freeRateTable) (ModulatorKnob::limit (r.freeRate.value, 0.0f, 1.0f));
        // The increment is in cycles per sample: 2 Hz times a reciprocal of 1/48000 is about
        // 0.0000417.
        phasor.increment.setTargetValue (std::abs (rate) * phasor.reciprocalSampleRate);
    }

    // A position that is not finite leaves the phase where it is, though the pending resync still
    // counts as done.
    if (std::isfinite (ppqPosition))
    {
        // Increment times samples per beat is cycles per beat, so at 0.25 cycles per beat position
        // 6 is 1.5 cycles in, a phase of 0.5.
        if (r.tempoSync)
            phasor.phase = PhaseMath::wrapUnit (std::abs (ppqPosition) * phasor.workingIncrement * phasor.samplesPerBeat);
        else if ((force || resyncPending) && ppqPosition >= 0.0f)
            // A free shaper in a fresh instance starts a little ahead, as the LFO does.
            phasor.phase = PhaseMath::wrapUnit ((std::abs (ppqPosition) + 0.05f) * phasor.increment.getTargetValue()
                                                * phasor.samplesPerBeat);
    }

    // Cleared last because the rate and the phase steps above both test it; left set, it would
    // make process() call this again in the next block.
    resyncPending = false;
}

float NqShaperEngine::shapeCurvature (float v) noexcept
{
    // The magnitude is bent and the sign put back, so the result is odd around 0: 0.5 stays 0.5,
    // while -0.25 becomes -0.15625.
    const auto a = std::abs (v);
    const auto k = 3.0f * a * a - 2.0f * a * a * a;
    return v < 0.0f ? -k : k;
}

NqShaperEngine::Segment NqShaperEngine::findSegment (const ShaperPointList& points, int count, float x) noexcept
{
    // The search runs from the end, so of several points at one position the last wins and a
    // vertical jump takes its upper side in list order. Points must be in ascending position and
    // count at least 1. With points at 0.2 and 0.5, phase 0.3 lies in 0.2 to 0.5 and phase 0.7 in
    // 0.5 to 1.
    auto current = count - 1;

    while (current >= 0 && points[current].position > x)
        --current;

    Segment s;

    if (current < 0)
    {
        // Before the first point: from (0, level 0, curvature 0) to the first point.
        s.x2 = points[0].position;
        s.y2 = points[0].level;
        return s;
    }

    const auto& from = points[current];
    s.x1 = from.position;
    s.y1 = from.level;
    s.bend = shapeCurvature (from.curvature);

    if (current + 1 < count)
    {
        s.x2 = points[current + 1].position;
        s.y2 = points[current + 1].level;
    }
    else
    {
        s.x2 = 1.0f;
        s.y2 = points[0].level;
    }

    return s;
}

void NqShaperEngine::renderShape (const ShaperPointList& points, float* samples, int numSamples) noexcept
{
    // The stored size is clamped so that the indexing stays within maxPoints.
    const auto count = std::clamp (points.size, 0, ShaperPointList::maxPoints);

    if (count < 2 || numSamples <= 0)
        return;

    auto segment = findSegment (points, count, samples[0]);
    auto previous = 0.0f;

    for (int i = 0; i < numSamples; ++i)
    {
        const auto x = samples[i];

        // Searched again only when the phase leaves the segment or wraps.
        if (x > segment.x2 || previous > x)
            segment = findSegment (points, count, x);

        previous = x;

        // The last segment ends at 1, so for a phase above 1 the end moves up to the phase and the
        // input never lies beyond it.
        const auto y = bipolarCurve (x * positionScale, segment.x1 * positionScale, segment.y1,
                                     std::max (segment.x2, x) * positionScale, segment.y2, segment.bend);
        samples[i] = juce::jlimit (0.0f, 1.0f, finiteOr (y, 0.0f));
    }
}

void NqShaperEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto channelIndex = static_cast<size_t> (ModSourceId::shaperFirst + instance);
    const auto n = static_cast<int> (std::min (context.getOutputBlock().getNumSamples(), modulationBlock.getNumSamples()));

    if (n <= 0 || channelIndex >= modulationBlock.getNumChannels())
        return;

    auto channel = modulationBlock.getSingleChannelBlock (channelIndex).getSubBlock (0, static_cast<size_t> (n));
    auto& r = record();

    // While the power is off the phasor does not advance, so a free shaper goes on from the phase
    // where it stopped.
    if (! r.power)
    {
        channel.clear();
        return;
    }

    const auto track = r.ctrlSeqTrack.get();
    const auto gated = gateData.seqOn && track > 0;

    // Both calls read modulationBlock, so they come before the phasor overwrites this unit's own
    // channel in it.
    updateRate (n);
    updateParameters (n);

    // Following the host assumes a constant rate since position 0, so a synced unit whose rate is
    // modulated runs on its own phasor instead.
    if ((r.tempoSync && ! r.freeRate.enabled && gateData.hostPlaying) || resyncPending)
        syncToPosition (static_cast<float> (gateData.hostPosition.get()), false);

    phasor.process (channel, n);
    auto* samples = channel.getChannelPointer (0);
    // Taken now because renderShape() overwrites the phases in place.
    position = samples[n - 1];

    // A shape handed over by the editor takes effect here; the list taken
    // stays untouched by the editor until the next take.
    r.takeNewPoints();
    renderShape (r.activePoints(), samples, n);

    if (smoother.isActive())
        smoother.process (channel, n);

    // Shifted before the level is applied, so the level scales around 0: 0.8 becomes 0.3 and, at
    // level 0.5, 0.15.
    if (r.bipolar)
        juce::FloatVectorOperations::add (samples, -0.5f, n);

    if (levelRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            samples[i] *= levelRamp.getNextValue();
    }
    else if (levelRamp.getTargetValue() != 1.0f)
    {
        juce::FloatVectorOperations::multiply (samples, levelRamp.getTargetValue(), n);
    }

    if (r.bipolar)
        juce::FloatVectorOperations::clip (samples, samples, -0.5f, 0.5f, n);
    else
        juce::FloatVectorOperations::clip (samples, samples, 0.0f, 1.0f, n);

    applyTriggerGate (channel, gated, track, n);
}
