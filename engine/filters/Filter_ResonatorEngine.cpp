/*
 * Feeds one optionally filtered input to a bank of tuned resonators in parallel and replaces the
 * audio with their scaled sum. Each process call advances the step sequencer, turns knobs and
 * modulation into settings for the whole block, then renders in pieces that fit the scratch
 * buffer. The first voice sets the base note, and the others are tuned as intervals from it, so
 * voices are updated in order. A restart empties the strings and makes the next block land its
 * glides at once.
 */
#include "engine/filters/Filter_ResonatorEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/common/EngineMath.h"
#include "model/FilterEngineData.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The knob limits stop just short of 0 and 1.
    constexpr float knobLow = 1.0e-7f;
    constexpr float knobHigh = 0.9999999f;
    // Fixed scale on the summed voices; with the gain knob at its centre (0 dB) it is the whole
    // output gain.
    constexpr float sumScale = 0.12f;

    // The lowest note the bank plays is MIDI 0 two semitones down (7.3 Hz).
    constexpr double longestPeriodSeconds = 0.2;

    float limitKnob (float value, float low, float high) noexcept
    {
        return value >= low ? std::min (value, high) : low; // not-a-number reads as low
    }

    // Rounds down, so -0.5 becomes -1 where a plain cast would give 0. Infinite and not-a-number
    // values return low, because converting them to int is undefined.
    int floorToInt (float value, int low, int high) noexcept
    {
        return std::isfinite (value) ? juce::jlimit (low, high, static_cast<int> (std::floor (value))) : low;
    }

    // A stored value other than 1 or 2 selects the low-pass.
    juce::dsp::StateVariableTPTFilterType inputFilterType (int stored) noexcept
    {
        switch (stored)
        {
        case 1:
            return juce::dsp::StateVariableTPTFilterType::highpass;
        case 2:
            return juce::dsp::StateVariableTPTFilterType::bandpass;
        default:
            return juce::dsp::StateVariableTPTFilterType::lowpass;
        }
    }
} // namespace

ResonatorUnitProc::ResonatorUnitProc()
{
    stage.gain.setGainLinear (1.0f);
    stage.gain.setRampDurationSeconds (0.05);
    stage.panner.setRule (juce::dsp::PannerRule::squareRoot3dB);
    // The period at 7.3 Hz is about 0.137 s, which fits. Allowing lower notes or a wider fine
    // range would need a longer maximum.
    resonator.setMaximumPeriodSeconds (longestPeriodSeconds);
}

void ResonatorUnitProc::prepare (const juce::dsp::ProcessSpec& spec)
{
    resonator.prepare (spec);
    stage.prepare (spec);
}

void ResonatorUnitProc::reset() noexcept
{
    resonator.reset();
    stage.reset();
}

// The resonator writes to the output and the stage then applies gain and pan there in place. The
// input stays unchanged, so the same block can feed the next voice.
void ResonatorUnitProc::process (const juce::dsp::AudioBlock<const float>& input,
                                 const juce::dsp::AudioBlock<float>& output) noexcept
{
    auto out = output;
    resonator.process (juce::dsp::ProcessContextNonReplacing<float> (input, out));
    stage.process (juce::dsp::ProcessContextReplacing<float> (out), false, false);
}

//==============================================================================
Filter_ResonatorEngine::Filter_ResonatorEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                                FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse)
    : Filter_EngineBase (filterDataToUse, modDataToUse, fxDataToUse, gateDataToUse)
    , sequencer (filterDataToUse, gateDataToUse)
{
    // Tabulated once over 0..1 at 128 points, so updateControls looks the cutoff up instead of
    // evaluating the curve for each block.
    inputFreqTable.initialise ([] (float x) { return inputCutoffHz (x); }, 0.0f, 1.0f, 128);
    outputGain.setGainLinear (0.0f);
}

Filter_ResonatorEngine::~Filter_ResonatorEngine() = default;

// Linear from 0.01 ms to about 2.5 s; knob 0.5 gives 1.25 s.
float Filter_ResonatorEngine::decaySeconds (float knob) noexcept
{
    return 2.49999f * limitKnob (knob, knobLow, 0.999999f) + 0.00001f;
}

float Filter_ResonatorEngine::inputCutoffHz (float knob) noexcept
{
    return expCurve20 (knob) * 9950.0f + 50.0f;
}

void Filter_ResonatorEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    processingRate = static_cast<float> (spec.sampleRate);

    for (auto& unit : units)
        unit.prepare (spec);

    inputFilter.setResonance (0.707f);
    // The filter needs a cutoff below half the sample rate. At 44.1 kHz the 10 kHz stands, while
    // at 16 kHz the limit is 7.2 kHz.
    inputFilter.setCutoffFrequency (std::min (10000.0f, 0.45f * processingRate));
    inputFilter.prepare (spec);

    sequencer.prepare (spec);

    // Both ramps advance once per process call, not per sample. At 48 kHz their 0.4 and 0.3 ms are
    // about 19 and 14 steps, so the glides last that many blocks.
    inputFreqRamp.reset (rampStepCount (0.0004, spec.sampleRate));
    seqOffsetRamp.reset (rampStepCount (0.0003, spec.sampleRate));
    inputFreqRamp.setCurrentAndTargetValue (inputFreqRamp.getTargetValue());

    // Channels 0 and 1 hold the voice being rendered, 2 and 3 the running sum.
    voiceBuffer.setSize (4, static_cast<int> (std::max<juce::uint32> (spec.maximumBlockSize, 1)));
    voiceBuffer.clear();

    outputGain.prepare (spec);
    outputGain.setRampDurationSeconds (0.05);

    restart();
}

void Filter_ResonatorEngine::reset() noexcept
{
    // The strings ring on and the sequencer keeps its step and transposition;
    // only the level, pan and input-filter glides land on their targets.
    for (auto& unit : units)
        unit.stage.reset();

    inputFreqRamp.setCurrentAndTargetValue (inputFreqRamp.getTargetValue());
    seqOffsetRamp.setCurrentAndTargetValue (seqOffsetRamp.getTargetValue());
    outputGain.reset();
}

void Filter_ResonatorEngine::restart() noexcept
{
    reset();

    for (auto& unit : units)
        unit.reset();

    // Overrides the target that reset has just landed on, so no transposition is left over from
    // the last step played.
    seqOffsetRamp.setCurrentAndTargetValue (0.0f);
    inputFilter.reset();
    sequencer.reset();
    currentStep = -1;
    firstBlock = true;
}

float Filter_ResonatorEngine::readMod (const FxModSlot& slot, int numSamples) const noexcept
{
    return evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples, ModulationReadIndex::effect, 2,
                                   0);
}

//==============================================================================
void Filter_ResonatorEngine::updateControls (int numSamples) noexcept
{
    const auto& data = *filterData;

    const auto decay = decaySeconds (data.resonatorDecay.value.get() + readMod (data.resonatorDecay, numSamples));
    const auto colour =
        limitKnob (data.resonatorColor.value.get() + readMod (data.resonatorColor, numSamples), knobLow, 0.999999f);

    // The sequencer's transposition glides over a few blocks.
    if (currentStep >= 0)
    {
        // The step index is held to the table's last entry and its value to one octave either way.
        // This runs before the voice loop, which reads the ramp for the first voice.
        const auto stepIndex = static_cast<size_t> (std::min (currentStep, FilterEngineData::numResoSeqSteps - 1));
        seqOffsetRamp.setTargetValue (static_cast<float> (juce::jlimit (-12, 12, data.resoSeqSteps[stepIndex].get())));
        seqOffsetRamp.getNextValue();
    }
    else
    {
        // With the sequencer off, the transposition drops to 0 at once instead of gliding.
        seqOffsetRamp.setCurrentAndTargetValue (0.0f);
    }

    int baseNote = 0;

    for (size_t v = 0; v < units.size(); ++v)
    {
        const auto& voice = data.resonatorVoices[v];
        auto& unit = units[v];
        // A voice that is off still gets all its settings below. The first voice therefore
        // supplies the base note even when silent.
        unitPower[v] = voice.on.get();

        unit.resonator.setDecayTime (decay);
        unit.resonator.setDamping (colour);

        const auto pan = limitKnob (voice.pan.value.get() + readMod (voice.pan, numSamples), knobLow, knobHigh);
        unit.stage.panner.setPan (juce::jlimit (-1.0f, 1.0f, 2.0f * pan - 1.0f));

        const auto level = limitKnob (voice.gain.value.get() + readMod (voice.gain, numSamples), knobLow, knobHigh);
        // Spans -12 to +12 dB, with 0 dB at 0.5.
        unit.stage.gain.setGainDecibels (24.0f * level - 12.0f);

        const auto fine = limitKnob (voice.fine.value.get() + readMod (voice.fine, numSamples), knobLow, knobHigh);
        // Fine tuning only lowers the pitch: 1 leaves the note as it is, 0.5 is one semitone down
        // and 0 is two.
        const auto fineSemitones = 2.0f * fine - 2.0f;

        // Bounded well inside the int range before the sums below are floored.
        const auto pitch = limitKnob (voice.pitch.value.get(), -1000.0f, 1000.0f);
        const auto pitchMod = readMod (voice.pitch, numSamples);
        int note = 0;

        if (v == 0)
        {
            // Pitch 24 with modulation 0.5 and a step of 7 gives 36 + 18 + 7 = note 61. The sum is
            // floored, so a gliding transposition moves in whole semitones.
            const auto base = juce::jlimit (0.0f, 72.0f, pitch) + 12.0f;
            note = floorToInt (pitchMod * 36.0f + base + seqOffsetRamp.getCurrentValue(), 0, 72);
            baseNote = note;
        }
        else
        {
            // Knob value 24 is unison. With base note 61, a pitch of 31 gives an interval of 7 and
            // note 68; the first voice's modulation and the sequencer step reach this voice
            // through the base note.
            const auto interval = floorToInt (pitchMod * 24.0f + pitch - 24.0f, -24, 24);
            note = juce::jlimit (0, 127, interval + baseNote);
        }

        unit.resonator.setPitch (note, fineSemitones);
    }

    const auto gain =
        limitKnob (data.resonatorGain.value.get() + readMod (data.resonatorGain, numSamples), knobLow, knobHigh);
    outputGain.setGainLinear (sumScale * juce::Decibels::decibelsToGain (24.0f * gain - 12.0f));

    inputFilterOn = data.resonatorInputFilterOn.get();
    inputFilter.setType (inputFilterType (data.resonatorInputFilterType.get()));

    const auto cutoffKnob = limitKnob (
        data.resonatorInputCutoff.value.get() + readMod (data.resonatorInputCutoff, numSamples), knobLow, 0.999999f);
    inputFreqRamp.setTargetValue (inputFreqTable (cutoffKnob));

    // A fresh start plays its settings at once. The decay and damping ramps
    // would otherwise start from what the strings were last set to (at
    // another sample rate, or before a state was loaded) and glide for many
    // blocks into the strings' ringing. The strings are empty here, so their
    // reset only lands the ramps.
    if (firstBlock)
    {
        for (auto& unit : units)
            unit.reset();

        inputFreqRamp.setCurrentAndTargetValue (inputFreqRamp.getTargetValue());
        seqOffsetRamp.setCurrentAndTargetValue (seqOffsetRamp.getTargetValue());
        outputGain.reset();
        firstBlock = false;
    }

    // Read after the first-block code, so a fresh start uses the landed cutoff. The table knows
    // nothing of the sample rate, so the limit is applied again here.
    inputFilter.setCutoffFrequency (std::min (inputFreqRamp.getNextValue(), 0.45f * processingRate));
}

void Filter_ResonatorEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto total = static_cast<int> (block.getNumSamples());
    const auto channels = std::min<size_t> (block.getNumChannels(), NqPluckResonator2::maxChannels);
    const auto chunk = voiceBuffer.getNumSamples();

    if (total < 1 || channels < 1 || chunk < 1)
        return;

    // Advanced once by the full block length, before updateControls reads the step. While the
    // sequencer is off it is not advanced, and -1 is published as the step.
    currentStep = filterData->resoSeqOn.get() ? sequencer.advance (total) : -1;
    filterData->resoSeqStep = currentStep;

    updateControls (total);

    // A block longer than prepared is worked in prepared-size pieces.
    for (int start = 0; start < total; start += chunk)
    {
        const auto n = static_cast<size_t> (std::min (chunk, total - start));
        auto audio = block.getSubBlock (static_cast<size_t> (start), n).getSubsetChannelBlock (0, channels);

        // Filtered in place ahead of the voices, so all of them hear the same filtered input.
        // Snapping clears tiny leftover filter states, which are slow to compute with.
        if (inputFilterOn)
        {
            inputFilter.process (juce::dsp::ProcessContextReplacing<float> (audio));
            inputFilter.snapToZero();
        }

        const auto work = juce::dsp::AudioBlock<float> (voiceBuffer).getSubBlock (0, n);
        const auto voiceOut = work.getSubsetChannelBlock (0, channels);
        // Kept apart from the voice channels, because each voice overwrites those with its own
        // output.
        auto sum = work.getSubsetChannelBlock (2, channels);
        sum.clear();

        for (size_t v = 0; v < units.size(); ++v)
        {
            // A silent voice is not run, which saves its processing time.
            if (! unitPower[v])
                continue;

            units[v].process (audio, voiceOut);
            sum.add (voiceOut);
        }

        // The sum replaces the input, so no dry signal passes, and with all voices off the block
        // is silent.
        audio.copyFrom (sum);
        outputGain.process (juce::dsp::ProcessContextReplacing<float> (audio));
    }
}
