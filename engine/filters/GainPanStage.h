// A pan position and a level for a stereo block: a JUCE panner and gain pair.
#pragma once

#include <juce_dsp/juce_dsp.h>

// Owners set the pan and the gain through the JUCE objects themselves and keep
// their own bypass flags next to the stage. The gain starts at 0 (silence)
// with no ramp, so a gain set before prepare applies at once; the panner
// starts balanced and centred with its ramps computed for 44100 Hz.
class GainPanStage
{
public:
    GainPanStage();

    // Panner first (0.05 s volume ramps), then the gain with its own ramp length.
    void prepare (const juce::dsp::ProcessSpec& spec);

    // Both land on their targets at once.
    void reset() noexcept;

    // Pan, then gain, each skipped when the context or its own flag bypasses
    // it. The panner works only on a two-channel block; a block with another
    // channel count keeps its balance and only gets the gain.
    void process (const juce::dsp::ProcessContextReplacing<float>& context, bool panBypassed,
                  bool gainBypassed) noexcept;

    juce::dsp::Gain<float> gain;
    juce::dsp::Panner<float> panner;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GainPanStage)
};
