/*
 * Turns the vibrato record into settings for the unit. Powered on, it asks for a fully wet signal
 * and passes on cutoffs, rate, depth, stereo and gain; powered off, it fades to the dry input and
 * returns early. The rate goes through a table filled in the constructor from rateCurve(), which
 * spares a pow on each update.
 */
#include "engine/effects/modulation/NqVibratoEngine.h"

#include "engine/effects/common/ModFxKnobs.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqVibratoEngine::NqVibratoEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : ModFxEngine (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    rateTable.initialise ([] (float x) { return rateCurve (x); }, 0.0f, 1.0f, 128);
}

NqVibratoEngine::~NqVibratoEngine() = default;

float NqVibratoEngine::rateCurve (float x) noexcept
{
    // x = 0 gives 0.1 Hz, x = 0.5 gives 1.2 Hz and x = 1 gives 10 Hz.
    return 0.1f + 9.9f * (std::pow (64.0f, x) - 1.0f) / 63.0f;
}

int NqVibratoEngine::getTrack() const noexcept
{
    return dataHandler->vibratoParams.track.get();
}

void NqVibratoEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->vibratoParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // A steady 1 ms delay is what the unit plays at its smallest depth;
        // powered off it crossfades to the input instead.
        unit.setDepth (0.0f);
        // The gain acts on the dry signal as well, so it must return to 0 dB for the input to pass
        // at its own level.
        unit.setGainDecibels (0.0f);
        unit.setWetProportion (0.0f);
        return;
    }

    // Undoes the zero left by a powered-off update; without it the unit would stay dry.
    unit.setWetProportion (1.0f);
    unit.setHighPassCutoff (record.highPass.get());
    unit.setLowPassCutoff (record.lowPass.get());
    unit.setRate (rateTable (readModulatedKnob (record.rate, numSamples, knobLow, 1.0f, cubicCurve)));
    unit.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    unit.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    unit.setGainDecibels (24.0f * readModulatedKnob (record.gain, numSamples, knobLow, 1.0f, sCurve) - 12.0f);
    firstBlock = false;
}
