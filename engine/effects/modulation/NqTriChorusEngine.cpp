/*
 * Turns the tri-chorus record into settings for the unit, one update at a time. The power switch
 * decides first: when off, the mix is set to zero and the update ends there, leaving rate, depths
 * and filters as they were. When on, the two cutoffs come straight from their knobs, while the
 * other knobs go through readModulatedKnob() first.
 */
#include "engine/effects/modulation/NqTriChorusEngine.h"

#include "engine/effects/common/ModFxKnobs.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqTriChorusEngine::NqTriChorusEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                      GateCtrlSeqData& gateDataToUse)
    : ModFxEngine (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqTriChorusEngine::~NqTriChorusEngine() = default;

float NqTriChorusEngine::rateCurve (float x) noexcept
{
    // The ends are exact, 0.1 Hz at x = 0 and 7 Hz at x = 1; the middle, x = 0.5, gives 0.1 + 6.9
    // x 7 / 63, about 0.87 Hz.
    return 0.1f + 6.9f * (std::pow (64.0f, x) - 1.0f) / 63.0f;
}

int NqTriChorusEngine::getTrack() const noexcept
{
    return dataHandler->triChorusParams.track.get();
}

void NqTriChorusEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->triChorusParams;

    if (! takePowerSwitch (record.power.get()))
    {
        unit.setMix (0.0f);
        return;
    }

    unit.setHighPassCutoff (record.highPass.get());
    unit.setLowPassCutoff (record.lowPass.get());
    unit.setRate (rateCurve (readModulatedKnob (record.rate, numSamples, knobLow, 0.999999f, cubicCurve)));
    // The order is left, right, centre, as setDepths() takes them.
    unit.setDepths (readModulatedKnob (record.leftDepth, numSamples, knobLow, 1.0f, sCurve),
                    readModulatedKnob (record.rightDepth, numSamples, knobLow, 1.0f, sCurve),
                    readModulatedKnob (record.centreDepth, numSamples, knobLow, 1.0f, sCurve));
    unit.setStereo (readModulatedKnob (record.stereo, numSamples, 0.0f, 1.0f, sCurve));
    unit.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    firstBlock = false;
}
