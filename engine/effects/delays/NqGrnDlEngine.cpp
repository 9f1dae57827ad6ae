/*
 * Runs a delay with a grain shifter that sits either on its input or on the reads inside its
 * feedback loop. For each block the pre-stage passed to runDelayBlock decides which applies: it
 * updates the shifter, then either processes the block in place or marks the loop stage active. An
 * active loop stage shifts sample by sample and closes the shifter's block itself. Both routes
 * share one shifter, so only one of them may run in a block.
 */
#include "engine/effects/delays/NqGrnDlEngine.h"

#include "engine/effects/pitchcarrier/NqPchShifterEngine.h"
#include "model/FxDataHandler.h"

namespace
{
    constexpr int sCurve = 0;
    constexpr int cubicCurve = 1;
    constexpr float knobLow = 1.0e-5f, knobHigh = 0.999999f;
    constexpr int inFeedback = 1;
} // namespace

NqGrnDlEngine::NqGrnDlEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                              GateCtrlSeqData& gateDataToUse)
    : NqDlEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    feedbackAddsWhenStraight = true;
    // The loop stage borrows the engine's own shifter; both are members of an object that can't be
    // copied, so the pointer stays valid as long as the engine.
    loop.shifter = &shifter;
}

NqGrnDlEngine::~NqGrnDlEngine() = default;

void NqGrnDlEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    shifter.prepare (spec);
    prepareDelay (spec, longestDelayForTempo (1.0f / lowestTempo));
    reset();
    prepared = true;
}

void NqGrnDlEngine::reset() noexcept
{
    clearState();
    NqFxEngineBase::reset();
    shifter.reset();
    firstBlock = true;
}

double NqGrnDlEngine::longestReadSamples() const noexcept
{
    // A switched-in shifter reads its own ring, in front of the line or in the loop.
    const auto shifterReach = dataHandler->grnDlParams.shifterOn.get() ? shifter.getBufferLength() : 0;
    return NqDlEngineBase::longestReadSamples() + static_cast<double> (shifterReach);
}

void NqGrnDlEngine::updateShifter (const GrnDlParams& record, int numSamples) noexcept
{
    // Taking off 0.5 makes the fine setting bipolar: a reading of 0.5 adds nothing to the pitch
    // and 0.75 adds 0.25.
    const auto fine = readModulatedKnob (record.fine, numSamples, knobLow, knobHigh, cubicCurve) - 0.5f;
    shifter.setPitch (NqPchShifterEngine::tuneSemitones (record.pitch.value.get(),
                                                         slotModulation (record.pitch, numSamples, cubicCurve)) +
                      fine);
    shifter.setGrainLength (readModulatedKnob (record.grainLength, numSamples, knobLow, knobHigh, sCurve));
    shifter.setPitchRandom (readModulatedKnob (record.pitchRandom, numSamples, knobLow, knobHigh, sCurve));
}

void NqGrnDlEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& record = dataHandler->grnDlParams;

    runDelayBlock (
        context.getOutputBlock(), record,
        [this, &record] (const juce::dsp::AudioBlock<float>& block) noexcept
        {
            // The index counts samples within this block, so it restarts here and endSample
            // advances it. Clearing active first makes the loop stage pass its input through
            // unless position B is chosen below.
            loop.sampleIndex = 0;
            loop.active = false;
            if (! record.shifterOn.get())
            {
                // The reset waits for the first block with the shifter on again, so whatever it
                // held before the switch-off is not heard then.
                shifterResetPending = true;
                return;
            }

            if (shifterResetPending)
            {
                shifter.reset();
                shifterResetPending = false;
            }

            const auto n = static_cast<int> (block.getNumSamples());
            updateShifter (record, n);
            // Both positions need this after the settings are in place: the loop stage calls
            // processSample later without starting a block of its own.
            shifter.beginBlock (n);

            if (record.shifterPosition.get() == inFeedback)
            {
                loop.active = true;
            }
            else
            {
                // Copying the block copies only the view, not the audio, so the shifter overwrites
                // the signal that is about to enter the line.
                auto shifted = block;
                shifter.process (juce::dsp::ProcessContextReplacing<float> (shifted));
            }
        },
        loop);
}
