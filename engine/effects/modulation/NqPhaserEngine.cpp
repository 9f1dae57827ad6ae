/*
 * Reads the phaser record once per block and hands the converted settings to the phaser unit.
 * Switches and the stage count go in first, then the rate, either synced to tempo or free, then
 * the remaining knobs with their modulation. With the power off it sets the mix to 0 and returns,
 * so the other settings keep their last values.
 */
#include "engine/effects/modulation/NqPhaserEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/effects/common/SweepSync.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqPhaserEngine::NqPhaserEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : ModFxEngine (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqPhaserEngine::~NqPhaserEngine() = default;

float NqPhaserEngine::rateCurve (float x) noexcept
{
    // Knob 0 gives 0.05 Hz and knob 1 gives 40 Hz; the middle gives 0.05 + 39.95 * 16.32 / 299,
    // about 2.23 Hz.
    return 0.05f + 39.95f * (std::pow (300.0f, x) - 1.0f) / 299.0f;
}

int NqPhaserEngine::getTrack() const noexcept
{
    return dataHandler->phaserParams.track.get();
}

void NqPhaserEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->phaserParams;

    if (! takePowerSwitch (record.power.get()))
    {
        unit.setMix (0.0f);
        return;
    }

    unit.setWaveform (record.mode.get());
    unit.setInvert (record.invert.get());
    // Stage counts are even and start at 4: choice 0 gives 4, choice 1 gives 6, choice 2 gives 8.
    unit.setStageCount (2 * choice (record.stageChoice.get(), PhaserParams::numStageChoices) + 4);

    const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                           modulationReadIndex, 2, cubicCurve);
    if (record.tempoSync.get())
        unit.setRate (SweepSync::syncedRate (unit.getLfo(), *gateData, record, m, 40.0f), true);
    else
    {
        // The modulation counts twice: once into the knob position, once on top.
        const auto a = juce::jlimit (0.0f, 1.0f, record.rate.value.get() + m);
        // With the knob at 0.5 and m at 0.1, a is 0.6 and the curve is read at 0.7; the outer
        // limit keeps the sum on the curve.
        unit.setRate (rateCurve (juce::jlimit (knobLow, 1.0f, m + a)), false);
    }

    unit.setCentre (readModulatedKnob (record.centre, numSamples, knobLow, 1.0f, quarticCurve));
    unit.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    unit.setFeedback (readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve));
    unit.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    unit.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    firstBlock = false;
}
