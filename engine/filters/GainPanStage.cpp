/*
 * Pans a stereo block and then scales its level, in place. Each step gets its own context over the
 * same samples, so either can be bypassed alone, while a bypassed incoming context skips both.
 */
#include "engine/filters/GainPanStage.h"

GainPanStage::GainPanStage()
{
    gain.setGainLinear (0.0f);
    // With the balanced rule a centred pan leaves both channels at full level, so the stage is
    // neutral there.
    panner.setRule (juce::dsp::PannerRule::balanced);
    panner.setPan (0.0f);
}

void GainPanStage::prepare (const juce::dsp::ProcessSpec& spec)
{
    panner.prepare (spec);
    gain.prepare (spec);
}

void GainPanStage::reset() noexcept
{
    panner.reset();
    gain.reset();
}

void GainPanStage::process (const juce::dsp::ProcessContextReplacing<float>& context, bool panBypassed,
                            bool gainBypassed) noexcept
{
    auto block = context.getOutputBlock();

    // JUCE's panner writes both output channels; on any other layout it would
    // index past the block.
    if (block.getNumChannels() == 2)
    {
        juce::dsp::ProcessContextReplacing<float> panContext (block);
        panContext.isBypassed = context.isBypassed || panBypassed;
        panner.process (panContext);
    }

    juce::dsp::ProcessContextReplacing<float> gainContext (block);
    gainContext.isBypassed = context.isBypassed || gainBypassed;
    gain.process (gainContext);
}
