/*
 * Turns a running phase into a stepped on/off signal, one audio block at a time. process() sets
 * the phasor's rate, aligns it with the host where needed, renders the phases into a work buffer,
 * bends them with the shuffle and takes the step from the block's last sample. A new step is
 * mapped to a grid cell, and that cell's gate together with one probability draw gives the level
 * held until the next change. prepare() has to run before process(), because it sizes the work
 * buffer that limits how many samples are handled.
 */
#include "engine/modulators/NqGateSeqEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/ModSourceId.h"
#include "engine/modulators/ModulatorRate.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float shuffleLimit = 0.999f;
    constexpr int cycleCountWrap = 720720; // a multiple of every length 1..16

    float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }
} // namespace

NqGateSeqEngine::NqGateSeqEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
{
    // record() indexes the units by instance without a check of its own, so this range has to hold
    // from construction on.
    jassert (instance >= 0 && instance < 4);
    random.setSeedRandomly();
}

NqGateSeqEngine::~NqGateSeqEngine() = default;

GateSeqUnitRecord& NqGateSeqEngine::record() const noexcept
{
    return modData.gateSeqUnits[static_cast<size_t> (instance)];
}

StepCycleClock::Settings NqGateSeqEngine::clockSettings() const noexcept
{
    return StepCycleClock::settingsOf (record());
}

void NqGateSeqEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    // The base class goes first: the buffer size and the phasor below are set up from spec, not
    // from newSpec.
    NqModEngineBase::prepare (newSpec);
    workBlock = juce::dsp::AudioBlock<float> (workStorage, 1, std::max<size_t> (spec.maximumBlockSize, 1));
    workBlock.clear();
    updateSmoothingLengths();
    phasor.prepare (spec);
    reset();
}

void NqGateSeqEngine::reset() noexcept
{
    // The step is forgotten too, so the first step after a transport start
    // fires even when the cycle had stopped inside it.
    currentStep = -1;
    patternStep = -1;
    previousPhase = 0.0f;
    cycleCounter = 0;
    gateState = false;
    workBlock.clear();
    phasor.reset();
    snapRamps();
}

void NqGateSeqEngine::restart() noexcept
{
    // Ends a glide of the increment that is still under way, so the new cycle does not begin on a
    // rate between two values.
    phasor.increment.setCurrentAndTargetValue (phasor.increment.getTargetValue());
    cycleCounter = 0;
    phasor.phase = 0.0f;
    phasor.workingIncrement = 0.0f;
    phasor.finished = false;
    // The cycle's previous end is forgotten as well: otherwise the jump back
    // to phase 0 counts as a completed cycle and the pattern resumes one
    // cycle later instead of at its start.
    previousPhase = 0.0f;
    patternStep = -1;
    currentStep = -1;
    // Makes the next syncToPosition() recompute the resting rate; the request alone does not make
    // process() call it.
    restartRequested = true;
}

void NqGateSeqEngine::publishDisplayState() noexcept
{
    record().displayStep = patternStep;
}

int NqGateSeqEngine::patternLength (const GateSeqUnitRecord& r) noexcept
{
    return std::clamp (r.length.get(), 1, numSteps);
}

int NqGateSeqEngine::mapDirection (int step, int direction, bool reverse) const noexcept
{
    const auto b = std::clamp (step, 0, numSteps - 1);
    auto cell = b;

    // Mirrors a step within its row of four: 5 lies in row 4..7 and becomes 4 - 1 + 3 = 6.
    const auto mirrorInRow = [] (int s) { return (s / 4) * 4 - s % 4 + 3; };

    switch (direction)
    {
    case 0: cell = b; break;
    case 1: cell = mirrorInRow (b); break;
    // Swaps row and column, so the steps run down the columns: 0, 1, 2, 3 play cells 0, 4, 8, 12.
    case 2: cell = (b % 4) * 4 + b / 4; break;
    // Also runs down the columns, but from the right one: 0, 1, 2, 3 play cells 3, 7, 11, 15 and
    // step 4 plays cell 2.
    case 3: cell = (b % 4) * 4 + 3 - b / 4; break;
    case 4:
    case 5:
    {
        // Snaking: every second row runs backwards.
        auto c = b % 8;
        if (direction == 5)
            c = mirrorInRow (c);
        // Works on pairs of rows: c = 4..7 turns into 7..4, and b / 8 selects the pair. Direction
        // 4 thus plays 0 1 2 3 7 6 5 4; direction 5, mirrored first, plays 3 2 1 0 4 5 6 7.
        cell = (c < 4 ? c : 11 - c) + (b / 8) * 8;
        break;
    }
    case 6:
    case 7:
    case 8:
    case 9: cell = spiralOrders->cellAt (direction - 6, b); break;
    default: break;
    }

    return reverse ? numSteps - 1 - cell : cell;
}

void NqGateSeqEngine::updateRate (int numSamples) noexcept
{
    const auto& r = record();
    const auto tempo = gateData.tempo.get();
    const auto rate = StepCycleClock::modulatedRate (*curveTables, *modSlotTables, modulationBlock, clockSettings(),
                                                     r.freeRate, tempo, numSamples);
    phasor.sync = r.tempoSync;
    StepCycleClock::setRate (phasor, rate, tempo);
}

void NqGateSeqEngine::syncToPosition (float ppqPosition, bool force) noexcept
{
    const auto settings = clockSettings();
    // The resting rate is looked up only when one of these asks for it; on an ordinary synced
    // block it is passed as 0 with recompute false. A restart asks for the recompute but, unlike
    // force and a pending resync, does not set the second flag.
    const auto recompute = force || restartRequested || resyncPending;
    const auto resting = recompute ? StepCycleClock::restingRate (*curveTables, settings, gateData.tempo.get()) : 0.0f;

    StepCycleClock::alignToPosition (phasor, settings, recompute, force || resyncPending, resting, ppqPosition);
    restartRequested = false;
    resyncPending = false;
}

bool NqGateSeqEngine::drawTrigger (int numSamples) noexcept
{
    const auto& r = record();
    const auto q = finiteOr (r.probability.value, 1.0f)
                   + evaluateModulationSlot (*modSlotTables, modulationBlock, r.probability, numSamples,
                                             ModulationReadIndex::modulator, 1, 0);

    // A certain gate skips the draw altogether. Below that, q = 0.25 fires when the draw is under
    // 0.25, while 0 or a negative sum does not fire.
    if (q >= 1.0f)
        return true;

    // A fresh seed per step, so that instances started together still differ.
    random.setSeedRandomly();
    const auto draw = random.nextFloat();
    return q >= 0.0f && q > draw;
}

void NqGateSeqEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto channelIndex = static_cast<size_t> (ModSourceId::gateSeqFirst + instance);
    // The smallest of the three blocks decides, so neither the work buffer nor the modulation
    // channel is overrun by a longer host block.
    const auto n = static_cast<int> (std::min ({ context.getOutputBlock().getNumSamples(), workBlock.getNumSamples(),
                                                 modulationBlock.getNumSamples() }));

    if (n <= 0 || channelIndex >= modulationBlock.getNumChannels())
        return;

    auto channel = modulationBlock.getSingleChannelBlock (channelIndex).getSubBlock (0, static_cast<size_t> (n));
    auto& r = record();

    if (! r.power)
    {
        channel.clear();
        // currentStep keeps its value here. If power returns within the same step, the negative
        // patternStep makes the output stay 0 until the next step change instead of reviving the
        // old gate.
        patternStep = -1;
        return;
    }

    const auto track = r.ctrlSeqTrack.get();
    const auto gated = gateData.seqOn && track > 0;

    // Comes before the alignment, because it is what tells the phasor whether it is synced.
    updateRate (n);

    // The host position takes over the phase only while the synced rate has no modulation enabled.
    // A pending resync gets its one alignment in either case.
    if ((r.tempoSync && ! r.freeRate.enabled && gateData.hostPlaying) || resyncPending)
        syncToPosition (static_cast<float> (gateData.hostPosition.get()), false);

    auto work = workBlock.getSubBlock (0, static_cast<size_t> (n));
    phasor.process (work, n);

    const auto shuffleAmount = finiteOr (r.shuffle.value, 0.0f)
                               + evaluateModulationSlot (*modSlotTables, modulationBlock, r.shuffle, n,
                                                         ModulationReadIndex::modulator, 1, 0);
    // A stored shuffle that is not finite counts as 0, and the sum with its modulation is kept to
    // -0.999 .. 0.999.
    shuffle.setAmount (ModulatorKnob::limit (shuffleAmount, -shuffleLimit, shuffleLimit));
    shuffle.apply (work, n);

    const auto* phases = work.getChannelPointer (0);
    const auto p = phases[n - 1];

    // A phase lower than at the end of the previous block means the cycle has wrapped, so at most
    // one cycle is counted per block. Taking off a multiple of the pattern length leaves the
    // modulo below unchanged, so the pattern does not jump when the counter wraps.
    if (previousPhase > p && ++cycleCounter >= cycleCountWrap)
        cycleCounter -= cycleCountWrap;

    previousPhase = p;

    const auto g = StepCycleClock::stepOfPhase (p);
    auto firstChanged = -1;

    // The last sample already differs from currentStep, so the search is sure to find an index.
    // After reset() or restart() currentStep is -1 and the search stops at sample 0.
    if (g != currentStep)
        for (int i = 0; i < n; ++i)
            if (StepCycleClock::stepOfPhase (phases[i]) != currentStep)
            {
                firstChanged = i;
                break;
            }

    if (firstChanged < 0)
    {
        channel.fill (patternStep < 0 ? 0.0f : (gateState ? 1.0f : 0.0f));
    }
    else
    {
        currentStep = g;
        const auto length = patternLength (r);
        // Lets a pattern run on across cycles: with length 12, step 3 of the second cycle gives (3
        // + 16) % 12 = 7, not 3.
        const auto inPattern = (int) (((long long) g + (long long) numSteps * cycleCounter) % length);
        patternStep = mapDirection (inPattern, r.direction, r.reverse);

        // Drawn once per step change and kept in gateState, so a step does not flicker from block
        // to block.
        const auto triggers = drawTrigger (n);
        gateState = r.gates[static_cast<size_t> (std::clamp (patternStep, 0, numSteps - 1))] > 0.5f && triggers;

        // One sample early; the samples before hold the previous block's last value.
        const auto from = static_cast<size_t> (std::max (std::min (firstChanged, n - 1) - 1, 0));
        channel.getSubBlock (from).fill (gateState ? 1.0f : 0.0f);
    }

    applyTriggerGate (channel, gated, track, n);
}
