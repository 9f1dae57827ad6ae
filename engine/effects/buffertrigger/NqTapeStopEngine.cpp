/*
 * Slows the input to a standstill by reading a ring buffer at an ever larger delay. Once per
 * block, process lets updateTrigger decide whether start or stop runs; start fixes the stop time
 * and restarts speedRamp, from which the sample loop derives delay, fade and filter cutoff. The
 * mixer takes its dry copy before the loop and the result after it, because the loop overwrites
 * the block. Until prepare has sized the rings, process leaves the block untouched.
 */
#include "engine/effects/buffertrigger/NqTapeStopEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/buffertrigger/BufferEffectTimes.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/TriggerGate.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0, cubicCurve = 1, quarticCurve = 2;
    constexpr int cutoffInterval = 32;
    constexpr int followerSteps = 4000;
} // namespace

NqTapeStopEngine::NqTapeStopEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                    GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::balanced);
    mixer.setRampLength (0.05);
    mixer.update();
}

NqTapeStopEngine::~NqTapeStopEngine() = default;

void NqTapeStopEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

float NqTapeStopEngine::syncedStopSeconds (float index, int kind, float bpm, float modulation, float maxTimeToUse) noexcept
{
    // A non-finite index counts as 0, since casting it to int would be undefined. A modulation of
    // 1 adds half a beat: at 120 bpm, 30 / 120 = 0.25 s.
    const auto division = juce::jlimit (0, 6, std::isfinite (index) ? (int) index : 0) + 1;
    const auto inverse = 1.0f / std::max (bpm, 1.0f);
    const auto t = buffereffects::noteSeconds (division, kind, inverse) + modulation * 30.0f * inverse;
    return juce::jlimit (0.005f, maxTimeToUse, t);
}

float NqTapeStopEngine::freeStopSeconds (float knob) noexcept { return 0.005f + 3.995f * expCurve20 (knob); }

void NqTapeStopEngine::updateMaxTime() noexcept
{
    tempo = gateData->tempo.get();
    maxTime = buffereffects::maxTimeForTempo (tempo);
}

void NqTapeStopEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sampleRate = (float) spec.sampleRate;
    mixer.prepare (spec);

    // The longest delay is half the longest stop (4 s free, 5 s synced).
    const auto capacity = (int) (buffereffects::worstCaseSeconds * spec.sampleRate) + 512;
    const auto size = juce::nextPowerOfTwo (capacity);
    for (auto& line : lines)
        line.assign ((size_t) size, 0.0f);
    // A power-of-two size lets & mask wrap negative indices too: with 8 samples, (2 - 5) & 7 = 5.
    mask = size - 1;

    updateMaxTime();
    reset();
    prepared = true;
}

void NqTapeStopEngine::reset() noexcept
{
    if (gateData->tempo.get() != tempo)
        updateMaxTime();
    NqFxEngineBase::reset();
    for (auto& line : lines)
        std::fill (line.begin(), line.end(), 0.0f);
    writeIndex = 0;
    mixer.reset();
    speedRamp.reset ((int) std::floor (0.5f * sampleRate));
    speedRamp.setCurrentAndTargetValue (speedRamp.getTargetValue());
    filterState[0] = filterState[1] = 0.0f;
    mixer.setWetMixProportion (0.0f);
    mixer.update();
    waiting = false;
    waitCountdown = 0;
}

// The argument is 0 at full speed and 1 at standstill, so 0.5 gives 10 kHz at a 44.1 kHz rate. The
// cap at 0.45 of the sample rate keeps tan away from its pole at half the rate, and the 1 Hz floor
// keeps the gain above zero.
void NqTapeStopEngine::setCutoff (float speed) noexcept
{
    const auto hz = std::min (20000.0f * (1.0f - speed), 0.45f * sampleRate);
    const auto g = std::tan (juce::MathConstants<float>::pi * std::max (hz, 1.0f) / sampleRate);
    filterGain = g / (1.0f + g);
}

// Only the mix changes here. speedRamp and the ring carry on in process, so the mixer still
// receives the slowed signal to fade away from.
void NqTapeStopEngine::stop() noexcept
{
    running = false;
    mixer.setWetMixProportion (0.0f);
    mixer.update();
}

void NqTapeStopEngine::start (int numSamples) noexcept
{
    const auto& record = dataHandler->tapeStopParams;
    if (record.sync.get())
    {
        // The note length comes from syncedTime, its modulation from the slot of the time knob.
        // stopSeconds then stays fixed until the next start.
        const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.time, numSamples,
                                               modulationReadIndex, 2, quarticCurve);
        stopSeconds = syncedStopSeconds (record.syncedTime.value.get(), record.noteKind.get(), tempo, m, maxTime);
    }
    else
    {
        stopSeconds = freeStopSeconds (readModulatedKnob (record.time, numSamples, 1.0e-5f, 0.999999f, cubicCurve));
    }

    running = true;
    speedRamp.reset ((int) std::floor (stopSeconds * sampleRate));
    // After an earlier stop the ramp's target is still 1, and SmoothedValue ignores a target it
    // already has, so it goes back to 0 first.
    speedRamp.setCurrentAndTargetValue (0.0f);
    speedRamp.setTargetValue (1.0f);
    exponent = 2.0f;

    // The follower is re-aimed at the first sample and glides from where the last stop left it.
    follower.target = -1.0f;
    follower.countdown = 0;

    mixer.setWetMixProportion (1.0f);
    mixer.update();
    setCutoff (0.0f);
}

// The trigger counts as a level, not an edge: while it is held, running stays set and start is not
// called again, so the unit rests at standstill until a release or a new step.
void NqTapeStopEngine::updateTrigger (bool controlled, bool gateOn, int position, int numSamples) noexcept
{
    const auto& record = dataHandler->tapeStopParams;
    manualTrigger = readModulatedKnob (record.engaged, numSamples, 1.0e-7f, 0.9999999f, sCurve) >= 0.5f;
    const bool trigger = controlled ? gateOn : manualTrigger;

    // Each new step of the track stops a running effect and pauses 50 ms before it may start again.
    if (controlled && running && position >= 0)
    {
        stop();
        waiting = true;
        waitCountdown = (int) (0.05f * sampleRate);
    }

    if (waiting)
    {
        // The block that began the pause counts too. At 44.1 kHz with 512-sample blocks, 2205
        // falls to 157 after four blocks, and the fifth may start if the gate is on.
        waitCountdown -= numSamples;
        if (waitCountdown > 0)
            return;
        waiting = false;
    }

    if (running)
    {
        if (! trigger)
            stop();
        return;
    }

    if (trigger)
        start (numSamples);
}

void NqTapeStopEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& in = context.getInputBlock();
    auto& block = context.getOutputBlock();
    if (context.isBypassed)
    {
        if (context.usesSeparateInputAndOutputBlocks())
            block.copyFrom (in);
        return;
    }

    const auto n = (int) block.getNumSamples();
    const auto numChannels = std::min<size_t> (block.getNumChannels(), 2);
    if (n < 1 || numChannels == 0 || lines[0].empty())
        return;

    const auto& record = dataHandler->tapeStopParams;
    const bool powered = record.power.get();
    CtrlSeqTrackState track;
    const bool sequenced = TriggerGate::readTrack (*gateData, record.track.get(), track);
    // Without power, controlled is true with gateOn false and position 0, so updateTrigger stops a
    // running effect in this block.
    const bool controlled = sequenced || ! powered;
    bool gateOn = false;
    int position = 0;
    if (sequenced && powered)
    {
        gateOn = track.gateOn;
        position = juce::jlimit (-1, n - 2, track.position);
    }

    updateTrigger (controlled, gateOn, position, n);
    mixer.pushDrySamples (block);

    const auto stopSamples = stopSeconds * sampleRate;
    // Leaves room for interpolation: r1 lies one sample further back than r0, and a larger delay
    // would wrap it round to the sample just written.
    const auto longest = (float) (lines[0].size() - 2);
    float* ch0 = block.getChannelPointer (0);
    float* ch1 = numChannels > 1 ? block.getChannelPointer (1) : nullptr;
    float* line0 = lines[0].data();
    float* line1 = lines[1].data();

    for (int i = 0; i < n; ++i)
    {
        const auto v = speedRamp.getNextValue();
        const auto c = exponent == 2.0f ? v * v : v * std::sqrt (v); // 1.5 only before the first stop
        // The last tenth fades to silence: c = 0.95 gives 0.5. The factor applies on the way into
        // the ring and again on the way out.
        const auto fade = c > 0.9f ? 1.0f - (c - 0.9f) * 10.0f : 1.0f;

        if (c != follower.target)
        {
            follower.target = c;
            follower.step = (c - follower.current) / (float) followerSteps;
            follower.countdown = followerSteps;
        }
        if (follower.countdown > 0)
        {
            follower.current = --follower.countdown == 0 ? follower.target : follower.current + follower.step;
        }

        if (i % cutoffInterval == 0)
            setCutoff (follower.current);

        // The factor 0.5 makes the delay grow by v samples per sample, leaving a playback speed of
        // 1 - v. For a 1 s stop at 44.1 kHz, v = 0.5 gives 0.25 * 44100 * 0.5 = 5512.5 samples.
        const auto delay = std::min (c * stopSamples * 0.5f, longest);
        const auto whole = (int) delay;
        const auto frac = delay - (float) whole;
        const auto r0 = (writeIndex - whole) & mask;
        const auto r1 = (r0 - 1) & mask;

        // Written before the read, since a delay below one sample reads this very slot.
        line0[writeIndex] = ch0[i] * fade;
        auto y = line0[r0] + frac * (line0[r1] - line0[r0]);
        auto lp = filterGain * (y - filterState[0]);
        auto out = lp + filterState[0];
        filterState[0] = out + lp;
        ch0[i] = out * fade;

        if (ch1 != nullptr)
        {
            line1[writeIndex] = ch1[i] * fade;
            y = line1[r0] + frac * (line1[r1] - line1[r0]);
            lp = filterGain * (y - filterState[1]);
            out = lp + filterState[1];
            filterState[1] = out + lp;
            ch1[i] = out * fade;
        }

        writeIndex = (writeIndex + 1) & mask;
    }

    // Clears tiny leftovers so that a decaying filter does not run into slow denormal arithmetic.
    for (auto& s : filterState)
        if (std::abs (s) < 1.0e-15f)
            s = 0.0f;

    // The tape has stood still long enough for the follower to settle: a released trigger ends the stop.
    if (running && follower.countdown == 0 && ! (controlled ? gateOn : manualTrigger))
        stop();

    mixer.mixWetSamples (block);
}
