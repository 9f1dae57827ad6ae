/*
 * Builds a repeatable stereo test signal by summing layers into one buffer. The saw chord and the
 * noise bursts each add to what is already there, so the buffer has to be cleared first. Fades
 * come next and peak scaling last, which makes the final level independent of how the layers
 * happen to add up.
 */
#include "DemoSignal.h"

#include <cmath>

namespace
{
    // Band-limited step correction for a sawtooth at phase t (0..1) advancing
    // dt per sample; keeps the partials above Nyquist from folding back.
    double polyBlep (double t, double dt)
    {
        // Just after the wrap: at t = 0 this gives -1, cancelling the naive saw's -1, so the
        // sample lands on 0.
        if (t < dt)
        {
            t /= dt;
            return t + t - t * t - 1.0;
        }
        // Just before the wrap the correction approaches +1 against a saw near +1, so both sides
        // of the jump meet at 0.
        if (t > 1.0 - dt)
        {
            t = (t - 1.0) / dt;
            return t * t + t + t + 1.0;
        }
        return 0.0;
    }

    void addSawChord (juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        // A major, spread over two octaves; the right channel is detuned up and
        // the left down, so the chord beats slowly and sits wide.
        constexpr double chordHz[] = { 110.0, 164.81, 220.0, 277.18, 329.63 };
        constexpr double detuneCents = 6.0;

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            const auto detune = std::pow (2.0, (ch == 0 ? -detuneCents : detuneCents) / 1200.0);
            auto* out = buffer.getWritePointer (ch);

            for (size_t voice = 0; voice < std::size (chordHz); ++voice)
            {
                const auto dt = chordHz[voice] * detune / sampleRate;
                // Staggered start phases keep the voices from all jumping at once; voice 4 on the
                // right starts at 0.65 + 0.5 = 1.15, wrapped to 0.15.
                auto phase = 0.13 * (double) (voice + 1) + 0.5 * ch;
                phase -= std::floor (phase);

                for (int i = 0; i < buffer.getNumSamples(); ++i)
                {
                    out[i] += (float) (0.2 * (2.0 * phase - 1.0 - polyBlep (phase, dt)));
                    phase += dt;
                    if (phase >= 1.0)
                        phase -= 1.0;
                }
            }
        }
    }

    void addNoiseBursts (juce::AudioBuffer<float>& buffer, double sampleRate)
    {
        // At 48 kHz this is 12000 samples; the minimum of 1 keeps the modulo below from dividing
        // by zero.
        const auto eighthNote = juce::jmax (1, juce::roundToInt (sampleRate * 0.25));
        const auto decay = std::exp (-1.0 / (0.03 * sampleRate));
        // The fixed seed repeats the noise on every run; one generator serves both channels in
        // turn, so left and right get different noise.
        juce::Random random (0x5eed);

        for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
        {
            auto* out = buffer.getWritePointer (ch);
            double envelope = 0.0;

            for (int i = 0; i < buffer.getNumSamples(); ++i)
            {
                if (i % eighthNote == 0)
                    envelope = 0.6;

                out[i] += (float) (envelope * (2.0 * random.nextDouble() - 1.0));
                envelope *= decay;
            }
        }
    }
} // namespace

juce::AudioBuffer<float> makeDemoSignal (double sampleRate, double seconds)
{
    const auto numSamples = juce::jmax (1, (int) std::lround (sampleRate * seconds));
    juce::AudioBuffer<float> buffer (2, numSamples);
    buffer.clear();

    addSawChord (buffer, sampleRate);
    addNoiseBursts (buffer, sampleRate);

    // Short fades keep the start and end free of clicks.
    const auto fade = juce::jmin (numSamples / 2, (int) (0.005 * sampleRate));
    for (int ch = 0; ch < buffer.getNumChannels(); ++ch)
    {
        buffer.applyGainRamp (ch, 0, fade, 0.0f, 1.0f);
        buffer.applyGainRamp (ch, numSamples - fade, fade, 1.0f, 0.0f);
    }

    // Measured after the fades and across both channels, so one gain keeps the stereo balance.
    const auto peak = buffer.getMagnitude (0, numSamples);
    if (peak > 0.0f)
        buffer.applyGain (juce::Decibels::decibelsToGain (-3.0f) / peak);

    return buffer;
}
