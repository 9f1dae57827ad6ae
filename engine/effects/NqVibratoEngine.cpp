/*
 * Once per block the record's knobs become rate, depth, stereo, filter and gain settings, and the
 * vibrato then renders the block in place inside the base class's trigger gate. The rate goes
 * through a table filled in the constructor, so no power function runs on the audio path for it.
 * prepare has to hand over the spec before it resets, and reset raises the firstBlock flag that a
 * powered update lowers.
 */
#include "engine/effects/NqVibratoEngine.h"

#include "engine/effects/common/BypassCopy.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqVibratoEngine::NqVibratoEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // The lookup interpolates between 128 points and limits its input to 0..1, so a reading
    // outside that range gives the rate at the nearer end.
    rateTable.initialise ([] (float x) { return rateCurve (x); }, 0.0f, 1.0f, 128);
}

NqVibratoEngine::~NqVibratoEngine() = default;

float NqVibratoEngine::rateCurve (float x) noexcept
{
    // x = 0.5 gives 0.1 + 9.9 * 7 / 63 = 1.2 Hz, far below the middle of the range.
    return 0.1f + 9.9f * (std::pow (64.0f, x) - 1.0f) / 63.0f;
}

void NqVibratoEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    vibrato.prepare (spec);
    reset();
    prepared = true;
}

void NqVibratoEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    vibrato.reset();
    firstBlock = true;
}

void NqVibratoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    if (numSamples < 1 || passBypassedContext (context))
        return;

    beginTriggerGate (block, dataHandler->vibratoParams.track.get());
    updateParameters (numSamples);
    vibrato.process (block);
    endTriggerGate (block);
}

void NqVibratoEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->vibratoParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // A steady 1 ms delay is what the unit plays at its smallest depth;
        // powered off it crossfades to the input instead.
        vibrato.setDepth (0.0f);
        vibrato.setGainDecibels (0.0f);
        vibrato.setWetProportion (0.0f);
        return;
    }

    // A powered-off block leaves this at 0, so each powered block has to raise it again.
    vibrato.setWetProportion (1.0f);
    vibrato.setHighPassCutoff (record.highPass.get());
    vibrato.setLowPassCutoff (record.lowPass.get());
    vibrato.setRate (rateTable (readModulatedKnob (record.rate, numSamples, knobLow, 1.0f, cubicCurve)));
    vibrato.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    vibrato.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    // A reading of 0 gives -12 dB, 0.5 gives 0 dB and 1 gives +12 dB.
    vibrato.setGainDecibels (24.0f * readModulatedKnob (record.gain, numSamples, knobLow, 1.0f, sCurve) - 12.0f);
    firstBlock = false;
}
