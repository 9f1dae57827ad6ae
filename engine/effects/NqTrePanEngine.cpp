/*
 * Applies tremolo and panning to a block in place, with the settings record read once per block
 * inside the trigger gate. The LFO rate takes one of two paths: a note length packed into a
 * SweepSync request, or a free knob position put through rateCurve. The depth knob reaches the
 * unit as its mix, so the power switch can silence the effect by setting that same value to 0.
 */
#include "engine/effects/NqTrePanEngine.h"

#include "engine/FxModSlot.h"
#include "engine/effects/common/BypassCopy.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/effects/common/SweepSync.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

namespace
{
    // The note lengths 4/1 .. 1/64 are divisions 5 .. 13 of the synced-rate scale.
    constexpr int numNoteLengths = 9;
    constexpr int firstDivision = 5;
    constexpr float knobLowest = 1.0e-6f;
} // namespace

NqTrePanEngine::NqTrePanEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqTrePanEngine::~NqTrePanEngine() = default;

float NqTrePanEngine::rateCurve (float x) noexcept
{
    // Gives 0.05 Hz at 0, about 1.9 Hz at 0.5 and 20 Hz at 1.
    return 0.05f + 19.95f * (std::pow (96.0f, x) - 1.0f) / 95.0f;
}

void NqTrePanEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    trePan.prepare (spec);
    updateSmoothingLengths();
    reset();
    prepared = true;
}

void NqTrePanEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    trePan.reset();
    // Lasts until a powered block has taken in the whole record.
    firstBlock = true;
}

void NqTrePanEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    // Nothing has been opened or changed at this point, so an empty or bypassed block needs no
    // clean-up.
    if (numSamples < 1 || passBypassedContext (context))
        return;

    beginTriggerGate (block, dataHandler->trePanParams.track.get());
    updateParameters (numSamples);
    trePan.process (block);
    endTriggerGate (block);
}

void NqTrePanEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->trePanParams;

    // The waveform, rate and phase settings are skipped while the power is off and keep their last
    // values.
    if (! takePowerSwitch (record.power.get()))
    {
        trePan.setMix (0.0f);
        return;
    }

    trePan.setWaveform (record.waveform.get());

    if (record.tempoSync.get())
    {
        SweepSync::Request request;
        // The choice counts from 0, so a choice of 3 becomes division 8.
        request.division = truncatedChoice (record.syncedRate.value.get(), numNoteLengths) + firstDivision;
        // A negative kind is taken as 0.
        request.kind = std::max (record.noteKind.get(), 0);
        request.modulation = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                                     modulationReadIndex, 2, cubicCurve);
        // Sent along with the amount, so that a modulation which is switched on but stands at 0
        // can be told from none.
        request.rateModulated = record.rate.enabled.get();
        request.maximumHz = 20.0f;
        trePan.setRate (SweepSync::syncedRate (trePan.getLfo(), *gateData, request), true);
    }
    else
    {
        const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                               modulationReadIndex, 2, sCurve);
        // The modulation counts once here, at 0.8 of its size: a knob at 0.5 with a modulation of
        // 0.25 gives the position 0.7.
        trePan.setRate (rateCurve (juce::jlimit (0.0f, 1.0f, record.rate.value.get() + 0.8f * m)), false);
    }

    trePan.setMix (readModulatedKnob (record.depth, numSamples, knobLowest, 0.999999f, sCurve));
    trePan.setStartPhase (readModulatedKnob (record.startPhase, numSamples, 0.0f, 1.0f, sCurve));
    trePan.setChannelOffset (readModulatedKnob (record.lrOffset, numSamples, 0.0f, 1.0f, sCurve));
    trePan.setShape (readModulatedKnob (record.shape, numSamples, 0.0f, 1.0f, sCurve));
    // Spreads the knob over about -12 to +12 dB, with 0 dB at 0.5.
    trePan.setGainDecibels (24.0f * readModulatedKnob (record.gain, numSamples, knobLowest, 0.9999999f, sCurve) -
                            12.0f);
    firstBlock = false;
}
