/*
 * Renders one block of a low-frequency waveform straight into its modulation channel. process()
 * passes the current rate and knob values on, aligns the phasor with the host where needed, lets
 * it write phases into the channel and then reworks those samples in place, from shape through
 * offset, smoothing and level to the final clip and gate. The order of these stages matters, since
 * each one takes the range the previous one leaves. The phasor, the smoother and the level ramp
 * carry their state from block to block.
 */
#include "engine/modulators/NqLfoEngine.h"

#include "engine/dsp/LfoWaveform.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <cmath>

namespace
{
    // The phase a number of cycles leaves; anything not finite reads 0.
    float phaseOfCycles (double cycles) noexcept
    {
        // Only the fraction counts: 2.75 cycles leave phase 0.75. NaN fails both comparisons below
        // and so ends up as 0.
        const auto f = static_cast<float> (cycles - std::floor (cycles));
        return f >= 0.0f && f <= 1.0f ? f : 0.0f;
    }
} // namespace

// The record is bound once as a reference, so modData has to outlive the engine. The saturation
// curve is divided by tanh (1.5) so that -1 and 1 map onto themselves, while 0.5 rises to about
// 0.70.
NqLfoEngine::NqLfoEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                          GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
    , record (modDataToUse.lfoUnits.at (static_cast<size_t> (instanceToUse)))
    , saturationTable ([] (float x) { return std::tanh (1.5f * x) / std::tanh (1.5f); }, -1.0f, 1.0f, 128)
{
    // Starting values only, with a + b = 1; updateParameters() replaces them because smoothKnob
    // starts at -1.
    smoother.b = std::exp (-juce::MathConstants<float>::twoPi * 200.0f / 44100.0f);
    smoother.a = 1.0f - smoother.b;
}

NqLfoEngine::~NqLfoEngine() = default;

void NqLfoEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    updateSmoothingLengths();
    phasor.prepare (newSpec);
    smoother.prepare (newSpec);

    // The smoothing coefficient depends on the rate: the next block sets it
    // again for the new one, whether or not the knob moves.
    smoothKnob = -1.0f;
}

void NqLfoEngine::reset() noexcept
{
    smoother.reset();
    phasor.reset();
    snapRamps();
}

void NqLfoEngine::publishDisplayState() noexcept
{
    record.displayPhase = phasor.phase;
    record.displayValue = outputValue;
}

void NqLfoEngine::updateRate (const juce::dsp::AudioBlock<float>& modulation, const LfoUnitRecord& unit,
                              int numSamples) noexcept
{
    const auto settings = ModulatorRate::settingsOf (unit);
    const auto tempo = ModulatorRate::tempoOf (gateData.tempo);
    const auto rate = ModulatorRate::modulatedHz (*curveTables, *fxCurveTables, modulation, settings, tempo, numSamples);
    ModulatorRate::applyTo (phasor, settings, tempo, rate);
}

// The phase and offset knobs are only stored here for process() to apply, while smooth and level
// act directly on the smoother and the ramp.
void NqLfoEngine::updateParameters (const juce::dsp::AudioBlock<float>& modulation, const LfoUnitRecord& unit,
                                    int numSamples) noexcept
{
    const auto& tables = *fxCurveTables;
    phaseKnob = ModulatorKnob::read (tables, modulation, unit.phase, numSamples);
    offsetKnob = ModulatorKnob::read (tables, modulation, unit.offset, numSamples);

    const auto smooth = ModulatorKnob::read (tables, modulation, unit.smooth, numSamples, 0.0f);
    if (smooth != smoothKnob)
    {
        smoothKnob = smooth;

        // At or below 1.0e-5 no time is looked up and both coefficients become 0; process() asks
        // the smoother whether it is active before running it.
        if (smooth > 1.0e-5f)
            smoother.setTime ((*curveTables)[18].processSample (smooth));
        else
            smoother.a = smoother.b = 0.0f;
    }

    const auto level = ModulatorKnob::read (*modSlotTables, modulation, unit.level, numSamples);
    if (level != levelRamp.getTargetValue())
        levelRamp.setTargetValue (level);
}

void NqLfoEngine::syncToPosition (float ppqPosition, bool force) noexcept
{
    const auto settings = ModulatorRate::settingsOf (record);
    const auto fresh = force || resyncPending;

    // A fresh alignment works from the rate without modulation, since the position says nothing
    // about how modulation moved the rate before.
    if (fresh)
    {
        const auto rate = ModulatorRate::unmodulatedHz (*curveTables, settings, phasor.tempo);
        phasor.increment.setTargetValue (std::abs (rate) * phasor.reciprocalSampleRate);
    }

    const auto beats = std::abs (static_cast<double> (ppqPosition));

    // Increment times samples per beat gives cycles per beat. With 22050 samples per beat and an
    // increment of 1/44100 that is 0.5, so beat 3 lies at 1.5 cycles and the phase becomes 0.5.
    if (settings.sync)
        phasor.phase = phaseOfCycles (beats * phasor.workingIncrement * phasor.samplesPerBeat);
    else if (fresh && ppqPosition >= 0.0f)
        phasor.phase = phaseOfCycles ((beats + 0.05) * phasor.increment.getTargetValue() * phasor.samplesPerBeat);

    // Cleared even when a free LFO met a negative position and kept its phase, so the request is
    // not repeated.
    resyncPending = false;
}

void NqLfoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto channel = static_cast<size_t> (instance);

    if (channel >= modulationBlock.getNumChannels())
        return;

    const auto n = std::min (context.getOutputBlock().getNumSamples(), modulationBlock.getNumSamples());
    const auto numSamples = static_cast<int> (n);

    if (n == 0)
        return;

    auto out = modulationBlock.getSingleChannelBlock (channel).getSubBlock (0, n);

    // Returns before the phasor runs, so the phase stands still while the unit is off.
    if (! record.power)
    {
        out.clear();
        return;
    }

    const int track = record.ctrlSeqTrack;
    const auto gate = gateData.seqOn && track > 0;

    // The rate goes first, because syncToPosition() calculates with the phasor's tempo and
    // increments.
    updateRate (modulationBlock, record, numSamples);
    updateParameters (modulationBlock, record, numSamples);

    // A synced rate that no modulation moves follows the host's position.
    if ((record.tempoSync && ! record.syncDivision.enabled && gateData.hostPlaying) || resyncPending)
        syncToPosition (static_cast<float> (gateData.hostPosition.get()), false);

    if (phaseKnob != phasor.phaseOffset)
        phasor.setPhaseOffset (phaseKnob);

    // The output channel doubles as the phase buffer; the waveform then overwrites each phase with
    // its shape.
    phasor.process (out, numSamples);

    // Shapes from a damaged state play the nearest shape rather than raw phases.
    renderLfoWaveform (out, ModulatorKnob::index (static_cast<float> (record.waveform.get()), 0,
                                                  LfoWaveform::numShapes - 1),
                       record.invert);

    auto* y = out.getChannelPointer (0);

    if (record.square)
        juce::FloatVectorOperations::multiply (y, y, numSamples);

    if (record.saturate)
        for (int i = 0; i < numSamples; ++i)
            y[i] = saturationTable.processSample (y[i]);

    // The knob's middle is neutral: 0.5 gives no shift, 0.75 adds 0.5 and 0 subtracts 1.
    const auto shift = offsetKnob * 2.0f - 1.0f;
    if (shift != 0.0f)
        juce::FloatVectorOperations::add (y, shift, numSamples);

    // Runs after the offset, so a jump of that knob is smoothed as well.
    if (smoother.isActive())
        smoother.process (out, numSamples);

    const bool bipolar = record.bipolar;
    // Centres the signal before the level is applied, so the level scales around zero: 0.75
    // becomes 0.25, and a level of 0.5 makes it 0.125.
    if (bipolar)
        juce::FloatVectorOperations::add (y, -0.5f, numSamples);

    if (levelRamp.isSmoothing())
    {
        for (int i = 0; i < numSamples; ++i)
            y[i] *= levelRamp.getNextValue();
    }
    else if (levelRamp.getTargetValue() != 1.0f)
    {
        juce::FloatVectorOperations::multiply (y, levelRamp.getTargetValue(), numSamples);
    }

    // The offset can push the signal out of range, for example 0.8 + 0.5 = 1.3, which is cut to 1
    // here in unipolar mode.
    juce::FloatVectorOperations::clip (y, y, bipolar ? -0.5f : 0.0f, bipolar ? 0.5f : 1.0f, numSamples);
    // Taken before the gate, so the display shows the waveform even while a track closes the gate.
    outputValue = y[0];

    applyTriggerGate (out, gate, track, numSamples);
}
