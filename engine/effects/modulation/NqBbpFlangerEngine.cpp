/*
 * Translates the flanger record into setter calls on the audio unit, once per block. Power is
 * checked first, then the switches are copied, then the rate is set along one of two paths, and
 * the remaining knobs follow with modulation applied. The values act as targets, so the unit does
 * the smoothing of depth, feedback, gain and mix.
 */
#include "engine/effects/modulation/NqBbpFlangerEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/effects/common/SweepSync.h"
#include "model/FxDataHandler.h"

using namespace ModFxKnobs;

NqBbpFlangerEngine::NqBbpFlangerEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                        GateCtrlSeqData& gateDataToUse)
    : ModFxEngine (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqBbpFlangerEngine::~NqBbpFlangerEngine() = default;

float NqBbpFlangerEngine::rateCurve (float x) noexcept
{
    // A curve value of 0 gives 0.05 / 3, about 0.017 Hz, and a value of 1 gives 10 / 3, about 3.33
    // Hz.
    return (0.05f + 9.95f * expCurve20 (x)) / 3.0f;
}

int NqBbpFlangerEngine::getTrack() const noexcept
{
    return dataHandler->bbpFlangerParams.track.get();
}

void NqBbpFlangerEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->bbpFlangerParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // Fades the wet signal out and leaves the other settings at their last values while the
        // unit is off.
        unit.setMix (0.0f);
        return;
    }

    unit.setDirection (record.mode.get());
    unit.setHighPassCutoff (record.highPass.get());
    unit.setInvert (record.invert.get());

    // Each path passes its own sync flag along with the rate, so the LFO's mode and its rate
    // change together.
    if (record.tempoSync.get())
    {
        // The note-length rate is used undivided.
        const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                               modulationReadIndex, 2, cubicCurve);
        unit.setRate (SweepSync::syncedRate (unit.getLfo(), *gateData, record, m, 20.0f), true);
    }
    else
        unit.setRate (rateCurve (readModulatedKnob (record.rate, numSamples, knobLow, 1.0f, cubicCurve)), false);

    unit.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    unit.setFeedback (readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve));
    unit.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    unit.setGain (readModulatedKnob (record.gain, numSamples, knobLow, 1.0f, sCurve));
    unit.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
}
