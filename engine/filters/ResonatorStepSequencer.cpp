#include "engine/filters/ResonatorStepSequencer.h"

#include "shared/TempoSyncRate.h"
#include "model/FilterEngineData.h"
#include "model/GateCtrlSeqData.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr int stepsPerCycle = 16;
    constexpr int maxSpeedIndex = 13;
} // namespace

ResonatorStepSequencer::ResonatorStepSequencer (FilterEngineData& filterDataToUse, GateCtrlSeqData& gateDataToUse)
    : random (1)
    , filterData (&filterDataToUse)
    , gateData (&gateDataToUse)
{
    // Seeded here, on the thread that builds the engine; the audio thread
    // only draws from it.
    random.setSeedRandomly();
}

void ResonatorStepSequencer::prepare (const juce::dsp::ProcessSpec& spec)
{
    phaseBuffer.setSize (1, static_cast<int> (std::max<juce::uint32> (spec.maximumBlockSize, 1)));
    phaseBuffer.clear();
    phasor.prepare (spec);
    reset();
}

void ResonatorStepSequencer::reset() noexcept
{
    position = -1;
    lastStep16 = -1; // the first block after a reset starts a step
    lastEndPhase = 0.0f;
    cycleCounter = 0;
    phaseBuffer.clear();
    phasor.reset();
    resyncPending = true;
}

int ResonatorStepSequencer::positionFor (int direction, uint32_t v, int length, juce::Random& rng) noexcept
{
    const auto n = static_cast<uint32_t> (juce::jlimit (1, stepsPerCycle, length));

    switch (direction)
    {
    case backward:
        // Counted from the end in the position's own range, so the order stays
        // n-1 .. 0 for any length, also when v wraps.
        return static_cast<int> (n - 1 - v % n);

    case pingPong:
    {
        const auto period = 2 * n - 2;
        if (period == 0)
            return 0;
        const auto w = v % period;
        return static_cast<int> (w >= n ? period - w : w);
    }

    case pingPongRepeatedEnds:
    {
        const auto w = v % (2 * n);
        return static_cast<int> (w >= n ? 2 * n - 1 - w : w);
    }

    case randomOrder:
        return rng.nextInt (static_cast<int> (n));

    case forward:
    default:
        return static_cast<int> (v % n);
    }
}

int ResonatorStepSequencer::advance (int numSamples) noexcept
{
    const auto n = std::min (numSamples, phaseBuffer.getNumSamples());
    if (n < 1)
        return position;

    const auto& data = *filterData;
    const auto bpm = std::max (gateData->tempo.get(), TempoSyncRate::minimumTempo);

    phasor.sync = true;
    phasor.samplesPerBeat = phasor.sampleRate * 60.0f / bpm;

    const auto speed = juce::jlimit (0, maxSpeedIndex, data.resoSeqSpeed.get());
    const auto increment =
        std::abs (getSyncedStepRate (speed, std::max (0, data.resoSeqClockType.get()), bpm)) / phasor.sampleRate;
    phasor.increment.setTargetValue (increment);

    if (gateData->hostPlaying.get() || resyncPending)
    {
        // Slaved to the host: the cycles completed at the block's start.
        const auto cycles = std::abs (gateData->hostPosition.get()) * static_cast<double> (phasor.samplesPerBeat) *
                            static_cast<double> (increment);
        const auto whole = std::floor (cycles);
        phasor.phase = static_cast<float> (cycles - whole);
        cycleCounter = static_cast<int64_t> (std::min (whole, 1.0e15));
        resyncPending = false;
    }

    const auto startPhase = phasor.phase;
    phasor.process (juce::dsp::AudioBlock<float> (phaseBuffer), n);

    // One cycle lasts at least a sixteenth of a bar of 1/128 notes, far longer
    // than a block, so a block wraps at most once. The wrap is judged against
    // this block's own start, so a resync to the host that lands just past a
    // wrap is not counted twice.
    const auto endPhase = phaseBuffer.getSample (0, n - 1);
    if (endPhase < startPhase)
        ++cycleCounter;
    lastEndPhase = endPhase;

    const auto step = juce::jlimit (0, stepsPerCycle - 1, static_cast<int> (endPhase * stepsPerCycle));
    if (step == lastStep16)
        return position;

    lastStep16 = step;
    rawCounter = static_cast<uint32_t> (static_cast<uint64_t> (step + stepsPerCycle * cycleCounter) % 4294967295ull);

    const auto length = juce::jlimit (0, stepsPerCycle - 1, data.resoSeqSize.get()) + 1;
    position = positionFor (data.resoSeqDirection.get(), rawCounter, length, random);
    return position;
}
