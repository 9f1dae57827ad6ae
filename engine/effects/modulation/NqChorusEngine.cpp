/*
 * Turns the chorus record into physical settings once per block, then runs the chorus over that
 * block in place. process opens the trigger gate, reads the knobs, processes and closes the gate,
 * in that order, so a block is heard with the settings read for it. Some settings go through
 * setters and others straight into the unit's members; the closing updateParameters call on the
 * unit carries them into its ramps and mixer.
 */
#include "engine/effects/modulation/NqChorusEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    // Curve tables that shape the modulation amounts of the knobs.
    constexpr int cubicCurve = 1;   // rate
    constexpr int quarticCurve = 2; // delay
    constexpr int sCurve = 0;       // everything else

    constexpr float knobLow = 1.0e-5f;
} // namespace

NqChorusEngine::NqChorusEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // The curve is tabulated at 128 points over 0..1, so a block costs a table lookup instead of a
    // pow call.
    rateTable.initialise ([] (float x) { return rateCurve (x); }, 0.0f, 1.0f, 128);
}

NqChorusEngine::~NqChorusEngine() = default;

float NqChorusEngine::rateCurve (float x) noexcept
{
    // Knob 0 gives 0.1 Hz and knob 1 gives 5 Hz; the middle gives 0.1 + 4.9 * 7 / 63, about 0.64
    // Hz.
    return 0.1f + 4.9f * (std::pow (64.0f, x) - 1.0f) / 63.0f;
}

void NqChorusEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    chorus.prepare (spec);
    reset();
    prepared = true;
}

void NqChorusEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    chorus.reset();
    firstBlock = true;

    // As in the whole modulation-effect family: the first powered block
    // after a reset resets once more, so it starts from an empty delay.
    offFlag = true;
}

void NqChorusEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = static_cast<int> (block.getNumSamples());
    // An empty block returns before the gate opens, so beginTriggerGate and endTriggerGate stay
    // paired.
    if (numSamples < 1)
        return;

    beginTriggerGate (block, dataHandler->chorusParams.track.get());
    updateParameters (numSamples);
    chorus.process (context);
    endTriggerGate (block);
}

void NqChorusEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->chorusParams;

    if (! takePowerSwitch (record.power.get()))
    {
        // Writing the member alone changes nothing audible; updateParameters hands it to the
        // mixer. The early return also leaves firstBlock as it was.
        chorus.wetProportion = 0.0f;
        chorus.updateParameters();
        return;
    }

    chorus.setWaveform (record.waveform.get());
    chorus.setHighPassCutoff (record.highPass.get());
    chorus.setLowPassCutoff (record.lowPass.get());
    chorus.invert = record.invert.get();

    chorus.rate = rateTable (readModulatedKnob (record.rate, numSamples, knobLow, 1.0f, cubicCurve));

    const auto delay = readModulatedKnob (record.delay, numSamples, knobLow, 1.0f, quarticCurve);
    chorus.setDelay (juce::jlimit (1.0f, 100.0f, 18.0f * expCurve20 (delay) + 2.0f));

    chorus.depth = 0.98f * readModulatedKnob (record.depth, numSamples, knobLow, 1.0f, sCurve) + 0.01f;

    const auto feedback = readModulatedKnob (record.feedback, numSamples, knobLow, 1.0f, sCurve);
    // Squaring gives finer control at the low end: half a knob gives 0.9 * 0.25 = 0.225.
    chorus.feedback = 0.9f * feedback * feedback;

    chorus.setStereo (readModulatedKnob (record.stereo, numSamples, knobLow, 1.0f, sCurve));

    chorus.wetProportion =
        juce::jlimit (0.0f, 0.5f, 0.5f * readModulatedKnob (record.mix, numSamples, knobLow, 1.0f, sCurve));
    chorus.updateParameters();

    firstBlock = false;
}
