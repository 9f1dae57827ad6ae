/*
 * Checks the chorus against a block-wise model built from JUCE processors, and checks its rate
 * glide and its engine's reset flag. In the comparison, the unit is set first, the model copies
 * its stored settings, and both process the same noise in place before their samples are compared
 * for exact equality. Both sides carry filter, delay, feedback and ramp state from block to block,
 * so one differing sample can spread into later ones. The order of arithmetic and of ramp steps in
 * the model is therefore part of what is tested.
 */
#include "engine/effects/modulation/NqChorus.h"
#include "engine/effects/modulation/NqChorusEngine.h"
#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
    // The chorus as it was built from JUCE's processors, one stage after the
    // other over the block: the one-pole filters' process, a DelayLine and a
    // DryWetMixer. The unit now runs the same arithmetic inline; this is the
    // path it has to match to the bit.
    class JuceChorus
    {
    public:
        void prepare (const juce::dsp::ProcessSpec& spec)
        {
            sampleRate = spec.sampleRate;
            samplesPerMs = (float) (spec.sampleRate / 1000.0);
            // Both curves map a phase of 0 to 1 onto a sweep of 0 to 1. The sine gives 1 at phase
            // 0.25, 0 at 0.75 and about 0.62 at 0; the triangle gives about 0.35 at 0.25 and peaks
            // at 0.5.
            sineCurve.initialise (
                [] (float x) { return std::pow (std::sin (juce::MathConstants<float>::twoPi * x) * 0.5f + 0.5f, 0.7f); },
                0.0f, 1.0f, 128);
            triangleCurve.initialise (
                [] (float x) { return std::pow (x <= 0.5f ? 2.0f * x : 2.0f - 2.0f * x, 1.5f); }, 0.0f, 1.0f, 128);
            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            lowPass.setType (juce::dsp::FirstOrderTPTFilterType::lowpass);
            highPass.setType (juce::dsp::FirstOrderTPTFilterType::highpass);

            lfo.rateRampSeconds = 0.04f;
            lfo.prepare (spec);
            // Must follow lfo.prepare, so that this step count is the one that stands: 0.04 s at
            // 48 kHz is 1920 steps.
            lfo.rateRamp.reset (rampStepCount (0.04, lfo.sampleRate));
            lowPass.prepare (spec);
            highPass.prepare (spec);
            delayLine.prepare (spec);
            mixer.prepare (spec);
            lfoBuffer.setSize (2, (int) spec.maximumBlockSize);

            // The unit's defaults (rate 1 Hz, depth 0.25, half wet, 7 ms, no
            // feedback, filters wide open), snapped as its prepare leaves them.
            lfo.setRate (1.0f);
            depthRamp.setTargetValue (0.25f * 0.99999f);
            mixer.setWetMixProportion (0.5f);
            highPass.setCutoffFrequency (20.0f);
            lowPass.setCutoffFrequency (20000.0f);
            // Comes after the wet proportion is set, because the mixer's reset lands its smoothed
            // gains on their current targets; otherwise the first block would fade towards half
            // wet.
            mixer.reset();
            lfo.reset();

            const auto steps = (int) std::floor (sampleRate * 0.05);
            for (auto& r : baseDelay)
                r.setCurrentAndTargetValue (7.0f);
            for (auto* ramp : { &baseDelay[0], &baseDelay[1], &depthRamp, &feedbackRamp[0], &feedbackRamp[1] })
            {
                // Gives each ramp its 50 ms length, 2400 steps at 48 kHz, and leaves it resting on
                // its target, so nothing glides until set() moves a target.
                ramp->reset (steps);
                ramp->setCurrentAndTargetValue (ramp->getTargetValue());
            }
        }

        // Takes most targets from the unit's stored values, so the unit's setters must run first.
        // The filter knobs and stereo amount are passed in raw and mapped here.
        void set (const NqChorus& unit, float hpKnob, float lpKnob, float stereo)
        {
            lfo.setRate (unit.rate);
            // Full stereo puts the channels half a cycle apart.
            lfo.setStereoOffset (0.5f * stereo);
            depthRamp.setTargetValue (unit.depth * 0.99999f);
            mixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, unit.wetProportion));
            for (auto& r : baseDelay)
                r.setTargetValue (unit.baseDelayMs);
            // Inverting only flips the sign of the target, so a switch in mid-run glides through
            // zero instead of jumping.
            for (auto& r : feedbackRamp)
                r.setTargetValue (unit.invert ? -unit.feedback : unit.feedback);
            // Knob 0 gives 20 Hz, 0.5 about 141 Hz and 1 gives 1000 Hz.
            highPass.setCutoffFrequency (20.0f * std::pow (50.0f, hpKnob));
            // Knob 0 gives 800 Hz, 0.5 gives 4000 Hz and 1 gives 20 kHz. The cap keeps the cutoff
            // below half the sample rate, as the filter requires, and takes effect only at rates
            // under about 40.8 kHz.
            lowPass.setCutoffFrequency (std::min (800.0f * std::pow (25.0f, lpKnob), (float) (0.49 * sampleRate)));
            waveform = unit.waveform;
        }

        void process (juce::dsp::AudioBlock<float> block)
        {
            const auto n = block.getNumSamples();
            // The dry signal must be stored before the filters, which overwrite the block.
            mixer.pushDrySamples (block);
            const juce::dsp::ProcessContextReplacing<float> context (block);
            highPass.process (context);
            lowPass.process (context);

            // The buffer is sized in prepare, so n must not exceed the prepared maximum block
            // size.
            auto phases = juce::dsp::AudioBlock<float> (lfoBuffer).getSubBlock (0, n);
            lfo.process (phases, (int) n);
            const auto& curve = waveform == 1 ? sineCurve : triangleCurve;
            for (size_t ch = 0; ch < 2; ++ch)
                for (size_t i = 0; i < n; ++i)
                    phases.getChannelPointer (ch)[i] = curve (phases.getChannelPointer (ch)[i]);
            // Both channels share one depth ramp, so it advances once per frame here. Stepped
            // inside the channel loop below, it would run twice as fast and give the channels
            // different depths.
            for (size_t i = 0; i < n; ++i)
            {
                const auto d = depthRamp.getNextValue();
                phases.getChannelPointer (0)[i] *= d;
                phases.getChannelPointer (1)[i] *= d;
            }

            for (size_t ch = 0; ch < 2; ++ch)
            {
                auto* data = block.getChannelPointer (ch);
                for (size_t i = 0; i < n; ++i)
                {
                    const auto x = data[i];
                    // The sweep adds up to 20 ms to the base delay, and the sum is held to at
                    // least 1 ms. With a base of 3.06 ms and depth 0.4 the peak is about 11.06 ms,
                    // or 531 samples at 48 kHz.
                    const auto ms = std::max (baseDelay[ch].getNextValue() + 20.0f * phases.getChannelPointer (ch)[i], 1.0f);
                    // Pushing comes before popping, and the feedback subtracted here is the one
                    // computed from the previous sample's output.
                    delayLine.pushSample ((int) ch, x - state[ch]);
                    const auto y = delayLine.popSample ((int) ch, ms * samplesPerMs);
                    data[i] = 1.15f * y + 0.15f * x;
                    state[ch] = y * feedbackRamp[ch].getNextValue();
                    // Clears a dying feedback tail before it reaches denormal values. The
                    // threshold affects the output bits, so it belongs to the comparison.
                    if (std::abs (state[ch]) <= 1.0e-8f)
                        state[ch] = 0.0f;
                }
            }

            // Scales the wet path only, since the dry copy is already in the mixer.
            block.multiplyBy (1.3f);
            mixer.mixWetSamples (block);
            lowPass.snapToZero();
            highPass.snapToZero();
        }

    private:
        juce::dsp::LookupTableTransform<float> sineCurve, triangleCurve;
        // The line holds a longer delay to its capacity: 5000 samples is about 104 ms at 48 kHz
        // but only 26 ms at 192 kHz.
        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> delayLine { 5000 };
        // Base delay and feedback have a ramp per channel because process() finishes one channel
        // before starting the next.
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> baseDelay[2], depthRamp, feedbackRamp[2];
        juce::dsp::DryWetMixer<float> mixer { 0 };
        float state[2] = {};
        juce::AudioBuffer<float> lfoBuffer;
        juce::dsp::FirstOrderTPTFilter<float> lowPass, highPass;
        FxLfo lfo;
        double sampleRate = 44100.0;
        float samplesPerMs = 44.1f;
        int waveform = 0;
    };
} // namespace

TEST (NqChorus, InlineLoopMatchesTheJuceProcessorChainToTheBit)
{
    struct Setting
    {
        float rate, depth, feedback, mix, stereo, delayMs, hp, lp;
        bool invert;
        int waveform;
    };

    // Each setting holds for a run of blocks, so ramps glide between them.
    const Setting settings[] = {
        { 1.7f, 0.4f, 0.0f, 1.0f, 1.0f, 3.06f, 0.1033f, 0.96731f, false, 0 },
        { 5.0f, 0.99f, 1.0f, 0.6f, 0.3f, 20.0f, 0.5f, 0.3f, false, 0 },
        { 0.1f, 0.0f, 0.8f, 0.2f, 0.0f, 1.0f, 0.0f, 1.0f, true, 1 },
        { 3.3f, 0.7f, 0.5f, 1.0f, 1.0f, 100.0f, 1.0f, 0.0f, true, 0 },
    };

    for (const double sampleRate : { 44100.0, 48000.0, 192000.0 })
    {
        NqChorus unit;
        JuceChorus reference;
        const juce::uint32 maxBlock = 256;
        unit.prepare ({ sampleRate, maxBlock, 2 });
        reference.prepare ({ sampleRate, maxBlock, 2 });

        // Built anew with the same seed for each sample rate, so a failure repeats with the same
        // noise.
        juce::Random random (21);
        juce::AudioBuffer<float> actual (2, (int) maxBlock), expected (2, (int) maxBlock);
        int block = 0;

        for (const auto& s : settings)
        {
            unit.rate = s.rate;
            unit.setDepth (s.depth);
            unit.setFeedback (s.feedback);
            unit.setMix (s.mix);
            unit.setStereo (s.stereo);
            unit.setDelay (s.delayMs);
            unit.setHighPassCutoff (s.hp);
            unit.setLowPassCutoff (s.lp);
            unit.invert = s.invert;
            unit.setWaveform (s.waveform);
            unit.updateParameters();
            reference.set (unit, s.hp, s.lp, s.stereo);

            for (int b = 0; b < 60; ++b, ++block)
            {
                // Every seventh block is cut short to move the block borders: b = 3 gives 112
                // samples and b = 10 gives 115, while the others stay at 256.
                const auto n = (int) (b % 7 == 3 ? 1 + (b * 37) % (int) maxBlock : (int) maxBlock);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        actual.setSample (ch, i, 2.0f * random.nextFloat() - 1.0f);
                // Copied before the unit runs, since it overwrites its input.
                expected.makeCopyOf (actual);

                auto a = juce::dsp::AudioBlock<float> (actual).getSubBlock (0, (size_t) n);
                unit.process (juce::dsp::ProcessContextReplacing<float> (a));
                reference.process (juce::dsp::AudioBlock<float> (expected).getSubBlock (0, (size_t) n));

                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < n; ++i)
                        ASSERT_EQ (actual.getSample (ch, i), expected.getSample (ch, i))
                            << sampleRate << " Hz, block " << block << ", channel " << ch << ", sample " << i;
            }
        }
    }
}

TEST (NqChorus, RateGlidesOverFortyMillisecondsToTheSample)
{
    for (const double sampleRate : { 44100.0, 48000.0, 96000.0 })
    {
        // 1764, 1920 and 3840 steps at the three rates.
        const auto steps = (int) std::lround (0.04 * sampleRate);
        NqChorus unit;
        unit.prepare ({ sampleRate, 64, 2 });
        unit.setRate (4.0f);

        // One-sample blocks make each process call one ramp step, so the loop can stop exactly one
        // step before the end.
        juce::AudioBuffer<float> buffer (2, 1);
        buffer.clear();
        for (int i = 0; i < steps - 1; ++i)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            unit.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        EXPECT_TRUE (unit.getLfo().rateRamp.isSmoothing()) << sampleRate << ": one step left";

        juce::dsp::AudioBlock<float> block (buffer);
        unit.process (juce::dsp::ProcessContextReplacing<float> (block));
        EXPECT_FALSE (unit.getLfo().rateRamp.isSmoothing()) << sampleRate;
        // The ramp holds cycles per sample, not hertz: 4 Hz at 48 kHz is about 0.0000833.
        EXPECT_FLOAT_EQ (unit.getLfo().rateRamp.getCurrentValue(), 4.0f / (float) sampleRate);
    }
}

namespace
{
    // Exposes the frame's off flag of the chorus engine.
    struct ChorusEngineProbe : NqChorusEngine
    {
        using NqChorusEngine::NqChorusEngine;
        bool offFlagRaised() const { return offFlag; }
    };
} // namespace

TEST (NqChorusEngine, ResetRaisesTheOffFlagSoTheFirstPoweredBlockResetsAgain)
{
    juce::UndoManager undoManager;
    FxDataHandler fx { &undoManager };
    ModDataHandler mod { &undoManager };
    GateCtrlSeqData gate { &undoManager };
    // The data objects are declared before the engine, so they outlive it.
    ChorusEngineProbe engine (7, fx, mod, gate);
    engine.prepare ({ 48000.0, 64, 2 });
    EXPECT_TRUE (engine.offFlagRaised()) << "prepare ends with a reset";

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::dsp::AudioBlock<float> block (buffer);
    engine.process (juce::dsp::ProcessContextReplacing<float> (block));
    EXPECT_FALSE (engine.offFlagRaised()) << "the powered block took it";

    // Shows that an explicit reset raises the flag again after a block has cleared it, not just
    // the one in prepare.
    engine.reset();
    EXPECT_TRUE (engine.offFlagRaised());
}
