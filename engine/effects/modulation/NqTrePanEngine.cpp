/*
 * Turns the knobs, switches and modulation slots of the tremolo/pan record into settings for the
 * unit. The power switch is taken first, and while it is off the mix goes to zero and the other
 * settings stay put. A powered update picks one of two rate paths, tempo-synced through SweepSync
 * or free through rateCurve(), then passes on the remaining knobs and clears firstBlock. The
 * record is marked once the base class has handled the block.
 */
#include "engine/effects/modulation/NqTrePanEngine.h"

#include "engine/ModulationSlotEvaluation.h"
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
    : ModFxEngine (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqTrePanEngine::~NqTrePanEngine() = default;

float NqTrePanEngine::rateCurve (float x) noexcept
{
    // Exponential curve pinned at both ends: x = 0 gives 0.05 Hz, x = 0.5 about 1.9 Hz and x = 1
    // gives 20 Hz.
    return 0.05f + 19.95f * (std::pow (96.0f, x) - 1.0f) / 95.0f;
}

void NqTrePanEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    ModFxEngine::process (context);
    // Stored last with release order, so a thread that reads the flag with acquire also sees what
    // this block wrote before it.
    dataHandler->trePanParams.blockProcessed.store (true, std::memory_order_release);
}

int NqTrePanEngine::getTrack() const noexcept
{
    return dataHandler->trePanParams.track.get();
}

void NqTrePanEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->trePanParams;

    if (! takePowerSwitch (record.power.get()))
    {
        unit.setMix (0.0f);
        return;
    }

    unit.setWaveform (record.waveform.get());

    if (record.tempoSync.get())
    {
        SweepSync::Request request;
        request.division = truncatedChoice (record.syncedRate.value.get(), numNoteLengths) + firstDivision;
        request.kind = std::max (record.noteKind.get(), 0);
        // The slot's value is handed over apart from the note length, so SweepSync combines the
        // two.
        request.modulation = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                                     modulationReadIndex, 2, cubicCurve);
        request.rateModulated = record.rate.enabled.get();
        request.maximumHz = 20.0f;
        unit.setRate (SweepSync::syncedRate (unit.getLfo(), *gateData, request), true);
    }
    else
    {
        const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, record.rate, numSamples,
                                               modulationReadIndex, 2, sCurve);
        // Modulation is added to the knob before the curve, and the clamp keeps the sum in its
        // range: knob 0.5 with m = 1 gives 1.3, held to 1, so 20 Hz.
        unit.setRate (rateCurve (juce::jlimit (0.0f, 1.0f, record.rate.value.get() + 0.8f * m)), false);
    }

    unit.setMix (readModulatedKnob (record.depth, numSamples, knobLowest, 0.999999f, sCurve));
    unit.setStartPhase (readModulatedKnob (record.startPhase, numSamples, 0.0f, 1.0f, sCurve));
    unit.setChannelOffset (readModulatedKnob (record.lrOffset, numSamples, 0.0f, 1.0f, sCurve));
    unit.setShape (readModulatedKnob (record.shape, numSamples, 0.0f, 1.0f, sCurve));
    // Knob 0 .. 1 becomes -12 .. +12 dB, with 0.5 at unity.
    unit.setGainDecibels (24.0f * readModulatedKnob (record.gain, numSamples, knobLowest, 0.9999999f, sCurve) - 12.0f);
    firstBlock = false;
}
