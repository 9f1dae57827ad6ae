#include "engine/modulators/NqRndEngine.h"

#include "shared/ModSourceId.h"
#include "engine/modulators/ModulatorRate.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <cmath>
#include <limits>

namespace
{
    float phaseOfCycles (double cycles) noexcept
    {
        const auto f = static_cast<float> (cycles - std::floor (cycles));
        return f >= 0.0f && f <= 1.0f ? f : 0.0f;
    }

    // Samples in one cycle of the increment, rounded half to even; a rate of
    // 0 (no cycle at all) gives the longest ramp rather than an overflow.
    int cycleLength (double sampleRate, double workingRate, double increment) noexcept
    {
        const auto samples = sampleRate / (workingRate * increment);

        if (! (samples < static_cast<double> (std::numeric_limits<int>::max())))
            return std::numeric_limits<int>::max();

        return static_cast<int> (std::nearbyint (samples));
    }
} // namespace

NqRndEngine::NqRndEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                          GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
    , record (modDataToUse.rndUnits.at (static_cast<size_t> (instanceToUse)))
{
    smoother.b = std::exp (-juce::MathConstants<float>::twoPi * 200.0f / 44100.0f);
    smoother.a = 1.0f - smoother.b;
    random.setSeedRandomly();
}

NqRndEngine::~NqRndEngine() = default;

void NqRndEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    updateSmoothingLengths();
    phasor.prepare (newSpec);
    smoother.prepare (newSpec);

    // The smoothing coefficient depends on the rate: the next block sets it
    // again for the new one, whether or not the knob moves.
    smoothKnob = -1.0f;
    glideRamp.reset (static_cast<int> (std::floor (0.001 * newSpec.sampleRate)));
}

void NqRndEngine::reset() noexcept
{
    displayPhase = 0.0f;
    displayValue = 0.0f;
    smoother.reset();
    phasor.reset();
    glideRamp.setCurrentAndTargetValue (glideRamp.getTargetValue());
    snapRamps();
}

void NqRndEngine::publishDisplayState() noexcept
{
    record.displayPhase = displayPhase;
    record.displayValue = displayValue;
}

void NqRndEngine::updateRate (const juce::dsp::AudioBlock<float>& modulation, const RndUnitRecord& unit,
                              int numSamples) noexcept
{
    const auto settings = ModulatorRate::settingsOf (unit);
    const auto tempo = ModulatorRate::tempoOf (gateData.tempo);
    const auto rate = ModulatorRate::modulatedHz (*curveTables, *fxCurveTables, modulation, settings, tempo, numSamples);
    ModulatorRate::applyTo (phasor, settings, tempo, rate);
}

void NqRndEngine::updateParameters (const juce::dsp::AudioBlock<float>& modulation, const RndUnitRecord& unit,
                                    int numSamples) noexcept
{
    const auto& tables = *fxCurveTables;
    const auto smooth = ModulatorKnob::read (tables, modulation, unit.smooth, numSamples);

    if (smooth != smoothKnob)
    {
        smoothKnob = smooth;

        if (smooth > 1.0e-5f)
            smoother.setTime ((*curveTables)[18].processSample (smooth));
        else
            smoother.a = smoother.b = 0.0f;
    }

    const auto level = ModulatorKnob::read (tables, modulation, unit.level, numSamples);
    if (level != levelRamp.getTargetValue())
        levelRamp.setTargetValue (level);
}

void NqRndEngine::syncToPosition (float ppqPosition, bool force) noexcept
{
    const auto settings = ModulatorRate::settingsOf (record);

    // This engine keeps its resync flag raised, so every call starts from the
    // unmodulated rate.
    if (force || resyncPending)
    {
        const auto rate = ModulatorRate::unmodulatedHz (*curveTables, settings, phasor.tempo);
        phasor.increment.setTargetValue (std::abs (rate) * phasor.reciprocalSampleRate);
    }

    const auto beats = std::abs (static_cast<double> (ppqPosition));

    if (settings.sync)
        phasor.phase = phaseOfCycles (beats * phasor.workingIncrement * phasor.samplesPerBeat);
    else if (force && ppqPosition >= 0.0f)
        phasor.phase = phaseOfCycles (beats * phasor.increment.getTargetValue() * phasor.samplesPerBeat);
}

void NqRndEngine::fillHeld (float* y, int numSamples, bool glide) noexcept
{
    if (glide)
    {
        for (int i = 0; i < numSamples; ++i)
            y[i] = glideRamp.getNextValue();
    }
    else
    {
        juce::FloatVectorOperations::fill (y, heldValue, numSamples);
    }
}

void NqRndEngine::drawValue (float* y, int wrapSample, int numSamples, bool glide) noexcept
{
    // Up to the wrap the output continues as it was.
    fillHeld (y, wrapSample, glide);

    heldValue = random.nextFloat();

    // The glide starts from where the last one was heading and reaches the new
    // value after exactly one cycle of the current rate.
    glideRamp.reset (cycleLength (spec.sampleRate, phasor.sampleRate, phasor.increment.getTargetValue()));
    glideRamp.setTargetValue (heldValue);

    fillHeld (y + wrapSample, numSamples - wrapSample, glide);
    holdOff = holdOffSamples;
}

void NqRndEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto channel = static_cast<size_t> (ModSourceId::rndFirst + instance);

    if (channel >= modulationBlock.getNumChannels())
        return;

    const auto n = std::min (context.getOutputBlock().getNumSamples(), modulationBlock.getNumSamples());
    const auto numSamples = static_cast<int> (n);

    if (n == 0)
        return;

    auto out = modulationBlock.getSingleChannelBlock (channel).getSubBlock (0, n);

    // Held at 0 once run out: a unit left idle for hours must not wrap round
    // to a long hold-off.
    holdOff = std::max (holdOff - numSamples, 0);

    if (! record.power)
    {
        out.clear();
        return;
    }

    const int track = record.ctrlSeqTrack;
    const auto gate = gateData.seqOn && track > 0;

    updateRate (modulationBlock, record, numSamples);

    // A synced rate that no modulation moves follows the host's position.
    if (record.tempoSync && ! record.syncDivision.enabled && gateData.hostPlaying)
        syncToPosition (static_cast<float> (gateData.hostPosition.get()), false);

    if (phasor.phaseOffset > 0.0f)
        phasor.setPhaseOffset (0.0f);

    phasor.process (out, numSamples);
    const auto endPhase = phasor.phase;
    auto* y = out.getChannelPointer (0);
    const bool glide = record.glide;

    if (previousPhase > endPhase && holdOff <= 0)
    {
        // The new value starts at the sample where the phase wrapped.
        int wrapSample = 0;
        for (auto last = previousPhase; wrapSample < numSamples && y[wrapSample] >= last; ++wrapSample)
            last = y[wrapSample];

        drawValue (y, std::min (wrapSample, numSamples - 1), numSamples, glide);
    }
    else
    {
        fillHeld (y, numSamples, glide);
    }

    previousPhase = endPhase;

    const bool bipolar = record.bipolar;
    if (bipolar)
        juce::FloatVectorOperations::add (y, -0.5f, numSamples);

    updateParameters (modulationBlock, record, numSamples);

    if (smoother.isActive())
        smoother.process (out, numSamples);

    if (levelRamp.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
            y[i] *= levelRamp.getNextValue();
    }
    else if (levelRamp.getTargetValue() != 1.0f)
    {
        juce::FloatVectorOperations::multiply (y, levelRamp.getTargetValue(), numSamples);
    }

    displayValue = y[numSamples - 1] + (bipolar ? 0.5f : 0.0f) + 1.0e-7f * random.nextFloat();
    displayPhase = endPhase;

    applyTriggerGate (out, gate, track, numSamples);
}
