/*
 * Runs a block through a vowel formant filter and an output gain, then blends it with the
 * unprocessed signal. Each non-empty block first opens the trigger gate, then reads the record
 * into the filter, gain and mixer, and only then processes audio, so the settings apply to the
 * block they were read for. The firstBlock flag links prepare to the next powered update, which
 * lands the glides instead of letting them run.
 */
#include "engine/effects/filtereq/NqVowelEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr float knobLow = 1.0e-5f;
    constexpr float pathGain = 1.2f;        // after the filter's 0.4 band sum
    constexpr float fixedResonance = 0.95f; // a band Q of about 11.5; the unit has no Q knob
} // namespace

NqVowelEngine::NqVowelEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                              GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
}

NqVowelEngine::~NqVowelEngine() = default;

int NqVowelEngine::vowelIndex (float knob, float modulation) noexcept
{
    // Modulation is scaled before truncation: knob 1 with modulation 0.5 gives 3.25, so vowel 3.
    const auto v = knob + 4.5f * modulation;
    if (! std::isfinite (v))
        return 0;
    // The inner limit keeps the float within int range, since converting a larger value would be
    // undefined. Non-finite input has already returned vowel 0 above.
    return juce::jlimit (0, VowelFormantTable::numVowels - 1, static_cast<int> (juce::jlimit (-100.0f, 100.0f, v)));
}

void NqVowelEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

void NqVowelEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    filter.prepare (spec);
    gain.prepare (spec);
    mixer.prepare (spec);
    mixer.update();
    mixer.reset();
    gain.setRampDurationSeconds (0.05);
    filter.setResonance (fixedResonance);
    reset();
    firstBlock = true;
    prepared = true;
}

void NqVowelEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    filter.reset();
    gain.reset();
    mixer.reset();
}

void NqVowelEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->vowelParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // Only the wet share changes here; the other settings keep their last values. Leaving
        // early also keeps firstBlock set, so a unit prepared while off still snaps on its first
        // powered block.
        mixer.setWetMixProportion (0.0f);
        mixer.update();
        return;
    }

    const auto morphAmount = readModulatedKnob (record.morph, numSamples, 0.0f, 1.0f);
    const auto vowelMod =
        evaluateModulationSlot (*fxCurveTables, modulationBlock, record.vowel, numSamples, modulationReadIndex, 2, 0);
    filter.setVowel (vowelIndex (record.vowel.value.get(), vowelMod), record.voiceSize.get(), record.morphOn.get(),
                     { record.morphVowelA.get(), record.morphVowelB.get(), record.morphVowelC.get() }, morphAmount);

    filter.setBandwidthRate (readModulatedKnob (record.smooth, numSamples, knobLow, 1.0f));

    // Maps the knob to -10 .. +10 dB. At 0.5 the level is 0 dB, and the linear gain is then just
    // pathGain, 1.2.
    const auto level = 20.0f * readModulatedKnob (record.gain, numSamples, knobLow, 1.0f) - 10.0f;
    gain.setGainLinear (pathGain * juce::Decibels::decibelsToGain (level));

    mixer.setWetMixProportion (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f));
    mixer.update();

    // The first block after prepare plays its settings at once: the formants
    // would otherwise glide in from what the unit held at its last rate.
    if (firstBlock)
    {
        // Must come after the setters above, because snapping lands on whatever targets are set at
        // this moment.
        filter.snapToTargets();
        gain.reset();
        mixer.reset();
        firstBlock = false;
    }
}

void NqVowelEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    // Returns before the gate is opened, so the begin and end calls stay paired.
    if (block.getNumSamples() < 1)
        return;

    beginTriggerGate (block, dataHandler->vowelParams.track.get());
    updateParameters (static_cast<int> (block.getNumSamples()));

    // The filter and gain overwrite the block in place, so the dry signal has to be stored first.
    mixer.pushDrySamples (block);
    filter.process (context);
    gain.process (context);
    mixer.mixWetSamples (block);

    endTriggerGate (block);
}
