// Reading a control-sequencer track's gate and crossfading a unit in and out by it.
#pragma once

#include <juce_dsp/juce_dsp.h>

class GateCtrlSeqData;

// What the control sequencer published for one track in the current block.
struct CtrlSeqTrackState
{
    int position = -1;   // sample of this block at which the track changed, -1 none
    bool gateOn = false; // the track is on
};

struct TriggerGate
{
    static constexpr int firstTrack = 1;
    static constexpr int lastTrack = 16;

    // Crossfade length of a gate switch; short enough to follow sixteenth
    // notes at any tempo, long enough not to click.
    static constexpr double rampSeconds = 0.008;

    static constexpr bool isTrack (int track) noexcept { return track >= firstTrack && track <= lastTrack; }

    // The state of a track, or false when the sequencer is off or the track
    // number names none of the 16 tracks (0 is "no track"; anything else
    // outside 1..16 can only come from a damaged state and gates nothing).
    static bool readTrack (const GateCtrlSeqData& gateData, int track, CtrlSeqTrackState& state) noexcept;

    // The first sample that the ramps run on: the change position kept inside
    // the block so that at least the last two samples move, 0 for "no change".
    static int startSample (int position, int numSamples) noexcept;

    // Points both ramps at the gate: the bypass copy is heard while the gate
    // is off, the unit's input while it is on. An unchanged target keeps a
    // running ramp going.
    static void setTargets (juce::SmoothedValue<float>& bypassRamp, juce::SmoothedValue<float>& inputRamp,
                            bool gateOn) noexcept;

    // Scales the first numSamples samples of the bypass copy and of the unit's
    // input: by the ramps' held values before start, by their successive
    // values from start on (every channel of a sample by the same value).
    // Both blocks must hold numSamples samples; channels are taken as each
    // block has them.
    static void applyCrossfade (juce::dsp::AudioBlock<float> bypassCopy, juce::dsp::AudioBlock<float> input,
                                juce::SmoothedValue<float>& bypassRamp, juce::SmoothedValue<float>& inputRamp,
                                int start, int numSamples) noexcept;
};
