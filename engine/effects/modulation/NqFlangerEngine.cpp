/*
 * Reads the flanger record once per block, converts the knobs to rates, delays and amounts, and
 * passes them to the flanger's setters. With the power off it just mutes the wet signal and leaves
 * the other settings alone. The rate is the odd one out: its modulation is evaluated separately,
 * because it feeds either the tempo-synced rate or the free one.
 */
#include "engine/effects/modulation/NqFlangerEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/effects/common/SweepSync.h"
#include "model/FxDataHandler.h"

#include <cmath>

using namespace ModFxKnobs;

NqFlangerEngine::NqFlangerEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : ModFxEngine (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqFlangerEngine::~NqFlangerEngine() = default;

float NqFlangerEngine::rateCurve (float x) noexcept
{
    // Knob 0 gives 0.05 Hz and knob 1 gives 20 Hz; the middle gives 0.05 + 19.95 * 16.32 / 299,
    // about 1.14 Hz.
    return 0.05f + 19.95f * (std::pow (300.0f, x) - 1.0f) / 299.0f;
}

int NqFlangerEngine::getTrack() const noexcept
{
    return dataHandler->flangerParams.track.get();
}

void NqFlangerEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->flangerParams;

    if (! takePowerSwitch (record.power.get()))
    {
        unit.setMix (0.0f);
        return;
    }

    unit.setWaveform (record.mode.get());
    unit.setHighPassCutoff (record.highPass.get());
    unit.setInvert (record.invert.get());

    // The rate's modulation moves the free rate twice: scaled into the knob
    // position, then added again.
    const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                           modulationReadIndex, 2, cubicCurve);
    if (record.tempoSync.get())
        unit.setRate (SweepSync::syncedRate (unit.getLfo(), *gateData, record, m, 20.0f), true);
    else
    {
        // With the knob at 0.5 and m at 0.1, a is 0.58 and the curve is read at 0.68.
        const auto a = juce::jlimit (0.0f, 1.0f, record.rate.value.get() + 0.8f * m);
        unit.setRate (rateCurve (juce::jlimit (knobLow, 1.0f, m + a)), false);
    }

    const auto delay = readModulatedKnob (record.delay, numSamples, knobLow, 1.0f, quarticCurve);
    // Results under 1 ms are raised to 1, so the low end of the knob stays flat until expCurve20
    // returns more than 0.9 / 5.9, about 0.15.
    unit.setDelay (juce::jlimit (1.0f, 100.0f, 5.9f * expCurve20 (delay) + 0.1f));
    unit.setDepth (readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve));
    unit.setFeedback (readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve));
    unit.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));
    unit.setMix (readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    firstBlock = false;
}
