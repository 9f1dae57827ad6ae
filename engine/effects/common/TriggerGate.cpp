/*
 * Fades a unit in and out by the gate of a sequencer track. readTrack fetches the gate and the
 * sample where it changed, startSample turns that position into a ramp start, setTargets aims the
 * two ramps, and applyCrossfade scales the two signals. Nothing is kept here: the ramps belong to
 * the caller and carry an unfinished fade into the next block.
 */
#include "engine/effects/common/TriggerGate.h"

#include "model/GateCtrlSeqData.h"

#include <algorithm>

bool TriggerGate::readTrack (const GateCtrlSeqData& gateData, int track, CtrlSeqTrackState& state) noexcept
{
    // On false the state is left as the caller passed it. The track check also guards the array
    // index below.
    if (! gateData.seqOn.get() || ! isTrack (track))
        return false;

    const auto& record = gateData.trackRecords[static_cast<size_t> (track - firstTrack)];
    state.position = record.changeSample.get();
    state.gateOn = record.state.get();
    return true;
}

int TriggerGate::startSample (int position, int numSamples) noexcept
{
    // In a block of 512 samples, position 511 becomes 510 and -1 becomes 0. The outer limit also
    // gives 0 for blocks shorter than two samples.
    return std::max (std::min (position, numSamples - 2), 0);
}

void TriggerGate::setTargets (juce::SmoothedValue<float>& bypassRamp, juce::SmoothedValue<float>& inputRamp,
                              bool gateOn) noexcept
{
    bypassRamp.setTargetValue (gateOn ? 0.0f : 1.0f);
    inputRamp.setTargetValue (gateOn ? 1.0f : 0.0f);
}

namespace
{
    void scaleRange (juce::dsp::AudioBlock<float>& block, size_t start, size_t length, float gain) noexcept
    {
        if (length > 0 && gain != 1.0f)
            block.getSubBlock (start, length).multiplyBy (gain);
    }

    // Takes one gain for the whole frame, so the channels stay in step while a ramp moves.
    void scaleSample (juce::dsp::AudioBlock<float>& block, size_t index, float gain) noexcept
    {
        for (size_t c = 0; c < block.getNumChannels(); ++c)
            block.getChannelPointer (c)[index] *= gain;
    }
} // namespace

void TriggerGate::applyCrossfade (juce::dsp::AudioBlock<float> bypassCopy, juce::dsp::AudioBlock<float> input,
                                  juce::SmoothedValue<float>& bypassRamp, juce::SmoothedValue<float>& inputRamp,
                                  int start, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (std::max (numSamples, 0));
    jassert (bypassCopy.getNumSamples() >= n && input.getNumSamples() >= n);

    // Held to n, since n - first is unsigned and would wrap for a start past the block.
    const auto first = std::min (static_cast<size_t> (std::max (start, 0)), n);

    // Before the change position both signals keep the gains they had.
    scaleRange (bypassCopy, 0, first, bypassRamp.getCurrentValue());
    scaleRange (input, 0, first, inputRamp.getCurrentValue());

    // Both ramps must rest to take this path. If just one glides, the loop below serves both, as a
    // resting ramp returns its target from getNextValue.
    if (! bypassRamp.isSmoothing() && ! inputRamp.isSmoothing())
    {
        scaleRange (bypassCopy, first, n - first, bypassRamp.getTargetValue());
        scaleRange (input, first, n - first, inputRamp.getTargetValue());
        return;
    }

    // A ramp longer than the rest of the block stops midway here and goes on from that value in
    // the next call.
    for (auto i = first; i < n; ++i)
    {
        scaleSample (bypassCopy, i, bypassRamp.getNextValue());
        scaleSample (input, i, inputRamp.getNextValue());
    }
}
