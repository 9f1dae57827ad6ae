/*
 * Runs a block through four vowel filters side by side, one for each corner of an XY pad, and
 * replaces it with their weighted sum, scaled by one output gain. The controls are read once per
 * process call: they set the filters' targets, the pad position and from it the corner weights,
 * which glide as ramps while the audio is mixed. An optional rotary motion adds a circling offset
 * to the pad position and can be locked to the host's transport. The transport lock has to come
 * before the controls are read, and preparation before either, since it sizes the corner buffer
 * and marks the next block as a fresh start.
 */
#include "engine/filters/Filter_FormantEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/TempoSyncRate.h"
#include "engine/effects/common/EngineMath.h"
#include "model/FilterEngineData.h"
#include "model/GateCtrlSeqData.h"

#include <algorithm>
#include <cmath>

namespace
{
    // These limits keep a knob strictly inside 0..1 after modulation, so neither end value is
    // reached exactly.
    constexpr float knobLow = 1.0e-7f;
    constexpr float knobHigh = 0.9999999f;
    constexpr float cornerSumGain = 1.8f;
    constexpr int freeRotaryRateTable = 1; // 0.01 .. 10 Hz

    float limitKnob (float value, float low, float high) noexcept
    {
        return value >= low ? std::min (value, high) : low; // not-a-number reads as low
    }

    // Pad position 0..1 to 0..254, 127 at the centre.
    float padCoordinate (float v) noexcept
    {
        return juce::jlimit (-128.0f, 127.0f, (2.0f * v - 1.0f) * 127.0f) + 127.0f;
    }
} // namespace

Filter_FormantEngine::Filter_FormantEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                            FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse)
    : Filter_EngineBase (filterDataToUse, modDataToUse, fxDataToUse, gateDataToUse)
{
    // Every gain starts at zero, so nothing sounds until the first control update has set real
    // targets.
    for (auto& ramp : cornerGainRamps)
        ramp.setCurrentAndTargetValue (0.0f);
    outputGain.setGainLinear (0.0f);
}

Filter_FormantEngine::~Filter_FormantEngine() = default;

std::array<float, Filter_FormantEngine::numCorners> Filter_FormantEngine::cornerWeights (float x, float y) noexcept
{
    // With y upwards, a and b grow towards the top right corner. The result's order must match
    // that of the vowel blocks and filters, which are indexed by the same k.
    const auto a = padCoordinate (x);
    const auto b = padCoordinate (y);

    // The products below are slightly uneven because they mix 254 and 255: at the centre they
    // would give about 0.250 top right, 0.252 bottom right, 0.254 bottom left and 0.244 for the
    // rest. The exact centre is therefore set to equal parts.
    if (a == 127.0f && b == 127.0f)
        return { 0.25f, 0.25f, 0.25f, 0.25f };

    // The scale brings 254 * 254 = 64516 to just over 1, which the limit cuts to 1. In the top
    // right corner that gives 1, and about 0.004 is left for the bottom right.
    const auto product = [] (float p, float q) { return juce::jlimit (0.0f, 1.0f, (p * q) * 0.00155038f * 0.01f); };
    const auto topRight = product (a, b);
    const auto bottomRight = product (255.0f - b, a);
    const auto bottomLeft = product (255.0f - a, 255.0f - b);
    // The top left takes what the others leave, so the weights add up to 1 unless this limit cuts
    // in.
    const auto topLeft = juce::jlimit (0.0f, 1.0f, 1.0f - topRight - bottomLeft - bottomRight);
    return { topLeft, topRight, bottomLeft, bottomRight };
}

int Filter_FormantEngine::vowelIndex (float knob, float modulation) noexcept
{
    // Full modulation moves the choice by four vowels. The sum is cut towards zero, so -0.5 still
    // gives vowel 0, while -2.3 becomes -2 and wraps to the second vowel from the end.
    const auto v = knob + 4.0f * modulation;
    if (! std::isfinite (v))
        return 0;

    // Limiting before the cast matters: converting a float outside the int range is undefined.
    auto index = static_cast<int> (juce::jlimit (-1000.0f, 1000.0f, v));
    if (index < 0)
        index += VowelFormantTable::numVowels;
    return juce::jlimit (0, VowelFormantTable::numVowels - 1, index);
}

//==============================================================================
void Filter_FormantEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    processingRate = static_cast<float> (spec.sampleRate);
    const auto maxBlock = static_cast<int> (std::max<juce::uint32> (spec.maximumBlockSize, 1));

    // Each corner owns two neighbouring channels, 2k and 2k + 1. At least one sample is allocated,
    // because process uses this length as its step.
    cornerBlock.setSize (2 * numCorners, maxBlock);
    cornerBlock.clear();
    phaseBlock.setSize (1, maxBlock);
    phaseBlock.clear();

    for (auto& ramp : cornerGainRamps)
        ramp.reset (rampStepCount (0.005, spec.sampleRate));

    for (auto& filter : vowelFilters)
    {
        filter.prepare (spec);
        filter.setBandwidthRate (0.1f);
    }

    rotaryPhasor.prepare (spec);
    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.05);

    restart();
}

void Filter_FormantEngine::reset() noexcept
{
    // The gains jump to their targets, but the vowel filters keep their states and the rotary its
    // phase, so a sounding filter carries on.
    for (auto& ramp : cornerGainRamps)
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());
    outputGain.reset();
}

void Filter_FormantEngine::restart() noexcept
{
    reset();

    // The section restarts the model it switches to: the tail of the last
    // time this model ran must not come back with it.
    for (auto& filter : vowelFilters)
        filter.reset();

    firstBlock = true;
}

float Filter_FormantEngine::readMod (const FxModSlot& slot, int numSamples) const noexcept
{
    // One value is read for the whole block, so modulation moves in block steps; the ramps and
    // glides further on smooth them.
    return evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples, ModulationReadIndex::effect, 2,
                                   0);
}

//==============================================================================
void Filter_FormantEngine::updateControls (int numSamples) noexcept
{
    auto& data = *filterData;

    for (size_t k = 0; k < numCorners; ++k)
    {
        const auto& corner = data.vowelBlocks[k];
        const std::array<int, 3> morphVowels{ corner.morphVowels[0].get(), corner.morphVowels[1].get(),
                                              corner.morphVowels[2].get() };

        // In morph mode the three morph vowels and the amount decide, and the index is passed as
        // 0. Otherwise the single vowel does, and the amount is 0.
        if (corner.morphModeOn.get())
        {
            const auto amount = limitKnob (corner.morph.value.get() + readMod (corner.morph, numSamples), 0.0f, 1.0f);
            vowelFilters[k].setVowel (0, corner.voiceType.get(), true, morphVowels, amount);
        }
        else
        {
            const auto index = vowelIndex (corner.vowel.value.get(), readMod (corner.vowel, numSamples));
            vowelFilters[k].setVowel (index, corner.voiceType.get(), false, morphVowels, 0.0f);
        }
    }

    // The knob spans -12 to +12 dB: 0.5 gives 0 dB, so the linear gain is then the fixed 1.8, and
    // the ends come to about 0.45 and 7.2.
    const auto gain =
        limitKnob (data.formantGain.value.get() + readMod (data.formantGain, numSamples), 1.0e-6f, 0.999999f);
    outputGain.setGainLinear (cornerSumGain * juce::Decibels::decibelsToGain (24.0f * gain - 12.0f));

    const auto resonance =
        limitKnob (data.formantQ.value.get() + readMod (data.formantQ, numSamples), knobLow, knobHigh);
    const auto glide =
        limitKnob (data.formantSmoothing.value.get() + readMod (data.formantSmoothing, numSamples), knobLow, knobHigh);

    for (auto& filter : vowelFilters)
    {
        filter.setBandwidthRate (glide);
        filter.setResonance (resonance);
    }

    // This has to precede the fresh-start snap below, which jumps to the corner targets set here.
    updateXyPosition (numSamples);

    // A fresh start plays its settings at once instead of gliding in from
    // what the model last held (at another sample rate too).
    if (firstBlock)
    {
        for (auto& filter : vowelFilters)
            filter.snapToTargets();
        for (auto& ramp : cornerGainRamps)
            ramp.setCurrentAndTargetValue (ramp.getTargetValue());
        outputGain.reset();
        firstBlock = false;
    }
}

float Filter_FormantEngine::computeRotaryRate (int numSamples) const noexcept
{
    const auto& data = *filterData;
    const auto hostTempo = gateData->tempo.get();
    const auto tempo = std::max (hostTempo, TempoSyncRate::minimumTempo);

    if (data.rotarySync.get())
    {
        // The limit also turns a value that is not a number into 0 before the cast.
        const auto division =
            juce::jlimit (0, 13, static_cast<int> (limitKnob (data.rotarySyncSpeed.value.get(), 0.0f, 13.0f)));
        // Modulation is added in Hz in proportion to the tempo: at 120 BPM a modulation of 1 adds
        // 4 Hz. It comes from the free speed's slot in this mode too.
        const auto rate = getSyncedRateHz (division, std::max (data.rotarySyncKind.get(), 0), hostTempo) +
                          readMod (data.rotaryFreeSpeed, numSamples) * tempo / 30.0f;
        return limitKnob (rate, 0.001f, 20.0f);
    }

    const auto x = limitKnob (data.rotaryFreeSpeed.value.get() + 0.8f * readMod (data.rotaryFreeSpeed, numSamples),
                              knobLow, knobHigh);
    return limitKnob ((*curveTables)[freeRotaryRateTable](x), 0.01f, 10.0f);
}

Filter_FormantEngine::PadOffset Filter_FormantEngine::computeRotaryOffsets (int numSamples) noexcept
{
    const auto& data = *filterData;
    const auto tempo = std::max (gateData->tempo.get(), TempoSyncRate::minimumTempo);
    // The tempo is floored above because it is the divisor here. At 48 kHz and 120 BPM a beat is
    // 24000 samples.
    rotaryPhasor.samplesPerBeat = rotaryPhasor.sampleRate * 60.0f / tempo;

    const auto rate = computeRotaryRate (numSamples);

    // Half the knob is the circle's radius, so at full width a circle around the pad's centre just
    // reaches the edges.
    rotaryWidth = 0.5f * data.rotaryWidth.value.get();
    if (data.rotaryWidth.enabled.get())
        rotaryWidth = limitKnob (rotaryWidth + 0.5f * readMod (data.rotaryWidth, numSamples), knobLow, 0.4999999f);

    // The increment is in cycles per sample: 2 Hz at 48 kHz is 1/24000.
    rotaryPhasor.increment.setTargetValue (std::abs (rate) * rotaryPhasor.reciprocalSampleRate);
    rotaryPhasor.process (juce::dsp::AudioBlock<float> (phaseBlock), numSamples);

    // The phase at the block's first sample places the pad for the whole block; the corner ramps
    // hide the steps between blocks.
    const auto p = phaseBlock.getSample (0, 0);
    // Mirroring the phase reverses the rotation: 0.25 becomes 0.75, so y is offset by minus the
    // width instead of plus.
    const auto q = data.rotaryDirection.get() > 0 ? 1.0f - p : p;
    const auto angle = juce::MathConstants<float>::twoPi * q;
    return { rotaryWidth * std::cos (angle), rotaryWidth * std::sin (angle) };
}

void Filter_FormantEngine::updateXyPosition (int numSamples) noexcept
{
    auto& data = *filterData;
    const auto offsets = data.rotaryOn.get() ? computeRotaryOffsets (numSamples) : PadOffset();

    // The limit comes after knob, modulation and rotary are summed, so a circle that leaves the
    // pad is flattened along its edge.
    playedX =
        limitKnob (data.formantX.value.get() + readMod (data.formantX, numSamples) + offsets.x, knobLow, knobHigh);
    playedY =
        limitKnob (data.formantY.value.get() + readMod (data.formantY, numSamples) + offsets.y, knobLow, knobHigh);

    data.formantLivePosition.publish (playedX, playedY);

    const auto weights = cornerWeights (playedX, playedY);
    for (size_t k = 0; k < numCorners; ++k)
        cornerGainRamps[k].setTargetValue (weights[k]);
}

void Filter_FormantEngine::syncRotaryToTransport() noexcept
{
    const auto& data = *filterData;

    // The phase is derived from the position as if the speed had been constant since position 0. A
    // modulated speed would make it jump, so the phasor then runs freely, as it does while the
    // host is stopped.
    if (! data.rotaryOn.get() || ! data.rotarySync.get() || data.rotaryFreeSpeed.enabled.get() ||
        ! gateData->hostPlaying.get())
        return;

    // Cycles per sample times samples per beat times beats gives the cycles so far. With 1/24000,
    // 24000 and position 5.25 that is 5.25 cycles, so the phase becomes 0.25. Double precision
    // keeps the fraction accurate far into a song.
    const auto cycles = static_cast<double> (rotaryPhasor.workingIncrement) * rotaryPhasor.samplesPerBeat *
                        std::abs (gateData->hostPosition.get());
    rotaryPhasor.phase = static_cast<float> (cycles - std::floor (cycles));
}

//==============================================================================
void Filter_FormantEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto total = static_cast<int> (block.getNumSamples());
    // At most two channels are worked on; further ones stay as they came in.
    const auto channels = static_cast<int> (std::min<size_t> (block.getNumChannels(), 2));
    const auto chunk = cornerBlock.getNumSamples();

    if (total < 1 || channels < 1 || chunk < 1)
        return;

    syncRotaryToTransport();
    // The controls get the full length, not a piece's, so a split block still reads its modulation
    // once.
    updateControls (total);

    // A block longer than prepared is worked in prepared-size pieces.
    for (int start = 0; start < total; start += chunk)
    {
        const auto n = std::min (chunk, total - start);
        auto audio = block.getSubBlock (static_cast<size_t> (start), static_cast<size_t> (n))
                         .getSubsetChannelBlock (0, static_cast<size_t> (channels));

        // Corners with weight 0 are filtered as well, so their states are current when the pad
        // moves towards them.
        for (size_t k = 0; k < numCorners; ++k)
        {
            auto group = juce::dsp::AudioBlock<float> (cornerBlock)
                             .getSubsetChannelBlock (2 * k, static_cast<size_t> (channels))
                             .getSubBlock (0, static_cast<size_t> (n));
            group.copyFrom (audio);
            vowelFilters[k].process (juce::dsp::ProcessContextReplacing<float> (group));
        }

        // The block is input and output at once, so it may be cleared only after all four corners
        // have copied it.
        audio.clear();

        for (size_t k = 0; k < numCorners; ++k)
        {
            auto& ramp = cornerGainRamps[k];
            const auto* left = cornerBlock.getReadPointer (static_cast<int> (2 * k));
            const auto* right = cornerBlock.getReadPointer (static_cast<int> (2 * k + 1));
            auto* outL = audio.getChannelPointer (0);
            auto* outR = channels > 1 ? audio.getChannelPointer (1) : nullptr;

            // A settled ramp allows one vector operation per channel with a fixed weight.
            if (! ramp.isSmoothing())
            {
                const auto w = ramp.getTargetValue();
                juce::FloatVectorOperations::addWithMultiply (outL, left, w, n);
                if (outR != nullptr)
                    juce::FloatVectorOperations::addWithMultiply (outR, right, w, n);
                continue;
            }

            for (int i = 0; i < n; ++i)
            {
                // The ramp advances once per sample and both channels share the value; a second
                // call for the right channel would run the glide at double speed.
                const auto w = ramp.getNextValue();
                outL[i] += w * left[i];
                if (outR != nullptr)
                    outR[i] += w * right[i];
            }
        }

        outputGain.process (juce::dsp::ProcessContextReplacing<float> (audio));
    }
}
