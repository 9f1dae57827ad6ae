/*
 * The input is shaped by one of two envelopes, fired by a button or by the steps of a
 * control-sequencer track. In each block process finds the step position, updateParameters sets
 * the knobs and may start an envelope, and the rendered levels then multiply the audio before gain
 * and mix. noteSwitch is the crossfade weight between the envelopes, 0 for A and 1 for B, so a new
 * step can start while the last note still sounds. Manual triggers use envelope A alone.
 */
#include "engine/effects/buffertrigger/NqEnvTrigEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/TriggerGate.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"

namespace
{
    constexpr float knobLow = 1.0e-7f, knobHigh = 0.9999999f;
    constexpr float releaseSeconds = 0.005f;
} // namespace

NqEnvTrigEngine::NqEnvTrigEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::linear);
    mixer.setRampLength (0.05);
    mixer.update();
    for (auto* e : { &envelopeA, &envelopeB })
    {
        e->setTimes (0.1f, 0.1f, 1.0f, 0.1f);
        e->recalculate();
    }
}

NqEnvTrigEngine::~NqEnvTrigEngine() = default;

void NqEnvTrigEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

float NqEnvTrigEngine::shapeRatio (float knob) noexcept
{
    // updateParameters reads this knob with limits of -1 and 2, so modulation can overshoot; the
    // clamp brings it back just inside 0..1.
    const auto v = juce::jlimit (knobLow, knobHigh, knob);
    return std::max (1.0e-4f + 1.9999f * expCurve20 (1.0f - v), 1.0e-8f);
}

// Where the curve returns 0.5, attack is (5 + 247.5) * 0.001 = 0.2525 s, decay is 0.5025 s and
// hold is half a second of samples.
NqEnvTrigEngine::Times NqEnvTrigEngine::manualTimes (float a, float h, float d, double rate) noexcept
{
    return { (5.0f + 495.0f * expCurve20 (a)) * 0.001f, (5.0f + 995.0f * expCurve20 (d)) * 0.001f,
             (int) ((double) expCurve20 (h) * rate) };
}

NqEnvTrigEngine::Times NqEnvTrigEngine::stepTimes (float a, float h, float d, float stepMs, int gateSteps,
                                                   double rate) noexcept
{
    // A gate tied over several steps holds through the additional ones. With 125 ms steps, 3 gate
    // steps and h = 0.5, the hold is 250 + 0.4 * 125 * 0.5 = 275 ms, or 13200 samples at 48000 Hz.
    const auto extra = gateSteps > 1 ? (float) (gateSteps - 1) * stepMs : 0.0f;
    const auto holdMs = extra + 0.4f * stepMs * h;
    return { 0.35f * (5.0f + (stepMs - 5.0f) * expCurve20 (a)) * 0.001f, 0.8f * (5.0f + (stepMs - 5.0f) * d) * 0.001f,
             (int) ((double) holdMs * rate / 1000.0) };
}

// The trigger comes last, after the recalculation, so the note begins with its own times and not
// those of the note before.
void NqEnvTrigEngine::start (TrigEnvelope& envelope, const Times& times) noexcept
{
    envelope.setHoldSamples (times.holdSamples);
    envelope.setTimes (times.attackSeconds, times.decaySeconds, 0.0f, releaseSeconds);
    envelope.recalculate();
    envelope.trigger();
}

void NqEnvTrigEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    mixer.prepare (spec);
    mixer.setWetMixProportion (1.0f);
    mixer.update();
    envelopeA.setSampleRate (spec.sampleRate);
    envelopeB.setSampleRate (spec.sampleRate);
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (rampSeconds);
    // At least one entry, because process advances by this size and a step of 0 would never end
    // its loop.
    levelsA.assign (std::max<size_t> (spec.maximumBlockSize, 1), 0.0f);
    levelsB.assign (levelsA.size(), 0.0f);
    noteSwitch.reset (spec.sampleRate, 0.05);
    tempo = gateData->tempo.get();
    reset();
    prepared = true;
}

void NqEnvTrigEngine::reset() noexcept
{
    tempo = gateData->tempo.get();
    NqFxEngineBase::reset();
    mixer.reset();
    std::fill (levelsA.begin(), levelsA.end(), 0.0f);
    std::fill (levelsB.begin(), levelsB.end(), 0.0f);
    noteSwitch.setCurrentAndTargetValue (noteSwitch.getTargetValue());
    outputGain.reset();
    mixer.setWetMixProportion (0.0f);
    mixer.update();

    const auto hold = (int) (juce::jlimit (0.0f, 1.0f, dataHandler->envTrigParams.hold.value.get()) * spec.sampleRate);
    for (auto* e : { &envelopeA, &envelopeB })
    {
        e->setTimes (0.0f, 0.2f, 0.0f, 0.05f);
        e->setHoldSamples (hold);
        e->recalculate();
    }
}

void NqEnvTrigEngine::updateParameters (bool controlled, bool gateOn, int position, int numSamples) noexcept
{
    const auto& record = dataHandler->envTrigParams;

    if (! takePowerSwitch (record.power.get()))
    {
        mixer.setWetMixProportion (0.0f);
        mixer.update();
        return;
    }

    if (! controlled)
    {
        // A press fires once: the rising edge arms the trigger, which fires
        // as soon as envelope A is free and is dropped when released first.
        manualTrigger = readModulatedKnob (record.trigger, numSamples, knobLow, knobHigh) >= 0.5f;
        if (manualTrigger && ! triggerWasOn)
            triggerPending = true;
        if (! manualTrigger)
            triggerPending = false;
        triggerWasOn = manualTrigger;
    }

    // Both envelopes get the shape, since either may be sounding during a crossfade.
    const auto r = shapeRatio (readModulatedKnob (record.shape, numSamples, -1.0f, 2.0f));
    envelopeA.setShape (r);
    envelopeB.setShape (r);

    const auto a = readModulatedKnob (record.attack, numSamples, knobLow, knobHigh);
    const auto h = readModulatedKnob (record.hold, numSamples, knobLow, knobHigh);
    const auto d = readModulatedKnob (record.decay, numSamples, knobLow, knobHigh);

    outputGain.setGainDecibels (24.0f * readModulatedKnob (record.level, numSamples, knobLow, knobHigh) - 12.0f);

    const auto mix = readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f);
    // The power lifts the middle slightly: a mix of 0.5 gives about 0.52.
    mixer.setWetMixProportion (juce::jlimit (knobLow, knobHigh, std::pow (mix, 0.95f)));
    mixer.update();

    if (! controlled)
    {
        // A press during a note stays pending until envelope A has run out, so manual notes do not
        // cut each other off.
        if (triggerPending && envelopeA.isIdle())
        {
            triggerPending = false;
            start (envelopeA, manualTimes (a, h, d, spec.sampleRate));
            noteSwitch.setTargetValue (0.0f);
        }
        return;
    }

    if (gateOn && position >= 0)
    {
        // A published rate of 0.5 gives 125 ms per step; the floor prevents a division by zero.
        const auto stepMs = 62.5f / std::max (gateData->publishedRate.get(), 0.0001f);
        const auto track = (size_t) (record.track.get() - TriggerGate::firstTrack);
        const auto times = stepTimes (a, h, d, stepMs, gateData->segmentLengths[track].get(), spec.sampleRate);

        // A busy envelope A is released and the new note goes to B; otherwise A takes it.
        // noteSwitch then glides to the new note, which avoids a jump in level.
        if (! envelopeA.isIdle())
        {
            envelopeA.release();
            start (envelopeB, times);
            noteSwitch.setTargetValue (1.0f);
        }
        else
        {
            envelopeB.release();
            start (envelopeA, times);
            noteSwitch.setTargetValue (0.0f);
        }
    }
}

void NqEnvTrigEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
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
    if (n < 1)
        return;

    const auto& record = dataHandler->envTrigParams;
    CtrlSeqTrackState track;
    const bool controlled = TriggerGate::readTrack (*gateData, record.track.get(), track);
    int position = 0;
    bool gateOn = false;
    if (controlled && record.power.get())
    {
        // -1 stands for no step starting in this block. Without a track the position stays 0 and
        // the whole block is shaped.
        position = juce::jlimit (-1, n - 2, track.position);
        gateOn = track.gateOn;
    }

    updateParameters (controlled, gateOn, position, n);
    // The dry copy has to be taken before the clearing and multiplying below change the block.
    mixer.pushDrySamples (block);

    // A step that begins inside the block cuts the wet path before it.
    const auto first = std::max (position, 0);
    if (first > 0)
        block.getSubBlock (0, (size_t) first).clear();

    const auto numChannels = block.getNumChannels();
    // Works in pieces no longer than the level buffers: with 512 entries, a block of 1200 runs as
    // 512, 512 and 176.
    for (int start = first; start < n; start += (int) levelsA.size())
    {
        const auto count = std::min ((int) levelsA.size(), n - start);
        envelopeA.render (levelsA.data(), count);
        envelopeB.render (levelsB.data(), count);

        for (int i = 0; i < count; ++i)
        {
            const auto w = noteSwitch.getNextValue();
            // The blend is written back into levelsA, so every channel is multiplied by the same
            // levels and the crossfade advances once per sample frame.
            levelsA[(size_t) i] = levelsA[(size_t) i] * (1.0f - w) + levelsB[(size_t) i] * w;
        }

        for (size_t ch = 0; ch < numChannels; ++ch)
            juce::FloatVectorOperations::multiply (block.getChannelPointer (ch) + start, levelsA.data(), count);
    }

    if (first < n)
    {
        auto notes = block.getSubBlock ((size_t) first);
        // Only the part from the step onwards goes through the gain, so its ramp does not advance
        // over the cleared samples.
        outputGain.process (juce::dsp::ProcessContextReplacing<float> (notes));
    }

    mixer.mixWetSamples (block);
}
