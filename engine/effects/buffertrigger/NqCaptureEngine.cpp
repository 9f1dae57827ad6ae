/*
 * Two voices take turns: one loops its finished capture while the other may record the next
 * passage. In each block process reads the trigger, lets updateParameters arm voices and set
 * targets, records the input, clears the block, sums the playing voices into it, then filters,
 * pans and mixes. Recording has to come before the clear because input and output share the block.
 * A voice goes from armed to playing when its remaining count reaches zero, and activeVoice with
 * switchPending decides which one is heard.
 */
#include "engine/effects/buffertrigger/NqCaptureEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/buffertrigger/BufferEffectTimes.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/TriggerGate.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0, cubicCurve = 1;

    // Gives G = g / (1 + g) with g = tan(pi * hz / sampleRate). The tangent grows without bound
    // towards half the sample rate, so the cutoff stops at 0.45 of it: at 44100 Hz a request for
    // 20000 Hz becomes 19845 Hz.
    float onePoleGain (float hz, float sampleRate) noexcept
    {
        const auto g = std::tan (juce::MathConstants<float>::pi * std::min (hz, 0.45f * sampleRate) / sampleRate);
        return g / (1.0f + g);
    }
} // namespace

// The record is held by reference and must outlive the engine. The direction is fixed for the
// engine's life and sets both the storage order in record and the filter order in filter.
NqCaptureEngine::NqCaptureEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse, ReverseParams& recordToUse, bool recordForwards)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
    , params (recordToUse)
    , forwards (recordForwards)
{
    triggerSwitch.setMixingRule (FxDryWetMixer::balanced);
    triggerSwitch.setRampLength (0.01);
    triggerSwitch.update();
    mix.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    for (size_t i = 0; i < fadeIn.size(); ++i)
        fadeIn[i] = (float) i / 127.0f;
    durationTable.initialise ([] (float x) { return 0.005f + 0.995f * expCurve20 (x); }, 0.0f, 1.0f, 128);
    // A raised cosine to the power 0.15 is 0 at both ends of a pass, already 0.90 at a quarter and
    // 1 in the middle. The jump where the loop wraps is therefore silent while most of the pass
    // stays near full level.
    windowTable.initialise (
        [] (float x) { return std::pow ((1.0f - std::cos (juce::MathConstants<float>::twoPi * x)) * 0.5f, 0.15f); },
        0.0f, 1.0f, 256);
}

NqCaptureEngine::~NqCaptureEngine() = default;

NqReverseEngine::NqReverseEngine (int typeIdToUse, FxDataHandler& fx, ModDataHandler& mod, GateCtrlSeqData& gate)
    : NqCaptureEngine (typeIdToUse, fx, mod, gate, fx.reverseParams, false)
{
}

NqRepeatEngine::NqRepeatEngine (int typeIdToUse, FxDataHandler& fx, ModDataHandler& mod, GateCtrlSeqData& gate)
    : NqCaptureEngine (typeIdToUse, fx, mod, gate, fx.repeatParams, true)
{
}

void NqCaptureEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    triggerSwitch.setDryStore (block);
}

float NqCaptureEngine::playSpeed (float t) noexcept
{
    // Written as a negation so that NaN, which fails the comparison, also gives the slowest speed.
    if (! (t >= 0.0f))
        return 0.25f;
    const auto u = std::min (t, 1.0f);
    // Two straight lines meet at the centre: 0 gives 0.25, 0.5 gives 1 and 1 gives 4, so the
    // middle of the knob is the original speed.
    return u > 0.5f ? 6.0f * u - 2.0f : (u < 0.5f ? 1.5f * u + 0.25f : 1.0f);
}

// Runs from prepare and reset, and computeRecordTime works with these stored copies. At 180 bpm
// the limit is 720 / 180 = 4 s; at 120 bpm the quotient of 6 is cut to 5 s.
void NqCaptureEngine::updateMaxTime() noexcept
{
    tempo = gateData->tempo.get();
    maxTime = buffereffects::maxTimeForTempo (tempo);
}

void NqCaptureEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    sampleRate = (float) spec.sampleRate;
    triggerSwitch.prepare (spec);
    triggerSwitch.reset();
    mix.prepare (spec);

    const auto rate = std::max (sampleRate, 1000.0f);
    // play reads index length as well as the samples below it, so the buffer needs more than the
    // longest recording. At 48000 Hz this gives 240000 + 512 samples.
    const auto capacity = (size_t) (buffereffects::worstCaseSeconds * spec.sampleRate) + 512;
    for (auto& v : voices)
    {
        for (auto& channel : v.capture)
            channel.assign (capacity, 0.0f);
        v.increment.reset ((int) std::floor (0.01f * rate));
        v.gain.reset ((int) std::floor (0.05f * sampleRate));
    }
    gains.assign (std::max<size_t> (spec.maximumBlockSize, 1), 0.0f);

    output.gain.setRampDurationSeconds (0.01);
    output.prepare (spec);
    const auto knobSteps = (int) std::floor (0.0004f * sampleRate);
    lowPassRamp.reset (knobSteps);
    highPassRamp.reset (knobSteps);
    updateMaxTime();
    reset();
    prepared = true;
}

void NqCaptureEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    triggerSwitch.reset();
    // Fully dry until a recording completes, since there is nothing to play yet.
    triggerSwitch.setWetMixProportion (0.0f);
    triggerSwitch.update();
    mix.reset();
    output.reset();
    output.panner.setPan (0.0f);

    for (size_t k = 0; k < voices.size(); ++k)
    {
        auto& v = voices[k];
        v.increment.setCurrentAndTargetValue (v.increment.getTargetValue());
        v.phase = 0.0f;
        for (auto& channel : v.capture)
            std::fill (channel.begin(), channel.end(), 0.0f);
        v.armed = v.playing = false;
        v.remaining = 0;
        // Matches activeVoice = 0 below: the first voice is heard at full gain and the second
        // waits silent for a crossfade.
        v.gain.setCurrentAndTargetValue (k == 0 ? 1.0f : 0.0f);
    }

    lowPassState[0] = lowPassState[1] = highPassState[0] = highPassState[1] = 0.0f;
    std::fill (gains.begin(), gains.end(), 0.0f);
    lowPassRamp.setCurrentAndTargetValue (lowPassRamp.getTargetValue());
    highPassRamp.setCurrentAndTargetValue (highPassRamp.getTargetValue());
    switchPending = false;
    activeVoice = 0;
    if (gateData->tempo.get() != tempo)
        updateMaxTime();
}

float NqCaptureEngine::computeRecordTime (int numSamples) const noexcept
{
    const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, params.duration, numSamples,
                                           modulationReadIndex, 2, cubicCurve);
    float t;
    if (params.sync.get())
    {
        const auto index = params.syncedDuration.value.get();
        // Converting a NaN or infinite index to int is undefined, so such a value selects division
        // 0 first. The upper limit of 7 ends the choice at a whole note.
        const auto division = juce::jlimit (0, 7, std::isfinite (index) ? (int) index : 0);
        const auto inverse = 1.0f / std::max (tempo, 1.0f);
        // Division 4 straight at 120 bpm is 1.875 * 16 / 120 = 0.25 s, and modulation of 1 adds 30
        // / 120 = 0.25 s more.
        t = buffereffects::noteSeconds (division, params.noteKind.get(), inverse) + m * 30.0f * inverse;
    }
    else
    {
        t = durationTable (juce::jlimit (1.0e-5f, 0.999999f, params.duration.value.get())) + 0.5f * m;
    }
    // Negative modulation can push the time below zero, and the upper limit keeps the length
    // inside the capture memory.
    return t < 0.005f ? 0.005f : std::min (t, maxTime);
}

void NqCaptureEngine::startVoice (Voice& v, int numSamples) noexcept
{
    const auto t = computeRecordTime (numSamples);
    // At 44100 Hz the shortest time of 0.005 s would be 220 samples, so the floor raises it to
    // 1024. That keeps the capture well longer than the 128-sample fade-in applied to its start.
    v.length = v.remaining = std::max ((int) (t * sampleRate), 1024);
    // Only the part a recording of this length writes and reads needs clearing.
    const auto used = std::min ((size_t) v.length + 2, v.capture[0].size());
    for (auto& channel : v.capture)
        std::fill (channel.begin(), channel.begin() + (std::ptrdiff_t) used, 0.0f);
    v.armed = true;
    v.playing = false;
    v.writePosition = 0;
    v.increment.setCurrentAndTargetValue (v.increment.getTargetValue());
    v.phase = 0.0f;
    // Passes per second at speed 1; updateParameters turns it into a phase step per sample.
    v.rate = 1.0f / std::max (t, 0.003f);
}

void NqCaptureEngine::updateParameters (bool controlled, bool gateOn, int position, int numSamples) noexcept
{
    if (! takePowerSwitch (params.power.get()))
    {
        mix.setWetMixProportion (0.0f);
        triggerOn = false;
        return;
    }

    manualTrigger = readModulatedKnob (params.engaged, numSamples, 1.0e-7f, 0.9999999f, sCurve) >= 0.5f;
    // A controlling track takes over completely; the button counts only without one.
    triggerOn = controlled ? gateOn : manualTrigger;

    auto& active = voices[(size_t) activeVoice];
    // A new step while the active voice is in use records into the other voice, and the active one
    // keeps sounding until record completes the swap. Another step before then starts that same
    // recording over.
    if (controlled && active.armed && position >= 0)
    {
        switchPending = true;
        startVoice (voices[(size_t) (1 - activeVoice)], numSamples);
    }

    // With no voice in use there is nothing to crossfade from, so the gains jump straight to their
    // places.
    if (! active.armed && triggerOn)
    {
        startVoice (active, numSamples);
        active.gain.setCurrentAndTargetValue (1.0f);
        voices[(size_t) (1 - activeVoice)].gain.setCurrentAndTargetValue (0.0f);
    }

    const auto speed = playSpeed (params.playSpeed.value.get()
                                  + evaluateModulationSlot (*fxCurveTables, modulationBlock, params.playSpeed,
                                                            numSamples, modulationReadIndex, 2, cubicCurve));
    // Has to follow startVoice, which sets the rate. A 0.5 s recording at speed 1 and 48000 Hz
    // gives 2 / 48000 per sample, so one pass lasts 24000 samples; speed 2 halves that.
    for (auto& v : voices)
        v.increment.setTargetValue (speed * v.rate / std::max (sampleRate, 1000.0f));

    lowPassRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, params.lowPass.get()));
    highPassRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, params.highPass.get()));
    // The ramps advance one step per block, not per sample. At 48000 Hz they are floor(0.0004 *
    // 48000) = 19 steps long, so a knob move settles over 19 blocks.
    const auto lp = lowPassRamp.getNextValue();
    const auto hp = highPassRamp.getNextValue();
    lowPassGain = lowPassOfKnob ([] (float x, float rate) { return onePoleGain (50.0f * std::pow (400.0f, x), rate); },
                                 lp, sampleRate); // 50 .. 20000 Hz
    highPassGain = highPassOfKnob ([] (float x, float rate) { return onePoleGain (20.0f * std::pow (250.0f, x), rate); },
                                   hp, sampleRate); // 20 .. 5000 Hz

    // A reading of 0.5 is unity and 1 doubles the level.
    output.gain.setGainLinear (2.0f * readModulatedKnob (params.volume, numSamples, 0.0f, 1.0f, sCurve));

    const auto wet = wetOfMixKnob (
        [] (float knob)
        {
            // The power holds the wet part back at low settings: a knob of 0.5 gives about 0.23.
            const auto m = std::pow (knob, 2.1f);
            return m < 1.0e-7f ? 1.0e-7f : std::min (m, 0.9999999f);
        },
        readModulatedKnob (params.mix, numSamples, 0.0f, 1.0f, sCurve));
    mix.setWetMixProportion (wet);

    output.panner.setPan (readModulatedKnob (params.pan, numSamples, 1.0e-5f, 0.999999f, sCurve) * 2.0f - 1.0f);
}

void NqCaptureEngine::record (Voice& v, const juce::dsp::AudioBlock<float>& input, int n) noexcept
{
    // Zero lets play fill the whole block; only the block in which a recording completes gets a
    // later start.
    v.recordOffset = 0;
    if (! v.armed || v.remaining <= 0)
        return;

    const auto k = std::min (v.remaining, n);
    const auto channels = std::min<size_t> (input.getNumChannels(), 2);
    for (size_t ch = 0; ch < channels; ++ch)
    {
        const auto* x = input.getChannelPointer (ch);
        auto* capture = v.capture[ch].data();
        // With a length of 1024 and blocks of 512, reverse fills 1024 down to 513, then 512 down
        // to 1, leaving index 0 at zero. Forwards fills 0 to 1023 and leaves index 1024 at zero.
        // play reads both layouts with the same rising phase.
        if (forwards)
            std::copy (x, x + k, capture + std::max (v.writePosition, 0));
        else
            for (int i = 0; i < k; ++i)
                capture[v.remaining - i] = x[i]; // the j-th recorded sample lands at L - j
    }
    v.remaining -= k;
    v.writePosition += k;

    if (! v.playing && v.remaining <= 0)
    {
        // Complete: the pass starts with a short fade-in, playback from this sample on.
        v.recordOffset = k;
        for (auto& channel : v.capture)
            for (size_t i = 0; i < fadeIn.size(); ++i)
                channel[i] *= fadeIn[i];
        v.increment.setCurrentAndTargetValue (v.increment.getTargetValue());
        v.phase = 0.0f;
        v.playing = true;
        // Until this point the dry input is heard, so the first recording passes without a gap.
        triggerSwitch.setWetMixProportion (1.0f);
        triggerSwitch.update();

        // The finished voice becomes the active one only now, and the two gains start moving in
        // opposite directions together.
        if (switchPending)
        {
            switchPending = false;
            activeVoice = &v == &voices[0] ? 0 : 1;
            v.gain.setTargetValue (1.0f);
            voices[(size_t) (1 - activeVoice)].gain.setTargetValue (0.0f);
        }
    }
}

void NqCaptureEngine::play (Voice& v, juce::dsp::AudioBlock<float>& out, int n) noexcept
{
    const auto o = v.recordOffset;
    // Only the samples after the end of the recording are rendered; the rest of the block stays
    // without this voice.
    const auto w = n - o;
    if (! v.playing || w <= 0)
        return;

    const auto channels = std::min<size_t> (out.getNumChannels(), 2);
    float* left = out.getChannelPointer (0) + o;
    float* right = channels > 1 ? out.getChannelPointer (1) + o : nullptr;
    const float* capL = v.capture[0].data();
    const float* capR = v.capture[1].data();
    const auto length = (float) v.length;
    auto phase = v.phase;

    for (int l = 0; l < w; ++l)
    {
        phase += v.increment.getNextValue();
        // Taking off the whole part, not just 1, keeps the phase in range for a step of any size.
        // The unchecked window lookup below depends on that.
        if (phase >= 1.0f)
            phase -= std::floor (phase);

        const auto x = length * phase;
        const auto i0 = (int) x;
        // Index length is still valid; the neighbour past it wraps to 0, the start of the loop.
        const auto i1 = i0 + 1 > v.length ? 0 : i0 + 1;
        const auto frac = x - (float) i0;
        const auto g = windowTable.processSampleUnchecked (phase) * v.gain.getNextValue();

        // Added rather than written, because both voices sound during a crossfade. process clears
        // the block beforehand.
        left[l] += (capL[i0] + (capL[i1] - capL[i0]) * frac) * g;
        if (right != nullptr)
            right[l] += (capR[i0] + (capR[i1] - capR[i0]) * frac) * g;
    }

    v.phase = phase;
}

void NqCaptureEngine::filter (juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = std::min<size_t> (block.getNumChannels(), 2);
    const auto n = block.getNumSamples();

    for (size_t ch = 0; ch < channels; ++ch)
    {
        auto* x = block.getChannelPointer (ch);
        auto lpState = lowPassState[ch], hpState = highPassState[ch];
        for (size_t i = 0; i < n; ++i)
        {
            // The state holds twice the last step: with a gain of 0.5, state 0 and input 1 the
            // output is 0.5 and the state becomes 1, so a second input of 1 gives 1. The high-pass
            // runs the same step and subtracts the result from its input.
            const auto lowPass = [&] (float in)
            {
                const auto v = lowPassGain * (in - lpState);
                const auto y = v + lpState;
                lpState = y + v;
                return y;
            };
            const auto highPass = [&] (float in)
            {
                const auto v = highPassGain * (in - hpState);
                const auto low = v + hpState;
                hpState = low + v;
                return in - low;
            };
            x[i] = forwards ? lowPass (highPass (x[i])) : highPass (lowPass (x[i]));
        }
        // Decaying states are cut to zero before they reach denormal size, which would slow the
        // loop down in silence.
        lowPassState[ch] = std::abs (lpState) < 1.0e-15f ? 0.0f : lpState;
        highPassState[ch] = std::abs (hpState) < 1.0e-15f ? 0.0f : hpState;
    }
}

void NqCaptureEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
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
    // Empty captures mean prepare has not run, and record and play would have no memory to use.
    if (n < 1 || voices[0].capture[0].empty())
        return;

    CtrlSeqTrackState track;
    const bool controlled = TriggerGate::readTrack (*gateData, params.track.get(), track);
    const auto gateOn = controlled && track.gateOn;
    const auto position = controlled ? juce::jlimit (-1, n - 2, track.position) : 0;
    updateParameters (controlled, gateOn, position, n);

    // Both mixers need the untouched input, so they take it before the block is overwritten.
    triggerSwitch.pushDrySamples (block);
    mix.pushDrySamples (block);

    for (auto& v : voices)
        record (v, block, n);

    block.clear();
    for (auto& v : voices)
        play (v, block, n);
    filter (block);

    for (size_t k = 0; k < voices.size(); ++k)
    {
        auto& v = voices[k];
        // Once its fade-out has finished, the replaced voice is freed. The active voice is
        // excluded, and a voice still recording is not playing and so is left alone.
        if (v.playing && (int) k != activeVoice && ! v.gain.isSmoothing() && v.gain.getCurrentValue() == 0.0f)
            v.armed = v.playing = false;
        v.remaining = std::max (v.remaining, -1);
    }

    output.process (context, false, false);
    triggerSwitch.mixWetSamples (block);
    mix.mixWetSamples (block);

    // Disarming at once stops recording and lets the next trigger start afresh. The voices keep
    // playing until the switch is fully dry, so the fade-out still has a signal to fade.
    if (! triggerOn)
    {
        triggerSwitch.setWetMixProportion (0.0f);
        triggerSwitch.update();
        for (auto& v : voices)
            v.armed = false;
        if (triggerSwitch.getCurrentWetGain() == 0.0f)
        {
            for (auto& v : voices)
                v.playing = false;
            output.panner.setPan (0.0f);
        }
    }
}
