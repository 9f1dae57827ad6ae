/*
 * Follows the loudness of an input and writes it as a modulation signal. Each block, the main
 * audio or the sidechain is brought to one channel in a work buffer, delayed if asked, run through
 * an RMS detector and smoothed by a follower with separate rise and fall. The result goes into
 * this instance's own channel of the modulation block and is gated last. Knobs are read once per
 * block, and the follower's settings are renewed just when a knob reading changes.
 */
#include "engine/modulators/NqEnvfEngine.h"

#include "shared/ModSourceId.h"
#include "engine/modulators/ModulatorRate.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <cmath>

// at() throws for an instance outside the unit table. The reference is kept, so the record must
// stay in place for as long as the engine lives.
NqEnvfEngine::NqEnvfEngine (int typeIdToUse, int instanceToUse, ModDataHandler& modDataToUse,
                            GateCtrlSeqData& gateDataToUse)
    : NqModEngineBase (typeIdToUse, instanceToUse, modDataToUse, gateDataToUse)
    , record (modDataToUse.envfUnits.at (static_cast<size_t> (instanceToUse)))
{
}

NqEnvfEngine::~NqEnvfEngine() = default;

void NqEnvfEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    NqModEngineBase::prepare (newSpec);
    work = juce::dsp::AudioBlock<float> (workStorage, 1, newSpec.maximumBlockSize);
    // The floor keeps the reciprocal finite when the host reports a rate of 0.
    workingRate = std::max (static_cast<float> (newSpec.sampleRate), 8000.0f);
    reciprocalRate = 1.0f / workingRate;
    updateSmoothingLengths();
    follower.prepare (newSpec);

    // The same detector time at every sample rate.
    rms.a = 1.0f - std::exp (-1.0f / 1000.0f);

    delayLine.prepare ({ newSpec.sampleRate, newSpec.maximumBlockSize, 1 });
    // Room for one second plus a sample. The delay knob stops just short of 1, so at 48000 Hz it
    // asks for less than 48000 samples.
    delayLine.setMaximumDelayInSamples (static_cast<int> (newSpec.sampleRate) + 1);

    // Coefficients follow the new rate at the next block.
    riseKnob = fallKnob = gainKnob = -1.0f;
    reset();
}

void NqEnvfEngine::reset() noexcept
{
    work.clear();
    delayLine.reset();
    follower.reset();
    rms.meanSquare = 0.0f;
    snapRamps();
}

void NqEnvfEngine::publishDisplayState() noexcept
{
    // The limit applies to the displayed copy; the follower's own state is left as it is.
    record.displayValue = juce::jlimit (0.0f, 1.0f, follower.state);
}

void NqEnvfEngine::updateParameters (const juce::dsp::AudioBlock<float>& modulation, const EnvfUnitRecord& unit,
                                     int numSamples) noexcept
{
    const auto& tables = *fxCurveTables;
    const auto gain = ModulatorKnob::read (tables, modulation, unit.inputGain, numSamples);
    // The lower limit is 0 here rather than the default 1e-7, so that a closed knob gives exactly
    // 0 and process can skip the delay line.
    const auto delay = ModulatorKnob::read (tables, modulation, unit.delay, numSamples, 0.0f);
    const auto rise = ModulatorKnob::read (tables, modulation, unit.rise, numSamples);
    const auto fall = ModulatorKnob::read (tables, modulation, unit.fall, numSamples);

    const auto longest = static_cast<float> (delayLine.getMaximumDelayInSamples());
    // The knob reads as seconds: 0.25 at 48000 Hz is 12000 samples. The limit matters at rates
    // below 8000 Hz, where workingRate is higher than the rate the line was sized for.
    delaySamples = juce::jlimit (0.0f, longest, delay * workingRate);
    delayLine.setDelay (delaySamples);

    // Knob readings are at least 1e-7, so the -1 set by prepare cannot match and the first update
    // sets rise, fall and gain.
    if (rise != riseKnob)
    {
        riseKnob = rise;
        follower.setAttack ((*heldTables)[3].processSample (rise));
    }

    if (fall != fallKnob)
    {
        fallKnob = fall;
        follower.setRelease ((*heldTables)[4].processSample (fall));
    }

    if (gain != gainKnob)
    {
        gainKnob = gain;
        // Maps 0..1 to -24..+24 dB, with 0 dB at 0.5.
        follower.setGainDb (gain * 48.0f - 24.0f);
    }
}

void NqEnvfEngine::readInput (const juce::dsp::AudioBlock<const float>& audio, int numSamples) noexcept
{
    auto* w = work.getChannelPointer (0);
    const auto n = static_cast<size_t> (numSamples);

    if (const auto& key = gateData.getSidechainKey(); record.followSidechain && key.isFollowedBy (instance))
    {
        // A sidechain shorter than the block (or none) reads as silence.
        const auto read = key.read (w, numSamples);
        juce::FloatVectorOperations::clear (w + read, numSamples - read);
        return;
    }

    const auto available = audio.getNumChannels() > 0 ? std::min (n, audio.getNumSamples()) : 0;
    // Clearing the whole block first leaves silence wherever the audio is missing or too short.
    juce::FloatVectorOperations::clear (w, numSamples);

    if (available == 0)
        return;

    const auto count = static_cast<int> (available);
    juce::FloatVectorOperations::copy (w, audio.getChannelPointer (0), count);

    // Two channels are summed at about -3 dB: 0.5 on both sides gives 0.707. With any other
    // channel count the first channel is used alone at full level.
    if (audio.getNumChannels() == 2)
    {
        juce::FloatVectorOperations::add (w, audio.getChannelPointer (1), count);
        juce::FloatVectorOperations::multiply (w, 0.707f, count);
    }
}

void NqEnvfEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto channel = static_cast<size_t> (ModSourceId::envfFirst + instance);

    if (channel >= modulationBlock.getNumChannels())
        return;

    // Taking the shortest of the three blocks keeps the reads and writes below within bounds.
    const auto n = std::min ({ context.getInputBlock().getNumSamples(), modulationBlock.getNumSamples(),
                               work.getNumSamples() });
    const auto numSamples = static_cast<int> (n);

    if (n == 0)
        return;

    auto out = modulationBlock.getSingleChannelBlock (channel).getSubBlock (0, n);

    if (! record.power)
    {
        // Clearing matters because the modulation block would otherwise keep its previous
        // contents. The delay line, detector and follower do not advance while the unit is off.
        out.clear();
        return;
    }

    readInput (context.getInputBlock(), numSamples);
    auto input = work.getSubBlock (0, n);

    // A delay of 0 leaves the line out of the path.
    if (delaySamples > 0.0f)
    {
        auto* w = input.getChannelPointer (0);
        for (int i = 0; i < numSamples; ++i)
        {
            // One push and one pop per sample keep the line's write and read positions moving
            // together.
            delayLine.pushSample (0, w[i]);
            w[i] = delayLine.popSample (0);
        }
    }

    const int track = record.ctrlSeqTrack;
    // A track of 0 or below means that no track gates this unit.
    const auto gate = gateData.seqOn && track > 0;

    updateParameters (modulationBlock, record, numSamples);
    processRmsEnvelope (rms, input);
    follower.process (input, out, 1, numSamples);

    // Gating comes after the follower has written its output, so it shapes the finished envelope
    // rather than the detector's input.
    applyTriggerGate (out, gate, track, numSamples);
}
