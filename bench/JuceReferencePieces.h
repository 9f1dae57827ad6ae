// Pieces of the JUCE references that several benchmark files build from.
#pragma once

#include "BenchSupport.h"

namespace nqbench
{
    // A sine Oscillator's gain curve, offset + scale x sin, on every channel
    // of the block.
    struct JuceGainCurve
    {
        // blockSize is the longest block process can take, since curve holds one channel of that
        // many samples.
        JuceGainCurve (int blockSize, float hz, float curveScale, float curveOffset, size_t tablePoints)
            : curve (1, blockSize)
            , scale (curveScale)
            , offset (curveOffset)
        {
            lfo.initialise ([] (float x) { return std::sin (x); }, tablePoints);
            // Set before prepare, so the oscillator starts at hz instead of gliding there from
            // another frequency.
            lfo.setFrequency (hz);
            lfo.prepare ({ benchRate, (juce::uint32) blockSize, 1 });
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            juce::dsp::AudioBlock<float> gains (curve);
            gains = gains.getSubBlock (0, block.getNumSamples());
            // Oscillator adds its output to what the block holds, so without clearing, the
            // previous curve would leak into this one.
            gains.clear();
            lfo.process (juce::dsp::ProcessContextReplacing<float> (gains));
            // Scaling comes before the offset: scale 0.5 and offset 0.5 turn a sine of -1 to 1
            // into gains of 0 to 1.
            gains.multiplyBy (scale).add (offset);
            // One mono curve serves every channel, so the oscillator advances once per block, not
            // once per channel.
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                juce::FloatVectorOperations::multiply (block.getChannelPointer (ch), gains.getChannelPointer (0),
                                                       (int) block.getNumSamples());
        }

        juce::dsp::Oscillator<float> lfo;
        juce::AudioBuffer<float> curve;
        float scale, offset;
    };

    // A FirstOrderTPTFilter high-pass then low-pass, a sample at a time.
    struct JuceBandLimits
    {
        JuceBandLimits (const juce::dsp::ProcessSpec& spec, float highPassHz, float lowPassHz)
        {
            highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);
            highPass.setCutoffFrequency (highPassHz);
            // prepare computes the coefficients for the spec's rate and sizes the state per
            // channel.
            highPass.prepare (spec);
            lowPass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
            lowPass.setCutoffFrequency (lowPassHz);
            lowPass.prepare (spec);
        }

        // The filters keep state per channel, so each channel's samples must arrive in time order
        // and channel must lie below the spec's channel count.
        float processSample (int channel, float x)
        {
            return lowPass.processSample (channel, highPass.processSample (channel, x));
        }

        juce::dsp::FirstOrderTPTFilter<float> highPass, lowPass;
    };
} // namespace nqbench
