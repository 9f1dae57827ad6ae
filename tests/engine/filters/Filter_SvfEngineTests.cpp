#include "engine/filters/Filter_SvfEngine.h"
#include "engine/filters/SvfDisplayResponse.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "BlockRunner.h"
#include "support/AllocationCounter.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace
{
    // The SVF model on its own, fed with the handlers it reads.
    struct SvfRig
    {
        explicit SvfRig (double rateToUse = 48000.0, int blockSizeToUse = 256)
            : rate (rateToUse), blockSize (blockSizeToUse), buffer (2, blockSizeToUse)
        {
            data.svf.smooth.value = 0.0f; // fastest cutoff glide
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        void setKnobs (float cutoff, float reso, float morph, float drive = 0.0f)
        {
            data.svf.cutoff.value = cutoff;
            data.svf.reso.value = reso;
            data.svf.morph.value = morph;
            data.svf.drive.value = drive;
        }

        // Runs blocks whose sample i of channel ch comes from the generator
        // (running sample index); calls the observer after each block.
        void run (double seconds, const std::function<float (int, long)>& input,
                  const std::function<void (const juce::AudioBuffer<float>&)>& observe = {})
        {
            runBlocks ((int) std::lround (seconds * rate / blockSize), input, observe);
        }

        void runBlocks (int blocks, const std::function<float (int, long)>& input,
                        const std::function<void (const juce::AudioBuffer<float>&)>& observe = {})
        {
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, input (ch, position + i));
                position += blockSize;

                juce::dsp::AudioBlock<float> block (buffer);
                engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                if (observe)
                    observe (buffer);
            }
        }

        // Steady-state gain in dB of channel 0 for a sine (0 Hz: DC).
        float gainDb (float hz, float amplitude = 0.01f)
        {
            const auto sine = [this, hz, amplitude] (int, long n) {
                return hz > 0.0f ? amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * n / rate)
                                 : amplitude;
            };
            run (0.5, sine);

            double inPower = 0.0, outPower = 0.0;
            run (0.5, sine, [&] (const juce::AudioBuffer<float>& out) {
                for (int i = 0; i < blockSize; ++i)
                {
                    // The output lags the input by the oversampler's latency;
                    // whole cycles make the powers comparable anyway.
                    const auto x = sine (0, position - blockSize + i);
                    inPower += (double) x * x;
                    outPower += (double) out.getSample (0, i) * out.getSample (0, i);
                }
            });
            return (float) (10.0 * std::log10 (std::max (outPower, 1.0e-30) / inPower));
        }

        double rate;
        int blockSize;
        juce::UndoManager undoManager;
        FilterEngineData data{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::unique_ptr<Filter_SvfEngine> engine = std::make_unique<Filter_SvfEngine> (data, mod, fx, gate);
        juce::AudioBuffer<float> buffer;
        long position = 0;
    };

    // The cutoff knob whose mapped frequency is hz at the given host rate.
    float knobFor (float hz, double rate)
    {
        const auto fmax = std::min (22000.0, std::max (8000.0, 0.5 * rate));
        return (float) (std::log (hz / 20.0) / std::log (fmax / 20.0));
    }

    // Small-signal gain of the drive stage at drive 0, which always runs.
    const float driveDb = 20.0f * std::log10 (1.028f);
} // namespace

TEST (Filter_SvfEngine, GainsAtDcCutoffAndStopBandThroughTheOversampler)
{
    // The kernel's coefficients use the host rate while it runs at twice it,
    // so a mapped 500 Hz sounds at 1 kHz.
    constexpr double rate = 48000.0;
    constexpr float fc = 1000.0f;

    struct Case
    {
        float morph, resoKnob, hz, expectedDb, toleranceDb;
    };

    // Reso knob 0.55 maps to about 0.72 (q 1.33, +2.5 dB), knob 1 to q 158.
    const auto q055 = 1.0f / std::sqrt (2.0f * (1.0f - Filter_SvfEngine::resonanceCurve (0.55f)));
    const auto db055 = 20.0f * std::log10 (q055);

    const Case cases[] = {
        { 0.0f, 0.0f, 0.0f, 0.0f, 0.05f },           // LP: DC passes
        { 0.0f, 0.0f, fc, -3.01f, 0.3f },            // LP: -3 dB at the cutoff
        { 0.0f, 0.55f, fc, db055, 0.3f },            // LP: resonance lifts the cutoff
        { 0.0f, 0.0f, 8.0f * fc, -36.0f, 1.5f },     // LP: stop band
        { 0.5f, 0.0f, fc, -3.01f, 0.3f },            // BP: peak = q
        { 0.5f, 0.55f, fc, db055, 0.3f },            //
        { 0.5f, 0.0f, fc / 8.0f, -18.1f, 0.5f },     // BP: skirts
        { 1.0f, 0.0f, fc, -3.01f, 0.3f },            // HP: -3 dB at the cutoff
        { 1.0f, 0.0f, fc / 8.0f, -36.1f, 0.5f },     // HP: stop band
        { 1.0f, 0.0f, 8.0f * fc, 0.0f, 0.3f },       // HP: pass band
    };

    for (const auto& c : cases)
    {
        auto rig = std::make_unique<SvfRig> (rate);
        rig->setKnobs (knobFor (fc / 2.0f, rate), c.resoKnob, c.morph);
        EXPECT_NEAR (rig->gainDb (c.hz) - driveDb, c.expectedDb, c.toleranceDb)
            << "morph " << c.morph << ", reso " << c.resoKnob << ", " << c.hz << " Hz";
    }

    for (const auto morph : { 0.5f, 1.0f })
    {
        auto rig = std::make_unique<SvfRig> (rate);
        rig->setKnobs (knobFor (fc / 2.0f, rate), 0.0f, morph);
        EXPECT_LT (rig->gainDb (0.0f), -80.0f) << "DC through morph " << morph;
    }
}

TEST (Filter_SvfEngine, MorphMixesLowBandAndHighPassOutputs)
{
    struct Case
    {
        float morph, lp, bp, hp;
    };

    const auto noise = [] (int ch, long n) {
        return 0.3f * (float) std::sin (0.37 * (double) n + ch) * (float) std::cos (0.011 * (double) n);
    };

    for (const auto c : { Case { 0.25f, 0.5f, 0.5f, 0.0f }, Case { 0.75f, 0.0f, 0.5f, 0.5f },
                          Case { 0.4f, 0.2f, 0.8f, 0.0f } })
    {
        auto mixed = std::make_unique<SvfRig>();
        mixed->setKnobs (0.6f, 0.4f, c.morph);
        std::unique_ptr<SvfRig> owned[] = { std::make_unique<SvfRig>(), std::make_unique<SvfRig>(),
                                            std::make_unique<SvfRig>() };
        SvfRig* taps[] = { owned[0].get(), owned[1].get(), owned[2].get() };
        const float tapMorph[] = { 0.0f, 0.5f, 1.0f };
        for (int t = 0; t < 3; ++t)
            taps[t]->setKnobs (0.6f, 0.4f, tapMorph[t]);

        // Let the morph ramps arrive, then compare block by block.
        for (auto* rig : { mixed.get(), taps[0], taps[1], taps[2] })
            rig->run (0.05, noise);

        for (int block = 0; block < 20; ++block)
        {
            mixed->runBlocks (1, noise);
            for (auto* tap : taps)
                tap->runBlocks (1, noise);

            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < 256; ++i)
                {
                    const auto expected = c.lp * taps[0]->buffer.getSample (ch, i)
                                          + c.bp * taps[1]->buffer.getSample (ch, i)
                                          + c.hp * taps[2]->buffer.getSample (ch, i);
                    ASSERT_NEAR (mixed->buffer.getSample (ch, i), expected, 2.0e-5f)
                        << "morph " << c.morph << ", block " << block << ", sample " << i;
                }
        }
    }
}

TEST (Filter_SvfEngine, ReportsTheOversamplerLatencyInWholeSamples)
{
    juce::UndoManager undo;
    FilterEngineData data{ &undo };
    ModDataHandler mod{ &undo };
    FxDataHandler fx{ &undo };
    GateCtrlSeqData gate{ &undo };
    Filter_SvfEngine engine (data, mod, fx, gate);
    EXPECT_EQ (engine.getLatencyInSamples(), 0) << "before prepare";

    for (const auto rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        engine.prepare ({ rate, 512, 2 });
        EXPECT_EQ (engine.getLatencyInSamples(), 2) << rate;
    }

    // An impulse comes out centred two samples later.
    auto rig = std::make_unique<SvfRig> (48000.0, 64);
    rig->setKnobs (1.0f, 0.0f, 0.0f);
    rig->run (0.2, [] (int, long) { return 0.0f; });
    int peakIndex = -1;
    float peak = 0.0f;
    rig->runBlocks (1, [start = rig->position] (int, long n) { return n == start ? 0.1f : 0.0f; },
              [&] (const juce::AudioBuffer<float>& out) {
                  for (int i = 0; i < 64; ++i)
                      if (std::abs (out.getSample (0, i)) > peak)
                      {
                          peak = std::abs (out.getSample (0, i));
                          peakIndex = i;
                      }
              });
    EXPECT_NEAR (peakIndex, 2, 1);
}

TEST (Filter_SvfEngine, CutoffStaysBelowNyquistAtLowHostRates)
{
    // At 22.05 kHz the top of the cutoff knob maps to 11025 Hz, the host
    // Nyquist, where the coefficient would sit on tan()'s pole.
    for (const auto rate : { 22050.0, 16000.0, 8000.0 })
    {
        auto rig = std::make_unique<SvfRig> (rate);
        rig->setKnobs (1.0f, 0.0f, 0.0f);
        EXPECT_GE (Filter_SvfEngine::cutoffCurve (1.0f, rate), 0.5f * (float) rate) << "the mapping reaches Nyquist";

        rig->run (0.3, [] (int, long) { return 0.0f; });
        const auto& kernel = rig->engine->getKernel();
        EXPECT_LT (kernel.getMaxCutoff(), 0.5f * (float) rate) << rate;
        EXPECT_TRUE (std::isfinite (kernel.getG (0)) && kernel.getG (0) > 0.0f) << rate;

        // Still a working low-pass: low frequencies pass at the drive's gain.
        EXPECT_NEAR (rig->gainDb (100.0f) - driveDb, 0.0f, 0.3f) << rate;
    }
}

TEST (Filter_SvfEngine, NoNonFiniteOutputAndSilenceEndsInZerosForAnySettings)
{
    // Near self-oscillation (q 158) the filter rings for seconds, longest at
    // the bottom of the range (40 Hz) and right below the kernel's Nyquist.
    struct Setting
    {
        float cutoff, reso, morph, drive, offset;
        int drivePosition, offsetRange;
        double ringSeconds;
    };

    const Setting settings[] = {
        { 1.0f, 1.0f, 0.0f, 1.0f, 1.0f, 0, 2, 6.0 },  { 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 1, 2, 6.0 },
        { 0.0f, 1.0f, 0.5f, 1.0f, 0.5f, 1, 0, 25.0 },  { 0.7f, 0.95f, 0.3f, 0.5f, 0.9f, 0, 1, 6.0 },
        { 1.0f, 0.3f, 0.5f, 1.0f, 0.0f, 7, -4, 1.0 }, // stored values outside the choices
    };

    const float loud = 15.85f; // +24 dBFS
    using Input = std::function<float (int, long)>;
    const Input inputs[] = {
        [loud] (int, long n) { return loud * (juce::Random (n).nextFloat() * 2.0f - 1.0f); },
        [loud] (int, long) { return loud; },                          // DC
        [loud] (int, long n) { return (n & 1) != 0 ? -loud : loud; }, // Nyquist
    };

    for (const auto rate : { 8000.0, 22050.0, 44100.0, 192000.0 })
        for (const auto& s : settings)
            for (size_t in = 0; in < std::size (inputs); ++in)
            {
                auto rig = std::make_unique<SvfRig> (rate, 512);
                rig->setKnobs (s.cutoff, s.reso, s.morph, s.drive);
                rig->data.svf.offset.value = s.offset;
                rig->data.svf.drivePosition = s.drivePosition;
                rig->data.svf.offsetRange = s.offsetRange;

                bool finite = true;
                rig->run (0.2, inputs[in], [&] (const juce::AudioBuffer<float>& out) {
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < out.getNumSamples(); ++i)
                            finite = finite && std::isfinite (out.getSample (ch, i))
                                     && std::abs (out.getSample (ch, i)) < 1.0e4f;
                });
                EXPECT_TRUE (finite) << rate << " Hz, cutoff " << s.cutoff << ", input " << in;

                rig->run (s.ringSeconds, [] (int, long) { return 0.0f; });
                float residue = 0.0f;
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < rig->blockSize; ++i)
                        residue = std::max (residue, std::abs (rig->buffer.getSample (ch, i)));
                EXPECT_EQ (residue, 0.0f) << rate << " Hz, cutoff " << s.cutoff << ", input " << in;
            }
}

TEST (Filter_SvfEngine, PublishesDisplayValuesForTheMessageThreadOnlyWhenTheyChange)
{
    auto rig = std::make_unique<SvfRig>();
    auto& data = rig->data;
    rig->setKnobs (0.6f, 0.3f, 0.25f);
    data.svf.smooth.value = 0.0f;

    // A block of no samples publishes nothing (the first take is the
    // exchange's own initial value).
    data.svfDisplayInputs.takeLatest();
    juce::dsp::AudioBlock<float> empty (rig->buffer);
    empty = empty.getSubBlock (0, 0);
    rig->engine->process (juce::dsp::ProcessContextReplacing<float> (empty));
    EXPECT_FALSE (data.svfDisplayInputs.hasNewValue());

    rig->run (0.3, [] (int, long) { return 0.0f; });
    ASSERT_TRUE (SvfDisplayResponse::refresh (data));
    const auto& inputs = data.svfDisplayInputs.read();
    EXPECT_NEAR (inputs.cutoff, 0.6f, 1.0e-4f);
    EXPECT_FLOAT_EQ (inputs.reso, 0.3f);
    EXPECT_NEAR (inputs.morph, 0.25f, 1.0e-6f);

    const auto expected = SvfDisplayResponse::computeCoefficients (inputs.cutoff, inputs.reso, inputs.morph);
    ASSERT_EQ (data.svfDisplayCurve.size(), 6u);
    for (size_t i = 0; i < 6; ++i)
        EXPECT_FLOAT_EQ (data.svfDisplayCurve[i], expected[i]);
    EXPECT_TRUE (data.svfDisplayChanged.exchange (false));

    // Nothing moved: nothing new to draw.
    rig->run (0.05, [] (int, long) { return 0.0f; });
    EXPECT_FALSE (SvfDisplayResponse::refresh (data));
    EXPECT_FALSE (data.svfDisplayChanged.load());

    data.svf.morph.value = 0.8f;
    rig->run (0.05, [] (int, long) { return 0.0f; });
    EXPECT_TRUE (SvfDisplayResponse::refresh (data));
    EXPECT_NEAR (data.svfDisplayInputs.read().morph, 0.8f, 1.0e-6f);
}

TEST (SvfDisplayResponse, BiquadBlendHasTheResponseOfEachMorph)
{
    // |H| at DC and at the display Nyquist (z = 1 and z = -1).
    struct Case
    {
        float morph, dcGain, nyquistGain;
    };

    for (const auto c : { Case { 0.0f, 1.0f, 0.0f }, Case { 0.5f, 0.0f, 0.0f }, Case { 1.0f, 0.0f, 1.0f },
                          Case { 0.25f, 0.5f, 0.0f }, Case { 0.75f, 0.0f, 0.5f } })
    {
        const auto k = SvfDisplayResponse::computeCoefficients (0.5f, 0.0f, c.morph);
        const auto dc = (k[0] + k[1] + k[2]) / (k[3] + k[4] + k[5]);
        const auto ny = (k[0] - k[1] + k[2]) / (k[3] - k[4] + k[5]);
        EXPECT_NEAR (dc, c.dcGain, 2.0e-3f) << "morph " << c.morph;
        EXPECT_NEAR (std::abs (ny), c.nyquistGain, 2.0e-3f) << "morph " << c.morph;
    }
}

TEST (Filter_SvfEngine, ProcessDoesNotAllocate)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "allocation counting is off under AddressSanitizer";
#endif
    auto rig = std::make_unique<SvfRig>();
    rig->setKnobs (0.4f, 0.8f, 0.6f, 0.5f);
    rig->run (0.05, [] (int, long n) { return 0.1f * (float) std::sin (0.05 * (double) n); });

    nqtest::ScopedAllocationCounter counter;
    rig->data.svf.cutoff.value = 0.9f;
    rig->run (0.1, [] (int, long n) { return 0.1f * (float) std::sin (0.05 * (double) n); });
    EXPECT_EQ (counter.getCount(), 0u);
}

// A rack reset comes at every transport start. It must not restart the
// filter: a playing filter carries on exactly as one that was not reset,
// with its states and its glided cutoff. Only a switch to the model
// (restart) starts it from an empty filter gliding up from 20 Hz.
TEST (Filter_SvfEngine, ResetKeepsTheFilterPlayingAndOnlyRestartStartsItAfresh)
{
    SvfRig reset, untouched, restarted;
    const auto sine = [] (int ch, long n) {
        return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * (2000.0 + 500.0 * ch) * n / 48000.0);
    };

    for (auto* rig : { &reset, &untouched, &restarted })
    {
        rig->data.svf.smooth.value = 0.9f; // a slow glide, so a restarted one is far from its target
        rig->setKnobs (0.8f, 0.6f, 0.2f, 0.3f);
        rig->run (0.5, sine);
    }

    const auto cutoffBefore = reset.engine->getSmoothedCutoff();
    ASSERT_GT (cutoffBefore, 0.5f);

    reset.engine->reset();
    restarted.engine->restart();

    EXPECT_EQ (reset.engine->getSmoothedCutoff(), cutoffBefore);
    EXPECT_EQ (restarted.engine->getSmoothedCutoff(), 0.0f);

    std::vector<float> expected;
    untouched.runBlocks (1, sine, [&] (const juce::AudioBuffer<float>& out) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                expected.push_back (out.getSample (ch, i));
    });

    size_t index = 0;
    reset.runBlocks (1, sine, [&] (const juce::AudioBuffer<float>& out) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i, ++index)
                ASSERT_EQ (out.getSample (ch, i), expected[index]) << "channel " << ch << ", sample " << i;
    });

    // The restarted filter starts near 20 Hz: a 2 kHz tone is far down in its
    // first block.
    double playingPower = 0.0, restartedPower = 0.0;
    for (const auto v : expected)
        playingPower += (double) v * v;
    restarted.runBlocks (1, sine, [&] (const juce::AudioBuffer<float>& out) {
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < out.getNumSamples(); ++i)
                restartedPower += (double) out.getSample (ch, i) * out.getSample (ch, i);
    });
    EXPECT_LT (10.0 * std::log10 (restartedPower / playingPower), -10.0);
}

TEST (Filter_SvfEngine, GlidesMoveOnThroughSilenceExactlyAsThroughSound)
{
    // One filter hears only silence, so its states stay empty and it skips
    // the audio work; the other rings after an impulse until its tail is
    // cleared. The knobs move meanwhile. Afterwards both must be the same
    // filter to the bit: the glides of the skipped blocks moved as in the
    // processed ones.
    SvfRig silent, ringing;
    const auto silence = [] (int, long) { return 0.0f; };
    const auto impulse = [] (int, long n) { return n == 0 ? 0.9f : 0.0f; };

    for (auto* rig : { &silent, &ringing })
    {
        rig->data.svf.smooth.value = 0.9f; // a slow cutoff glide
        rig->setKnobs (0.3f, 0.5f, 0.2f, 0.4f);
    }

    bool rang = false;
    silent.runBlocks (1, silence);
    ringing.runBlocks (1, impulse,
                       [&] (const juce::AudioBuffer<float>& out)
                       { rang = out.getMagnitude (0, out.getNumSamples()) > 0.0f; });
    ASSERT_TRUE (rang);

    for (auto* rig : { &silent, &ringing })
        rig->setKnobs (0.9f, 0.2f, 0.7f, 0.1f);

    silent.run (0.5, silence);
    float tailLeft = 1.0f;
    ringing.run (0.5, silence,
                 [&] (const juce::AudioBuffer<float>& out) { tailLeft = out.getMagnitude (0, out.getNumSamples()); });
    ASSERT_EQ (tailLeft, 0.0f); // the tail has been cleared: both hold empty states
    EXPECT_EQ (silent.engine->getSmoothedCutoff(), ringing.engine->getSmoothedCutoff());

    const auto sine = [] (int ch, long n)
    { return 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * (700.0 + 300.0 * ch) * n / 48000.0); };
    std::vector<float> expected;
    ringing.runBlocks (3, sine,
                       [&] (const juce::AudioBuffer<float>& out)
                       {
                           for (int ch = 0; ch < 2; ++ch)
                               for (int i = 0; i < out.getNumSamples(); ++i)
                                   expected.push_back (out.getSample (ch, i));
                       });

    size_t index = 0;
    silent.position = ringing.position - 3 * ringing.blockSize;
    silent.runBlocks (3, sine,
                      [&] (const juce::AudioBuffer<float>& out)
                      {
                          for (int ch = 0; ch < 2; ++ch)
                              for (int i = 0; i < out.getNumSamples(); ++i, ++index)
                                  ASSERT_EQ (out.getSample (ch, i), expected[index])
                                      << "channel " << ch << ", sample " << i;
                      });
}

TEST (Filter_SvfEngine, ShortcutsGiveThePlainPathsOutputToTheBit)
{
    // The same settings through the fused loop with its glide shortcut and
    // through the plain path: blocks of odd lengths, one longer than prepared
    // (worked in pieces), knobs that move every block and then rest for long
    // stretches (one at a time afterwards, so a change that a skipped glide
    // step misses shows), drive before and after the filter, a split cutoff,
    // input loud enough to hit the saturation's limits, and silence in
    // between so the tail is cleared and the silent path runs too.
    SvfRig fused, passes;
    passes.engine->usePlainPath (true);
    const int lengths[] = { 256, 1, 31, 97, 300, 64, 33, 2, 255, 128 };
    juce::Random random (7);

    float knobs[6] = {};
    int driveAfter = 0, range = 0;

    for (int n = 0; n < 1200; ++n)
    {
        const auto length = lengths[n % 10];
        const bool moving = n < 400;

        if (moving)
        {
            for (auto& k : knobs)
                k = random.nextFloat();
            driveAfter = (n / 7) % 2;
            range = (n / 3) % 3;
        }
        else if (n % 40 == 0)
        {
            // One control at a time after a rest.
            const auto which = (n / 40) % 8;
            if (which < 6)
                knobs[which] = random.nextFloat();
            else if (which == 6)
                driveAfter = 1 - driveAfter;
            else
                range = (range + 1) % 3;
        }

        const bool silent = (n / 20) % 4 == 3;
        const auto level = (n % 11 == 5) ? 6.0f : 0.4f;

        for (auto* rig : { &fused, &passes })
        {
            rig->setKnobs (knobs[0], moving && n % 13 == 0 ? 1.0f : knobs[1], knobs[2], knobs[3]);
            rig->data.svf.offset.value = knobs[4];
            rig->data.svf.smooth.value = knobs[5];
            rig->data.svf.drivePosition = driveAfter;
            rig->data.svf.offsetRange = range;
        }

        ASSERT_TRUE (nqtest::sameBlockOutput (*fused.engine, *passes.engine, length, silent ? 0.0f : level, random))
            << "block " << n;
    }
}

TEST (Filter_SvfEngine, FusedLoopGivesThePlainPathsOutputOnEveryKindOfInput)
{
    // The fused loop runs a block whose glide rests as one stretch and
    // flushes the kernel's small states at the sub-block ends itself; beside
    // the plain path over a table of inputs (noise, a burst decaying through
    // the flush threshold within a block, noise under it, denormals,
    // silence, clipping input, an infinity, a not-a-number), block lengths
    // (one, odd, prepared, longer than prepared), resting and moving knobs
    // and both drive positions, every bit of every number must match; a
    // not-a-number only as one (its sign follows the compiler's operand
    // order; the section discards such a block and restarts the model, as
    // here).
    SvfRig fused, passes;
    passes.engine->usePlainPath (true);
    const int lengths[] = { 256, 1, 97, 300, 31, 2, 256, 64 };
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    juce::Random random (21);
    juce::AudioBuffer<float> a (2, 300), b (2, 300);

    const auto sameValue = [] (float x, float y)
    { return std::memcmp (&x, &y, sizeof (float)) == 0 || (std::isnan (x) && std::isnan (y)); };

    for (int n = 0; n < 800; ++n)
    {
        const auto length = lengths[n % 8];
        const auto kind = n % 97 == 50 ? 6 : n % 97 == 60 ? 7 : (n / 8) % 6;
        const bool moving = n >= 300 && n < 400 && n % 3 == 0;

        const auto cutoff = moving ? random.nextFloat() : 0.5f;
        for (auto* rig : { &fused, &passes })
        {
            rig->setKnobs (cutoff, 0.7f, 0.3f, (n / 128) % 2 == 0 ? 0.0f : 0.8f);
            rig->data.svf.drivePosition = (n / 256) % 2;
        }

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
            {
                const auto noise = 2.0f * random.nextFloat() - 1.0f;
                const float samples[] = { 0.4f * noise,
                                          noise * std::pow (1.0e-11f, (float) i / (float) length),
                                          1.0e-10f * noise,
                                          1.0e-41f * noise,
                                          0.0f,
                                          8.0f * noise,
                                          i == length / 2 ? (ch == 0 ? inf : -inf) : 0.4f * noise,
                                          i == length / 3 ? nan : 0.4f * noise };
                a.setSample (ch, i, samples[kind]);
            }
        b.makeCopyOf (a);

        auto blockA = juce::dsp::AudioBlock<float> (a).getSubBlock (0, (size_t) length);
        auto blockB = juce::dsp::AudioBlock<float> (b).getSubBlock (0, (size_t) length);
        fused.engine->process (juce::dsp::ProcessContextReplacing<float> (blockA));
        passes.engine->process (juce::dsp::ProcessContextReplacing<float> (blockB));

        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < length; ++i)
                ASSERT_TRUE (sameValue (a.getSample (ch, i), b.getSample (ch, i)))
                    << "block " << n << " (input kind " << kind << "), channel " << ch << ", sample " << i << ": "
                    << a.getSample (ch, i) << " against " << b.getSample (ch, i);

        if (kind >= 6)
            for (auto* rig : { &fused, &passes })
                rig->engine->restart();
    }
}

TEST (Filter_SvfEngine, ModulationMovesEveryKnobWhileItsStoredValueRests)
{
    // Each knob in turn is modulated by a source that steps every few blocks
    // while the stored values never change; the fused path, which skips the
    // reading of knobs that have not moved, must follow the source exactly
    // as the plain path does.
    SvfRig fused, passes;
    passes.engine->usePlainPath (true);
    juce::AudioBuffer<float> modulation (56, 512);
    modulation.clear();
    for (auto* rig : { &fused, &passes })
        rig->engine->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));

    juce::Random random (11);

    for (int n = 0; n < 600; ++n)
    {
        const auto which = (n / 100) % 6;

        if (n % 100 == 0)
            for (auto* rig : { &fused, &passes })
            {
                auto& svf = rig->data.svf;
                FxModSlot* slots[] = { &svf.cutoff, &svf.reso, &svf.morph, &svf.drive, &svf.offset, &svf.smooth };
                for (auto* slot : slots)
                {
                    slot->rowA = 1;
                    slot->amountA = slot == slots[which] ? 0.5f : 0.0f;
                    slot->updateEnabled();
                }
                rig->setKnobs (0.4f, 0.5f, 0.3f, 0.2f);
                svf.offset.value = 0.4f;
                svf.smooth.value = 0.2f;
            }

        if (n % 5 == 0)
            juce::FloatVectorOperations::fill (modulation.getWritePointer (0), random.nextFloat() * 2.0f - 1.0f, 512);

        ASSERT_TRUE (nqtest::sameBlockOutput (*fused.engine, *passes.engine, 64, 0.4f, random))
            << "block " << n << ", knob " << which;
    }
}

TEST (Filter_SvfEngine, SilentBlocksWhoseGlideRestsLeaveEveryStateAsTheFullGlideDoes)
{
    // The section hands a resting model its silent blocks without the audio
    // (processSilence), which skips the glide while it rests. Beside it the
    // plain path steps every glide of every silent block. Knobs move at odd
    // moments with long rests between (a slow cutoff glide among them), at
    // odd block lengths; after every block the kernel, the drive and the
    // cutoff glide must hold the same bits, and the filter afterwards must
    // sound the same to the bit.
    SvfRig skipping, stepping;
    stepping.engine->usePlainPath (true);
    juce::Random random (23);
    const int lengths[] = { 64, 1, 37, 256, 5, 128 };
    int moves = 0;

    for (int n = 0; n < 3000; ++n)
    {
        if (n % 97 == 0 || n % 211 == 3)
        {
            const auto which = moves++ % 9;
            const auto value = random.nextFloat();
            for (auto* rig : { &skipping, &stepping })
            {
                auto& svf = rig->data.svf;
                FxModSlot* slots[] = { &svf.cutoff, &svf.reso, &svf.morph, &svf.drive, &svf.offset, &svf.smooth };
                if (which < 6)
                    slots[which]->value = value;
                else if (which == 6)
                    svf.offsetRange = moves % 3;
                else if (which == 7)
                    svf.drivePosition = moves % 2;
                else
                    rig->engine->reset();
            }
        }

        const auto length = lengths[n % 6];
        skipping.engine->processSilence (length);

        stepping.buffer.clear();
        auto block = juce::dsp::AudioBlock<float> (stepping.buffer).getSubBlock (0, (size_t) length);
        stepping.engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        ASSERT_TRUE (stepping.engine->isAtRest());

        const auto& a = *skipping.engine;
        const auto& b = *stepping.engine;
        ASSERT_TRUE (a.getKernel().holdsTheSameBitsAs (b.getKernel())) << "block " << n;
        ASSERT_EQ (nqtest::bitsOf (a.getSmoothedCutoff()), nqtest::bitsOf (b.getSmoothedCutoff())) << "block " << n;
        ASSERT_EQ (nqtest::bitsOf (a.getDrive().getPreGain()), nqtest::bitsOf (b.getDrive().getPreGain()))
            << "block " << n;
        ASSERT_EQ (nqtest::bitsOf (a.getDrive().getPostGain()), nqtest::bitsOf (b.getDrive().getPostGain()))
            << "block " << n;
    }

    // Most silent blocks found the glide at rest and skipped it.
    EXPECT_GT (skipping.engine->getRestingSilentBlockCount(), 2000);
    EXPECT_EQ (stepping.engine->getRestingSilentBlockCount(), 0);

    // The ramps and targets show in the sound.
    stepping.engine->usePlainPath (false);
    juce::Random probe (5);
    for (int n = 0; n < 40; ++n)
        ASSERT_TRUE (nqtest::sameBlockOutput (*skipping.engine, *stepping.engine, 128, 0.5f, probe)) << "probe " << n;
}

TEST (Filter_SvfEngine, ModulationSwitchedOnWhileTheStoredValuesRestTakesEffect)
{
    // The fused path skips reading knobs whose stored values did not move; a
    // modulation assigned afterwards moves nothing stored and must still be
    // followed from the next block on, as the plain path follows it.
    for (int which = 0; which < 6; ++which)
    {
        SvfRig fused, passes;
        passes.engine->usePlainPath (true);
        juce::AudioBuffer<float> modulation (56, 512);
        modulation.clear();
        juce::Random random (3);

        for (auto* rig : { &fused, &passes })
        {
            rig->engine->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
            rig->setKnobs (0.4f, 0.5f, 0.3f, 0.2f);
            rig->data.svf.offset.value = 0.4f;
            rig->data.svf.smooth.value = 0.2f;
        }

        for (int n = 0; n < 10; ++n)
            ASSERT_TRUE (nqtest::sameBlockOutput (*fused.engine, *passes.engine, 64, 0.4f, random));

        juce::FloatVectorOperations::fill (modulation.getWritePointer (0), 0.45f, 512);
        for (auto* rig : { &fused, &passes })
        {
            auto& svf = rig->data.svf;
            FxModSlot* slots[] = { &svf.cutoff, &svf.reso, &svf.morph, &svf.drive, &svf.offset, &svf.smooth };
            slots[which]->rowA = 1;
            slots[which]->amountA = 0.5f;
            slots[which]->updateEnabled();
        }

        for (int n = 0; n < 40; ++n)
            ASSERT_TRUE (nqtest::sameBlockOutput (*fused.engine, *passes.engine, 64, 0.4f, random))
                << "knob " << which << ", block " << n;
    }
}
