#include "engine/CtrlSeq_Engine.h"

#include "shared/TempoSyncRate.h"
#include "model/GateCtrlSeqData.h"

#include <cmath>

namespace
{
    constexpr int freeRateTable = 2;

    // The free-rate table gives the rate of one step; the cycle has 16 of them.
    constexpr float stepsToCycle = 1.0f / (float) CtrlSeq_Engine::stepsPerCycle;

    int stepOf (float cyclePhase) noexcept
    {
        // Written so that a phase that is not a number reads step 0.
        const auto scaled = cyclePhase > 0.0f ? cyclePhase * (float) CtrlSeq_Engine::stepsPerCycle : 0.0f;
        return juce::jlimit (0, CtrlSeq_Engine::stepsPerCycle - 1, (int) std::min (scaled, 1.0e6f));
    }
} // namespace

CtrlSeq_Engine::CtrlSeq_Engine (GateCtrlSeqData& seqDataToUse, ModDataHandler& modDataToUse)
    : seqData (seqDataToUse)
    , modData (modDataToUse)
{
    stepProbabilities.fill (1.0f);
}

CtrlSeq_Engine::~CtrlSeq_Engine() = default;

void CtrlSeq_Engine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;

    phasor.prepare (spec);

    phaseBlock = juce::dsp::AudioBlock<float> (phaseStorage, 1, (size_t) spec.maximumBlockSize);
    reset();
}

void CtrlSeq_Engine::reset()
{
    patternPosition = -1;
    lastPhase = 0.0f;
    wrapCount = 0;
    phaseBlock.clear();
    phasor.reset();
    currentStep = -1;
    trackHeld.fill (false);
    offPublished = false;
}

void CtrlSeq_Engine::processBlock (int numSamples) noexcept
{
    if (! seqData.seqOn.get())
    {
        // Nothing moves while the sequencer is off: what its first block off
        // published stands until it comes back on.
        if (offPublished)
            return;

        // The step is decided afresh when the sequencer comes back on, so the
        // position is published again from its first block.
        trackRecords.fill (TrackRecord{});
        currentStep = -1;
        patternPosition = -1;
        seqData.patternPosition = -1;
        publishTrackRecords();
        offPublished = true;
        return;
    }

    offPublished = false;
    trackRecords.fill (TrackRecord{});

    seqData.loadSelectedPattern();
    updateRate();

    // The phase block holds the prepared maximum; a larger block would write
    // past it, so only what fits is stepped.
    jassert (numSamples <= (int) phaseBlock.getNumSamples());
    const auto n = juce::jmin (numSamples, (int) phaseBlock.getNumSamples());

    if (n <= 0)
    {
        holdTracks();
        publishTrackRecords();
        return;
    }

    phasor.process (phaseBlock, n);
    shuffle.setAmount (seqData.shuffle.get());
    shuffle.apply (phaseBlock, n);

    const auto* phases = phaseBlock.getChannelPointer (0);
    const auto endPhase = phases[n - 1];

    if (lastPhase > endPhase)
        ++wrapCount;

    lastPhase = endPhase;

    const auto endStep = stepOf (endPhase);

    if (endStep == currentStep)
    {
        holdTracks();
        publishTrackRecords();
        return;
    }

    int changeSample = 0;

    while (changeSample < n - 1 && stepOf (phases[changeSample]) == currentStep)
        ++changeSample;

    const auto cycleLength = juce::jlimit (1, maximumCycleLength, seqData.patternLength.get() + 1);

    currentStep = endStep;
    patternPosition = (int) (((juce::int64) stepsPerCycle * wrapCount + endStep) % cycleLength);
    seqData.patternPosition = patternPosition;

    const auto selected = seqData.selectedPattern.get();

    for (int k = 0; k < numTracks; ++k)
        stepProbabilities[(size_t) k] = seqData.getTrackProbability (selected, k);

    decideTracks (changeSample);
    publishTrackRecords();
}

void CtrlSeq_Engine::decideTracks (int changeSample) noexcept
{
    // The working pattern is written only by loadSelectedPattern on this
    // thread, so it is read in place: nothing can change it during the block.
    const auto& pattern = seqData.getWorkingPattern();

    for (size_t k = 0; k < (size_t) numTracks; ++k)
    {
        const TrackSegment* found = nullptr;

        for (const auto& segment : pattern.tracks[k])
        {
            if (segment.first <= patternPosition && patternPosition < segment.end)
            {
                found = &segment;
                break;
            }
        }

        if (found == nullptr)
        {
            trackHeld[k] = false;
            continue;
        }

        seqData.segmentLengths[k] = found->end - found->first;

        if (found->first != patternPosition)
        {
            trackRecords[k] = { -1, trackHeld[k] };
            continue;
        }

        // Each segment rolls once, at its first position, and keeps the result.
        const auto probability = stepProbabilities[k];
        const auto on = probability >= 1.0f || random.nextFloat() < probability;

        trackHeld[k] = on;
        trackRecords[k] = { on ? changeSample : -1, on };
    }
}

void CtrlSeq_Engine::holdTracks() noexcept
{
    for (size_t k = 0; k < (size_t) numTracks; ++k)
        if (trackHeld[k])
            trackRecords[k] = { -1, true };
}

void CtrlSeq_Engine::publishTrackRecords() noexcept
{
    for (size_t k = 0; k < (size_t) numTracks; ++k)
    {
        seqData.trackRecords[k].changeSample = trackRecords[k].changeSample;
        seqData.trackRecords[k].state = trackRecords[k].state;
    }
}

void CtrlSeq_Engine::updateRate() noexcept
{
    phasor.sync = seqData.syncOn.get();
    phasor.setTempo (seqData.tempo.get()); // at least 10 bpm

    float rate = 0.0f;

    if (phasor.sync)
    {
        // While the host plays, the cycle is placed from its position at every
        // block, so the steps stay on the host's grid after any jump.
        if (seqData.hostPlaying.get())
        {
            const auto position = std::abs (seqData.hostPosition.get());
            const auto cycles = position * (double) phasor.samplesPerBeat * (double) phasor.workingIncrement;

            if (std::isfinite (cycles))
                phasor.phase = (float) (cycles - std::floor (cycles));
        }

        rate = getSyncedStepRate (seqData.syncSpeed.get(), std::max (seqData.clockType.get(), 0), phasor.tempo);
    }
    else
    {
        rate = curveTables->get (freeRateTable) (juce::jlimit (0.0f, 1.0f, seqData.freeSpeed.get())) * stepsToCycle;
    }

    const auto target = std::abs (rate) * phasor.reciprocalSampleRate;

    if (std::isfinite (target))
        phasor.increment.setTargetValue (target);

    seqData.publishedRate = phasor.increment.getTargetValue() * phasor.sampleRate;
}
