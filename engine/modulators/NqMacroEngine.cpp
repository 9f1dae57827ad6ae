/*
 * Turns the stored knob and button values of one macro unit into modulation channels. For each
 * shown macro, process() has updateParameters() add the modulation, then writes either the knob's
 * ramp or a hard 0 or 1, and finally gates the channels together. Values are evaluated once per
 * block; the ramps spread a knob's change over samples and keep their position between blocks.
 */
#include "engine/modulators/NqMacroEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/ModSourceId.h"
#include "engine/effects/common/EngineMath.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <algorithm>

namespace
{
    constexpr int knobMode = 0;
    constexpr int buttonMode = 1;
} // namespace

NqMacroEngine::NqMacroEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                              GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
{
    jassert (instance == 0 || instance == 1);

    for (auto& ramp : knobRamps)
        ramp.setCurrentAndTargetValue (0.0f);
}

NqMacroEngine::~NqMacroEngine() = default;

int NqMacroEngine::macrosToProcess (int storedCount) noexcept
{
    // The stored count is one less than the number shown: 2 gives three macros, 9 is held at four
    // and -1 gives none.
    return juce::jlimit (0, macrosPerUnit, storedCount + 1);
}

void NqMacroEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    updateSmoothingLengths();

    // The division gives a time in seconds, which is passed on with the true rate. From 8 kHz up
    // the rate cancels out, so the glide takes the same number of samples at 44.1 kHz as at 96
    // kHz; below that it takes fewer.
    const auto length = rampStepCount (levelRampSamplesAt8k / std::max (spec.sampleRate, 8000.0), spec.sampleRate);

    // Knob macros fade in from 0 to their values after preparation.
    for (auto& ramp : knobRamps)
    {
        ramp.reset (length);
        ramp.setCurrentAndTargetValue (0.0f);
    }
}

void NqMacroEngine::reset() noexcept
{
    // Ends a running glide at its goal, so no macro resumes halfway after a reset.
    for (auto& ramp : knobRamps)
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());

    snapRamps();
}

// In knob mode the returned value is the ramp's new target, not the sample being played, and
// process() makes no use of it.
float NqMacroEngine::updateParameters (const MacroRecord& record, int mode, int macroIndex, int numSamples) noexcept
{
    if (mode == knobMode)
    {
        const auto modulation = evaluateModulationSlot (*modSlotTables, modulationBlock, record.knob, numSamples,
                                                        ModulationReadIndex::modulator, 2, 0);
        // Keeps the knob just inside 0 and 1 even when modulation pushes it further: 0.8 + 0.5
        // ends at 0.9999999.
        const auto value = juce::jlimit (1.0e-7f, 0.9999999f, record.knob.value + modulation);
        auto& ramp = knobRamps[static_cast<size_t> (macroIndex)];

        if (value != ramp.getTargetValue())
            ramp.setTargetValue (value);

        return value;
    }

    const auto modulation = evaluateModulationSlot (*modSlotTables, modulationBlock, record.button, numSamples,
                                                    ModulationReadIndex::modulator, 2, 0);
    // The sum stays continuous here and process() compares it with 0.5, so modulation can press a
    // button: a stored 0 with +0.6 switches on.
    return juce::jlimit (0.0f, 1.0f, record.button.value + modulation);
}

void NqMacroEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    // Unit 1 starts four channels and four records after unit 0, so the two never share any.
    const auto firstChannel = static_cast<size_t> (ModSourceId::macroFirst + macrosPerUnit * instance);
    const auto firstRecord = static_cast<size_t> (macrosPerUnit * instance);

    // All four channels have to exist, even when the unit shows fewer macros.
    if (modulationBlock.getNumChannels() < firstChannel + macrosPerUnit)
        return;

    const auto n = std::min (context.getOutputBlock().getNumSamples(), modulationBlock.getNumSamples());
    const auto numSamples = static_cast<int> (n);

    if (numSamples <= 0)
        return;

    // The whole unit follows its first macro's track and count.
    const auto& first = modData.macros[firstRecord];
    const int track = first.ctrlSeqTrack;
    const bool gate = gateData.seqOn && track > 0;
    const auto count = macrosToProcess (first.count);

    // With nothing to show the channels keep their content, and the gate ramp does not advance
    // either.
    if (count == 0)
        return;

    auto unitBlock = modulationBlock.getSubsetChannelBlock (firstChannel, static_cast<size_t> (count)).getSubBlock (0, n);

    for (int j = 0; j < count; ++j)
    {
        const auto& record = modData.macros[firstRecord + static_cast<size_t> (j)];
        auto* samples = unitBlock.getChannelPointer (static_cast<size_t> (j));

        // A macro that is off is written as 0, unlike a hidden one. Its ramp is not advanced, so a
        // glide goes on from the same point once power returns.
        if (! record.power)
        {
            juce::FloatVectorOperations::clear (samples, numSamples);
            continue;
        }

        const int mode = record.mode;
        const auto button = updateParameters (record, mode, j, numSamples);

        if (mode == knobMode)
        {
            auto& ramp = knobRamps[static_cast<size_t> (j)];

            // The ramp is stepped per sample only while it moves; at rest its current value equals
            // the target and one fill is enough.
            if (ramp.isSmoothing())
                for (int i = 0; i < numSamples; ++i)
                    samples[i] = ramp.getNextValue();
            else
                juce::FloatVectorOperations::fill (samples, ramp.getCurrentValue(), numSamples);
        }
        else if (mode == buttonMode)
        {
            juce::FloatVectorOperations::fill (samples, button >= 0.5f ? 1.0f : 0.0f, numSamples);
        }
        else
        {
            // A mode neither knob nor button (damaged state) writes nothing.
            continue;
        }

        // Moves knobs to about -0.5 .. 0.5 and buttons to exactly -0.5 or 0.5. Only samples
        // written in this block may reach this line: values left from an earlier block would sink
        // by another 0.5 each time.
        if (record.bipolar)
            juce::FloatVectorOperations::add (samples, -0.5f, numSamples);
    }

    // One gate ramp serves the unit, so it runs once across all its channels;
    // ramping it per channel would give each macro a different fade.
    applyTriggerGate (unitBlock, gate, track, numSamples);
}
