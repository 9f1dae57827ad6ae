/*
 * Sends each part through the rate reducer, the bit crusher and the filter pair, in that order, at
 * the host rate. Once per block the settings are read and passed on, and the resulting rate and
 * level count are written back to the shared record for display. The firstBlock flag links reset
 * to the next powered block, which then jumps to its settings.
 */
#include "engine/effects/drives/NqLofiEngine.h"

#include "model/FxDataHandler.h"

#include <cmath>

NqLofiEngine::NqLofiEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqDriveEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // Maps the knob to a power of two: 0 gives 2^1 = 2 levels, 0.5 gives 2^8 = 256 and 1 gives
    // 2^16 = 65536. The table interpolates between its 128 points, so a knob close to a jump can
    // read a value between two powers.
    levelsTable.initialise ([] (float x) { return std::pow (2.0f, std::floor (15.5f * x + 1.0f)); }, 0.0f, 1.0f,
                            128);
}

NqLofiEngine::~NqLofiEngine() = default;

void NqLofiEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    filters.prepare (spec.sampleRate);
    // This unit adds no latency, so the dry path and the gate copy are not delayed.
    prepareFrame (0);
    reducer.prepare (spec);
    crusher.prepare (spec);
    reset();
    prepared = true;
}

void NqLofiEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    reducer.reset();
    crusher.reset();
    filters.reset();
    resetFrame();
    firstBlock = true;
}

int NqLofiEngine::getTrack() const noexcept
{
    return dataHandler->lofiParams.track.get();
}

void NqLofiEngine::processUnit (juce::dsp::AudioBlock<float>& part) noexcept
{
    const juce::dsp::ProcessContextReplacing<float> context (part);
    reducer.process (context);
    crusher.process (context);
    // There is no output gain ramp in this unit, hence the null pointer.
    filters.process (part, nullptr);
}

void NqLofiEngine::updateParameters (int numSamples) noexcept
{
    // Not const, because the readout fields are written back below.
    auto& record = dataHandler->lofiParams;

    if (! takePowerSwitch (record.power.get()))
    {
        mixer.setWetMixProportion (0.0f);
        return;
    }

    filters.update (record.highPass.get(), record.lowPass.get(), firstBlock);
    crusher.setMode (record.mode.get());

    const auto rate = (int) reducer.setRate (readModulatedKnob (record.sampleRate, numSamples, 0.00001f, 1.0f));
    crusher.setQuality (readModulatedKnob (record.quality, numSamples, 0.00001f, 1.0f));

    const auto bits = readModulatedKnob (record.bitDepth, numSamples, 0.00001f, 1.0f);
    crusher.setBits (bits);
    const auto levels = (int) levelsTable (bits);

    // A unit just built or reset starts at its settings instead of gliding
    // there from the ramps' resting values.
    if (firstBlock)
    {
        reducer.snapRate();
        crusher.snapBits();
    }

    // The flag is raised on a change alone, and stored last with release order: a reader that
    // loads it with acquire order and sees true also sees both new values.
    if (record.readoutSampleRate.get() != rate || record.readoutBitValue.get() != levels)
    {
        record.readoutSampleRate = rate;
        record.readoutBitValue = levels;
        record.readoutChanged.store (true, std::memory_order_release);
    }

    setWetFromKnob (readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f));
    firstBlock = false;
}
