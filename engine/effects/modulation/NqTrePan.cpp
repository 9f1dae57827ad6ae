/*
 * Multiplies the audio by gain curves drawn from an LFO, with one curve shared by both channels or
 * one for each when they are offset. process moves the rate and offset once per call and cuts the
 * block into pieces; for each piece the LFO writes phases into lfoBuffer, writeCurve turns them
 * into gains in the same memory, and the audio is scaled and mixed with its dry part. prepare must
 * run before process, since it sizes that buffer.
 */
#include "engine/effects/modulation/NqTrePan.h"

#include "engine/effects/common/BlockChunks.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/ModFxKnobs.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double gainRampSeconds = 0.02;
    constexpr float maximumShape = 0.99f;

    float frac (float x) noexcept
    {
        // Subtracting the floor keeps the result at 0 or above for negative input too: -0.25 gives
        // 0.75.
        return x - std::floor (x);
    }
} // namespace

NqTrePan::NqTrePan()
{
    for (int w = 0; w < numWaveforms; ++w)
        tables[static_cast<size_t> (w)].initialise ([w] (float x) { return waveformValue (w, x); });
    mixer.setWetProportion (1.0f);
}

void NqTrePan::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    lfoBuffer.setSize (maxChannels, std::max (maxBlockSize, 1));
    lfo.prepare (spec); // its own 0.3 ms increment glide
    mixer.prepare (sampleRate);
    gain.reset (rampStepCount (gainRampSeconds, sampleRate));
    // The rate and offset ramps are stepped once per process call, so their step counts are counts
    // of calls, not samples; the gain ramp is stepped per sample.
    rateRamp.reset (rampStepCount (0.001, sampleRate));
    offsetRamp.reset (rampStepCount (0.0001, sampleRate));
    reset();
}

void NqTrePan::reset() noexcept
{
    mixer.reset();
    lfo.reset();
    lfoBuffer.clear();
    // Runs after prepare has set the ramp lengths, and drops any glide under way so that playback
    // starts at the set values.
    for (auto* ramp : { &gain, &rateRamp, &offsetRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
}

void NqTrePan::setRate (float hz, bool synced) noexcept
{
    // The rate glides to its new value, while the sync flag takes effect at once.
    rateRamp.setTargetValue (hz);
    lfo.sync = synced;
}

void NqTrePan::setMix (float depth) noexcept
{
    // The depth is limited before the power is taken, as a negative base would give NaN. The curve
    // lifts the middle: depth 0.5 becomes about 0.59.
    mixer.setWetProportion (
        wetOfDepth ([] (float d) { return std::pow (juce::jlimit (0.0f, 1.0f, d), 0.75f); }, depth));
}

void NqTrePan::setStartPhase (float phase) noexcept
{
    lfo.setPhaseOffset (juce::jlimit (0.0f, FxLfo::endValue, phase));
}

void NqTrePan::setChannelOffset (float cycles) noexcept
{
    offsetRamp.setTargetValue (juce::jlimit (0.0f, 1.0f, cycles));
}

void NqTrePan::setShape (float amount) noexcept
{
    shape = juce::jlimit (0.0f, 1.0f, amount);
}

void NqTrePan::setWaveform (int newWaveform) noexcept
{
    waveform = ModFxKnobs::choice (newWaveform, numWaveforms);
}

void NqTrePan::setGainDecibels (float dB) noexcept
{
    // decibelsToGain returns 0 at -100 dB and below, so a low enough setting silences the wet part
    // completely.
    gain.setTargetValue (gainOfDecibels ([] (float d) { return juce::Decibels::decibelsToGain (d); }, dB));
}

float NqTrePan::waveformValue (int shapeIndex, float x) noexcept
{
    switch (ModFxKnobs::choice (shapeIndex, numWaveforms))
    {
    case 0:
        return std::sin (juce::MathConstants<float>::twoPi * x);
    case 1:
        // A triangle starting at its lowest point: -1 at phase 0, 0 at 0.25, 1 at 0.5.
        return 1.0f - 4.0f * std::abs (frac (x) - 0.5f);
    case 2:
        // A falling saw whose jump up to 1 comes 1/127 of a cycle after phase 0; phase 0 itself
        // gives 1 - 252 / 127, about -0.98.
        return 1.0f - 2.0f * frac (x + 126.0f / 127.0f);
    default:
        // The mirror image: it rises from about -0.98 at phase 0 to 1 at phase 126/127, then
        // drops.
        return 1.0f - 2.0f * frac (1.0f - x + 126.0f / 127.0f);
    }
}

const NqTrePan::WaveTable& NqTrePan::getWaveformTable (int index) const noexcept
{
    return tables[static_cast<size_t> (ModFxKnobs::choice (index, numWaveforms))];
}

float NqTrePan::gainAt (const WaveTable& table, float phase, float shapeAmount) noexcept
{
    // Holding k below 1 keeps the divisor in the last line above 0; with k at 1 and t at 0 it
    // would be 0 / 0.
    const auto k = juce::jlimit (0.0f, maximumShape, shapeAmount);
    const auto t = table[phase];
    // The ends and the middle do not move with k: t of -1, 0 and 1 give 0, 0.5 and 1. In between,
    // the curve bends outwards, nearer a square: t = 0.5 gives 0.75 at k = 0 and 0.375 + 0.5 =
    // 0.875 at k = 0.5.
    return 0.5f + 0.5f * t * (1.0f + k) / (1.0f - k + 2.0f * k * std::abs (t));
}

void NqTrePan::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // Returns before the ramps step, so a call that cannot produce sound leaves the rate and
    // offset glides where they were.
    if (maxBlockSize < 1 || block.getNumChannels() == 0)
        return;

    // Rate and L-R offset move one step per block.
    lfo.setRate (std::abs (rateRamp.getNextValue()));
    const auto offset = offsetRamp.getNextValue();
    lfo.setStereoOffset (offset);
    // Decided once per call so that the pieces of a block agree on whether the right channel has
    // its own curve.
    const auto separateChannels = block.getNumChannels() > 1 && offset != 0.0f;

    forEachChunk (block, maxChannels, maxBlockSize,
                  [this, separateChannels] (const juce::dsp::AudioBlock<float>& piece)
                  { processChunk (piece, separateChannels); });
}

void NqTrePan::writeCurve (float* phasesToGains, int n) const noexcept
{
    const auto& table = tables[static_cast<size_t> (ModFxKnobs::choice (waveform, numWaveforms))];
    const auto k = juce::jlimit (0.0f, maximumShape, shape);

    // At shape 0 the curve is 0.5 + 0.5 t to the bit, without the division.
    if (k == 0.0f)
    {
        // Overwriting in place works because each phase is read before its own slot receives the
        // gain.
        for (int i = 0; i < n; ++i)
            phasesToGains[i] = 0.5f + 0.5f * table[phasesToGains[i]];
    }
    else
    {
        for (int i = 0; i < n; ++i)
            phasesToGains[i] = gainAt (table, phasesToGains[i], k);
    }
}

void NqTrePan::processChunk (const juce::dsp::AudioBlock<float>& block, bool separateChannels) noexcept
{
    const auto channels = static_cast<int> (block.getNumChannels());
    const auto n = static_cast<int> (block.getNumSamples());

    // Channel 1's phases are only read when the channels take curves of
    // their own; while the LFO's own offset rests at 0 they are a copy of
    // channel 0's, so the copy is left out (the LFO's state moves the same).
    const auto& stereo = lfo.stereoRamp;
    const auto phaseChannels = separateChannels || stereo.isSmoothing() || stereo.getTargetValue() != 0.0f ? 2u : 1u;
    juce::dsp::AudioBlock<float> phases (lfoBuffer);
    lfo.process (phases.getSubsetChannelBlock (0, phaseChannels).getSubBlock (0, static_cast<size_t> (n)), n);

    // The phases become the gain curves in place, channel 1's only when it
    // has its own; the right channel otherwise takes the left's.
    auto* curve0 = lfoBuffer.getWritePointer (0);
    writeCurve (curve0, n);
    // The right channel follows the left's gains even if the LFO wrote a second row while its own
    // offset was still gliding.
    const float* curve1 = curve0;
    if (separateChannels)
    {
        auto* own = lfoBuffer.getWritePointer (1);
        writeCurve (own, n);
        curve1 = own;
    }

    auto* left = block.getChannelPointer (0);
    auto* right = channels > 1 ? block.getChannelPointer (1) : nullptr;

    if (! gain.isSmoothing() && ! mixer.isGliding())
    {
        // Gains at rest (most blocks): the same products as below, with the
        // wet gain times the output gain taken once; each channel a loop of
        // its own that vectorises.
        const auto wetTimesGain = mixer.getWetTarget() * gain.getTargetValue();
        // The output gain scales the wet product alone; the dry part goes through without it.
        const auto dryGain = mixer.getDryTarget();
        const auto apply = [wetTimesGain, dryGain, n] (float* x, const float* g) noexcept
        {
            for (int i = 0; i < n; ++i)
                x[i] = wetTimesGain * g[i] * x[i] + dryGain * x[i];
        };

        apply (left, curve0);
        if (right != nullptr)
            apply (right, curve1);
        return;
    }

    for (int i = 0; i < n; ++i)
    {
        // The ramps move once per sample frame, before either channel is written, so left and
        // right get equal gains.
        const auto g = gain.getNextValue();
        float dryGain, wetGain;
        mixer.next (dryGain, wetGain);

        // The input is kept in a local because the wet and dry terms both need it and the result
        // replaces it.
        const auto xl = left[i];
        left[i] = wetGain * g * curve0[i] * xl + dryGain * xl;

        if (right != nullptr)
        {
            const auto xr = right[i];
            right[i] = wetGain * g * curve1[i] * xr + dryGain * xr;
        }
    }
}
