/*
 * Shifts the pitch of the host block in place and mixes the result with the dry input. process
 * takes the settings once for the whole host block, then works through parts no longer than the
 * prepared block size: each part is stored as dry, shifted in place and mixed back. That order
 * matters because the shifter overwrites the samples the mixer needs. The trigger gate brackets
 * all the parts, and prepare has to come first because the part length is taken from the stored
 * spec.
 */
#include "engine/effects/pitchcarrier/NqPchShifterEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/common/BypassCopy.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0;
    constexpr int cubicCurve = 1;
    constexpr float knobLow = 1.0e-5f, knobHigh = 0.999999f;
    constexpr float mixLow = 1.0e-7f, mixHigh = 0.9999999f;
    constexpr float octave = 12.0f;
} // namespace

NqPchShifterEngine::NqPchShifterEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                        GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    mixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    mixer.setRampLength (0.05);
    mixer.update();
}

NqPchShifterEngine::~NqPchShifterEngine() = default;

void NqPchShifterEngine::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.setDryStore (block);
}

float NqPchShifterEngine::tuneSemitones (float knob, float modulation) noexcept
{
    // Full modulation is worth an octave: knob 7 with modulation 0.5 gives 7 + 6 = 13, which is
    // clamped to 12. A NaN would pass through the clamp, so a sum that is not finite becomes 0, no
    // transposition.
    const auto semitones = knob + octave * modulation;
    return std::isfinite (semitones) ? juce::jlimit (-octave, octave, semitones) : 0.0f;
}

void NqPchShifterEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    shifter.prepare (spec);
    mixer.prepare (spec);
    reset();
    prepared = true;
}

void NqPchShifterEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    shifter.reset();
    mixer.reset();
}

void NqPchShifterEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->pchShifterParams;
    if (! takePowerSwitch (record.power.get()))
    {
        // Only the mix target moves; pitch and grain length keep their last values, and process
        // still runs the shifter on this block.
        mixer.setWetMixProportion (0.0f);
        return;
    }

    const auto tuneModulation = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.tune, numSamples,
                                                        modulationReadIndex, 2, cubicCurve);
    // The middle of the fine knob, 0.5, becomes 0 semitones. The term is added after tuneSemitones
    // has clamped its own sum, so it lies outside the octave limit.
    const auto fine = readModulatedKnob (record.fine, numSamples, knobLow, knobHigh, cubicCurve) - 0.5f;
    shifter.setPitch (tuneSemitones (record.tune.value.get(), tuneModulation) + fine);
    shifter.setGrainLength (readModulatedKnob (record.grainSize, numSamples, knobLow, knobHigh, sCurve));
    mixer.setWetMixProportion (readModulatedKnob (record.mix, numSamples, mixLow, mixHigh, sCurve));
}

void NqPchShifterEngine::processPart (const juce::dsp::AudioBlock<float>& block) noexcept
{
    mixer.pushDrySamples (block);
    shifter.beginBlock (static_cast<int> (block.getNumSamples()));
    // Copying an AudioBlock copies the view and not the samples, so the shifter writes into block
    // itself and mixWetSamples finds the wet signal there. The context needs a non-const block,
    // hence the copy.
    auto wet = block;
    shifter.process (juce::dsp::ProcessContextReplacing<float> (wet));
    mixer.mixWetSamples (block);
}

void NqPchShifterEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (n == 0 || passBypassedContext (context))
        return;

    const auto& record = dataHandler->pchShifterParams;
    beginTriggerGate (block, record.track.get());
    updateParameters (static_cast<int> (n));

    // The shifter's phases and the mixer's dry ring hold one prepared block.
    const auto part = std::max<size_t> (spec.maximumBlockSize, 1);
    // With 1200 samples and a prepared size of 512 the parts are 512, 512 and 176. The minimum of
    // 1 on the part length keeps the loop advancing if the spec holds 0.
    for (size_t start = 0; start < n; start += part)
        processPart (block.getSubBlock (start, std::min (part, n - start)));

    endTriggerGate (block);
}
