/*
 * Plays a step pattern in which neighbouring steps can be joined into chains. The main phasor runs
 * through the whole step grid once per cycle into a work buffer; its shuffled phase, with a count
 * of completed cycles, selects a step of the play range. When that step changes, a one-shot
 * segment covering the step or its whole chain is set up in the renderer, which otherwise carries
 * on with the one it has. The rendered part is smoothed and scaled, and the channel is then gated.
 * currentStep, segmentStart and segmentEnded carry the state from block to block.
 */
#include "engine/modulators/NqStepSeqEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/ModSourceId.h"
#include "engine/modulators/ModulatorRate.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr float knobLow = 1.0e-7f;
    constexpr float knobHigh = 0.9999999f;
    constexpr int smoothingTimeTable = 18;

    // A multiple of every play-range length 1..16, so wrapping the cycle
    // count by it changes no pattern position.
    constexpr int cycleCountWrap = 720720;

    float finiteOr (float value, float fallback) noexcept { return std::isfinite (value) ? value : fallback; }
} // namespace

NqStepSeqEngine::NqStepSeqEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
{
    jassert (instance >= 0 && instance < 4);
    random.setSeedRandomly();
    renderer.phasor.oneShot = true;
}

NqStepSeqEngine::~NqStepSeqEngine() = default;

StepSeqUnitRecord& NqStepSeqEngine::record() const noexcept
{
    return modData.stepSeqUnits[static_cast<size_t> (instance)];
}

StepCycleClock::Settings NqStepSeqEngine::clockSettings() const noexcept
{
    return StepCycleClock::settingsOf (record());
}

void NqStepSeqEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    // At least one sample is allocated even for a maximum block size of 0. process() never handles
    // more samples than this buffer holds.
    workBlock = juce::dsp::AudioBlock<float> (workStorage, 1, std::max<size_t> (spec.maximumBlockSize, 1));
    workBlock.clear();
    updateSmoothingLengths();

    phasor.prepare (spec);

    // The segment phasor is one-shot and takes each segment's increment at once.
    renderer.phasor.prepare (spec);
    renderer.phasor.oneShot = true;
    renderer.phasor.increment.reset (0);

    smoother.prepare (spec);
    // Comes last because it clears the work buffer and resets the phasor set up above.
    reset();
}

void NqStepSeqEngine::reset() noexcept
{
    // The step is forgotten too, so the first block after a transport start
    // always starts the segment of the step it lands on.
    currentStep = -1;
    // -1 means that no segment is running, which lets process() begin a chain even when it lands
    // in the middle of one.
    segmentStart = -1;
    segmentEnded = false;
    previousPhase = 0.0f;
    cycleCounter = 0;
    workBlock.clear();
    phasor.reset();
    smoother.reset();
    snapRamps();
}

void NqStepSeqEngine::restart() noexcept
{
    // Ends a rate ramp still under way, so the pattern restarts at the target rate.
    phasor.increment.setCurrentAndTargetValue (phasor.increment.getTargetValue());
    cycleCounter = 0;
    phasor.phase = 0.0f;
    phasor.workingIncrement = 0.0f;
    phasor.finished = false;
    // The cycle's previous end is forgotten as well: otherwise the jump back
    // to phase 0 counts as a completed cycle and the pattern resumes one
    // cycle later instead of at its start.
    previousPhase = 0.0f;
    segmentStart = -1;
    // Without this a jump that lands on the step already playing would keep
    // the old segment (or its gate gap) running.
    currentStep = -1;
    restartRequested = true;
}

void NqStepSeqEngine::playRange (const StepSeqUnitRecord& r, int& start, int& end) noexcept
{
    start = std::clamp (r.startStep.get(), 0, numSteps - 1);
    // The end is clamped to the start, so a range always has at least one step and its length can
    // be divided by: start 9 with end 4 plays step 9 alone.
    end = std::clamp (r.endStep.get(), start, numSteps - 1);
}

int NqStepSeqEngine::connectedAfter (const StepSeqUnitRecord& r, int s) noexcept
{
    // Connection i joins step i to step i + 1. With connections 3 and 4 set and 5 clear, step 3
    // has 2 joined steps after it and step 5 has none.
    auto joined = 0;

    while (s + joined < StepSeqUnitRecord::numConnections && r.connections[static_cast<size_t> (s + joined)])
        ++joined;

    return joined;
}

int NqStepSeqEngine::chainStart (const StepSeqUnitRecord& r, int h) noexcept
{
    // Walks back over the connections: with 3 and 4 set and 2 clear, step 5 leads to step 3. The
    // play range is not considered, so the result may lie before its start.
    auto first = std::clamp (h, 0, numSteps - 1);

    while (first > 0 && r.connections[static_cast<size_t> (first - 1)])
        --first;

    return first;
}

void NqStepSeqEngine::updateRate (int numSamples) noexcept
{
    const auto& r = record();
    const auto tempo = gateData.tempo.get();
    const auto rate = StepCycleClock::modulatedRate (*curveTables, *modSlotTables, modulationBlock, clockSettings(),
                                                     r.freeRate, tempo, numSamples);
    phasor.sync = r.tempoSync;
    StepCycleClock::setRate (phasor, rate, tempo);
}

void NqStepSeqEngine::updateParameters (int numSamples) noexcept
{
    const auto& r = record();
    const auto read = [&] (const FxModSlot& slot, int kind)
    {
        // A stored value that is not finite counts as 0, and the modulation is still added to it.
        return finiteOr (slot.value, 0.0f)
               + evaluateModulationSlot (*modSlotTables, modulationBlock, slot, numSamples,
                                         ModulationReadIndex::modulator, kind, 0);
    };

    const auto smooth = read (r.smooth, 1);

    // Written as a negated comparison so that NaN also ends up here and turns into a time of 0.
    if (! (smooth >= knobLow) || ModulatorKnob::limit (smooth, knobLow, knobHigh) <= 1.0e-5f)
        smoother.setTime (0.0f);
    else
        smoother.setTime (curveTables->get (smoothingTimeTable) (ModulatorKnob::limit (smooth, knobLow, knobHigh)));

    const auto level = ModulatorKnob::limit (read (r.output, 2), knobLow, knobHigh);

    if (level != levelRamp.getTargetValue())
        levelRamp.setTargetValue (level);

    // A fresh random offset every block; the next segment takes the latest.
    const auto jitter = ModulatorKnob::limit (read (r.jitter, 1), knobLow, knobHigh);
    // Squaring makes low settings finer: the offset stays within 0.125 either way at jitter 0.5
    // and within 0.5 at full jitter. It must be set before startSegment() copies it in the same
    // block.
    jitterOffset = jitter > 1.0e-6f ? (random.nextFloat() - 0.5f) * jitter * jitter : 0.0f;
}

void NqStepSeqEngine::syncToPosition (float ppqPosition, bool force) noexcept
{
    const auto settings = clockSettings();
    const auto recompute = force || restartRequested || resyncPending;
    const auto resting = recompute ? StepCycleClock::restingRate (*curveTables, settings, gateData.tempo.get()) : 0.0f;

    // A requested restart makes the resting rate be worked out again but, unlike a pending resync,
    // is not passed on as forced. When nothing is recomputed the resting rate handed over is just
    // 0.
    StepCycleClock::alignToPosition (phasor, settings, recompute, force || resyncPending, resting, ppqPosition);
    restartRequested = false;
    resyncPending = false;
}

void NqStepSeqEngine::startSegment (int s, int joined) noexcept
{
    const auto& r = record();
    s = std::clamp (s, 0, numSteps - 1);
    // A joined value of -1 starts the segment at its beginning; otherwise it is the step at which
    // a chain is entered midway. For a chain of steps 3 to 5 entered at step 5, the start phase is
    // 2/3.
    const auto further = connectedAfter (r, s);
    const auto startPhase =
        (joined >= 0 && further > 0 && joined - s >= 1) ? (float) (joined - s) / (float) (further + 1) : 0.0f;
    const auto gate = ModulatorKnob::limit (finiteOr (r.gate.value, 1.0f), 0.0f, 1.0f);

    renderer.bipolar = r.bipolar;
    renderer.shape = r.stepShapes[static_cast<size_t> (s)];
    renderer.level = ModulatorKnob::limit (r.stepLevels[static_cast<size_t> (s)], 0.0f, 1.0f);
    renderer.gateLength = gate;
    renderer.connectedSteps = further;
    renderer.offset = jitterOffset;
    // Cycles per second times steps per cycle gives steps per second: 0.5 Hz over 16 steps is 8.
    // The target increment is used, so a rate ramp still running has no influence.
    renderer.stepRate = phasor.sampleRate * phasor.increment.getTargetValue() * (float) numSteps;
    renderer.gapStarted = false;
    renderer.phasor.phase = startPhase;
    // The one-shot phasor may have finished with the previous segment and has to be released to
    // run again.
    renderer.phasor.finished = false;

    // The segment lasts further + 0.5 + 0.5 x gate steps: the whole chain
    // at full gate, half a step less at gate 0.
    const auto stepsLong = (float) further + 0.5f + 0.5f * gate;
    // With 2 further steps and gate 0.5 the segment lasts 2.75 steps, which at 8 steps per second
    // is about 2.91 Hz. The divisor is never below 0.5.
    renderer.phasor.increment.setCurrentAndTargetValue (std::abs (renderer.stepRate / stepsLong)
                                                        * renderer.phasor.reciprocalSampleRate);
}

void NqStepSeqEngine::finishBlock (juce::dsp::AudioBlock<float> rendered) noexcept
{
    const auto n = static_cast<int> (rendered.getNumSamples());

    // The block is a view passed by value, so the changes land in the caller's channel. The
    // smoother and the level ramp advance only by the samples rendered.
    if (smoother.isActive())
        smoother.process (rendered, n);

    auto* samples = rendered.getChannelPointer (0);

    if (levelRamp.isSmoothing())
    {
        for (int i = 0; i < n; ++i)
            samples[i] *= levelRamp.getNextValue();
    }
    else if (levelRamp.getTargetValue() != 1.0f)
    {
        juce::FloatVectorOperations::multiply (samples, levelRamp.getTargetValue(), n);
    }
}

void NqStepSeqEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto channelIndex = static_cast<size_t> (ModSourceId::stepSeqFirst + instance);
    const auto n = static_cast<int> (std::min ({ context.getOutputBlock().getNumSamples(), workBlock.getNumSamples(),
                                                 modulationBlock.getNumSamples() }));

    if (n <= 0 || channelIndex >= modulationBlock.getNumChannels())
        return;

    auto channel = modulationBlock.getSingleChannelBlock (channelIndex).getSubBlock (0, static_cast<size_t> (n));
    auto& r = record();

    if (! r.power)
    {
        channel.clear();
        return;
    }

    const auto track = r.ctrlSeqTrack.get();
    const auto gated = gateData.seqOn && track > 0;

    // Rate and knobs come before the step logic, because startSegment() uses the increment target
    // and the jitter offset they set.
    updateRate (n);
    updateParameters (n);

    if ((r.tempoSync && ! r.freeRate.enabled && gateData.hostPlaying) || resyncPending)
        syncToPosition (static_cast<float> (gateData.hostPosition.get()), false);

    auto work = workBlock.getSubBlock (0, static_cast<size_t> (n));
    phasor.process (work, n);
    shuffle.setAmount (r.shuffle.value);
    // Shuffling moves the phases before steps are looked up, so the step changes below follow the
    // shuffled timing.
    shuffle.apply (work, n);

    const auto* phases = work.getChannelPointer (0);
    const auto p = phases[n - 1];

    // A last phase below that of the previous block counts as a completed cycle; the counter is
    // raised only in that case because the increment stands behind the first test.
    if (previousPhase > p && ++cycleCounter >= cycleCountWrap)
        cycleCounter -= cycleCountWrap;

    previousPhase = p;

    // The step at the end of the block decides. The loop then finds the first sample that left the
    // old step, so a step passed entirely within one block starts no segment of its own.
    const auto g = StepCycleClock::stepOfPhase (p);
    auto firstChanged = -1;

    if (g != currentStep)
        for (int i = 0; i < n; ++i)
            if (StepCycleClock::stepOfPhase (phases[i]) != currentStep)
            {
                firstChanged = i;
                break;
            }

    auto renderFrom = 0;

    if (firstChanged >= 0)
    {
        currentStep = g;
        int start = 0, end = 0;
        playRange (r, start, end);
        const auto length = end - start + 1;
        // The range is played on across cycles rather than restarted in each one. For a range of 4
        // to 9 with 16 grid steps, grid step 3 after 2 cycles is (3 + 32) % 6 = 5, hence step 9.
        const auto h = start + (int) (((long long) g + (long long) numSteps * cycleCounter) % length);
        auto started = false;

        if (h == 0 || ! r.connections[static_cast<size_t> (h - 1)])
        {
            segmentStart = h;
            startSegment (h, -1);
            segmentEnded = false;
            started = true;
        }
        else
        {
            // A joined step normally lets the running segment continue. Only if that has ended or
            // none exists is the chain set up from its first step and entered at the phase
            // belonging to h.
            if (segmentEnded || segmentStart == -1)
            {
                segmentStart = chainStart (r, h);
                startSegment (segmentStart, h);
                started = true;
            }

            segmentEnded = h == numSteps - 1 || ! r.connections[static_cast<size_t> (h)];
        }

        // After the range's last step playback jumps back to its start, so the segment counts as
        // ended even if a connection leads further.
        if (h == end)
            segmentEnded = true;

        if (started)
        {
            // One sample early, so the new step is in place where it begins;
            // the samples before hold the previous block's last value.
            renderFrom = std::max (std::min (firstChanged, n - 1) - 1, 0);
            r.displayStep = segmentStart;
        }
    }

    // Phases and output are cut at the same offset so they stay aligned. Without a new segment the
    // offset is 0 and the renderer continues over the whole block.
    const auto rendered = channel.getSubBlock (static_cast<size_t> (renderFrom));
    renderer.process (work.getSubBlock (static_cast<size_t> (renderFrom)), rendered);
    finishBlock (rendered);

    applyTriggerGate (channel, gated, track, n);
}
