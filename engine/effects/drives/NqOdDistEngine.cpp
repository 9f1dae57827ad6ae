/*
 * Drives the signal through the oversampled unit, then applies output gain and three tone filters
 * in series at the host rate. Settings are read once per block before the audio runs: drive and
 * output gain glide per sample, whereas tone filters get new coefficients at most once per block.
 * After a reset, the first powered block designs all three filters directly from the knobs.
 */
#include "engine/effects/drives/NqOdDistEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

namespace
{
    constexpr double toneRampSeconds = 0.0004;
} // namespace

NqOdDistEngine::NqOdDistEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqDriveEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // Knob 0.5 is the flat position, 20 * 0.5 - 10 = 0 dB.
    for (auto& ramp : toneRamps)
        ramp.setCurrentAndTargetValue (0.5f);
}

NqOdDistEngine::~NqOdDistEngine() = default;

std::array<float, 6> NqOdDistEngine::toneCoefficients (int band, float knob, double sampleRate) noexcept
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    // Knob 0.75 gives 5 dB, a factor of about 1.78. Clamping the knob keeps the gain within 10 dB
    // either way.
    const auto gainFactor = juce::Decibels::decibelsToGain (20.0f * juce::jlimit (0.0f, 1.0f, knob) - 10.0f);

    switch (band)
    {
    case low:
        return Design::makePeakFilter (sampleRate, 100.0f, 0.71f, gainFactor);
    case mid:
        return Design::makePeakFilter (sampleRate, 976.0f, 0.75f, gainFactor);
    // Any band number other than low or mid gets the high shelf.
    default:
        return Design::makeHighShelf (sampleRate, 1380.0f, 0.65f, gainFactor);
    }
}

void NqOdDistEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    unit.prepare (spec);
    // Has to follow unit.prepare, so that the latency is that of the newly prepared oversampler.
    prepareFrame (unit.getLatency());
    outputGain.reset (rampStepCount (rampSeconds, spec.sampleRate));
    reset();
    prepared = true;
}

void NqOdDistEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    unit.reset();
    outputGain.setCurrentAndTargetValue (outputGain.getTargetValue());

    // Needs spec.sampleRate, so prepare stores spec before it calls reset. Resetting a ramp also
    // ends a glide in progress at its target.
    const auto steps = rampStepCount (toneRampSeconds, spec.sampleRate);
    for (size_t band = 0; band < tone.size(); ++band)
    {
        tone[band].reset();
        toneRamps[band].reset (steps);
    }

    resetFrame();
    firstBlock = true;
}

int NqOdDistEngine::getTrack() const noexcept
{
    return dataHandler->odDistParams.track.get();
}

void NqOdDistEngine::processUnit (juce::dsp::AudioBlock<float>& part) noexcept
{
    unit.process (juce::dsp::ProcessContextReplacing<float> (part));
    processTone (part);
}

void NqOdDistEngine::processTone (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = block.getNumSamples();
    // Channels beyond the filter's maximum keep the unit's output, with neither gain nor tone
    // applied.
    const auto channels = std::min<size_t> (block.getNumChannels(), StereoBiquad::maxChannels);

    for (size_t i = 0; i < n; ++i)
    {
        // Taken once per sample frame, so both channels get the same gain and the ramp keeps its
        // length.
        const auto g = outputGain.getNextValue();
        for (size_t c = 0; c < channels; ++c)
        {
            auto& sample = block.getChannelPointer (c)[i];
            auto x = g * sample;
            x = tone[low].processSample ((int) c, x);
            x = tone[mid].processSample ((int) c, x);
            sample = tone[high].processSample ((int) c, x);
        }
    }

    for (auto& filter : tone)
        filter.flushSmallStates();
}

void NqOdDistEngine::updateParameters (int numSamples) noexcept
{
    const auto& record = dataHandler->odDistParams;

    if (! takePowerSwitch (record.power.get()))
    {
        mixer.setWetMixProportion (0.0f);
        return;
    }

    // Tone knobs are read directly, without the modulation that drive, gain and mix receive.
    const float knobs[numBands] = { record.lowGain.get(), record.midGain.get(), record.highGain.get() };
    for (int band = 0; band < numBands; ++band)
    {
        // This ramp moves one step per powered block, not per sample, because each step costs a
        // filter design. Setting an unchanged target does not restart it.
        auto& ramp = toneRamps[(size_t) band];

        if (firstBlock)
            ramp.setCurrentAndTargetValue (knobs[band]);
        else
            ramp.setTargetValue (knobs[band]);

        // A ramp that was just snapped is not smoothing, so firstBlock has to force the design.
        // Later designs stop when the ramp settles; its last step returns the exact knob value, so
        // the filter ends on the setting.
        if (firstBlock || ramp.isSmoothing())
            tone[(size_t) band].setCoefficients (
                toneCoefficients (band, firstBlock ? knobs[band] : ramp.getNextValue(), spec.sampleRate));
    }

    unit.mode = juce::jlimit (0, NqOdDist::numModes - 1, record.mode.get());
    unit.setDrive (readModulatedKnob (record.drive, numSamples, 1.0e-8f, 1.0f));

    const auto gain = readModulatedKnob (record.gain, numSamples, 1.0e-8f, 1.0f);
    // Gain 0.5 leaves the level alone at 0 dB; 0.75 gives 6 dB, a factor of about 2.
    outputGain.setTargetValue (juce::Decibels::decibelsToGain (24.0f * gain - 12.0f));

    setWetFromKnob (readModulatedKnob (record.mix, numSamples, 0.0f, 1.0f));
    firstBlock = false;
}
