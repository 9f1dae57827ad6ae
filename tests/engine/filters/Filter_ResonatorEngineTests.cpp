#include "engine/filters/Filter_ResonatorEngine.h"

#include "FilterModelRig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;

    struct BankRig : nqtest::FilterModelRig<Filter_ResonatorEngine>
    {
        // A block of settings, then a restart so the per-block ramps land
        // and nothing rings on from before.
        void settle()
        {
            silence (0.01);
            engine->restart();
            silence (0.1);
        }

        float voiceHz (int v) const { return engine->getVoice (v).resonator.getFrequency(); }

        static float noteHz (float note) { return 440.0f * std::exp2 ((note - 69.0f) / 12.0f); }
    };
} // namespace

TEST (Filter_ResonatorEngine, DefaultTuningDecayAndColour)
{
    BankRig rig;
    rig.silence (0.01);

    // Knob 36 + 12 is MIDI 48; the fine knob's default 0.5 is one semitone down.
    for (int v = 0; v < Filter_ResonatorEngine::numVoices; ++v)
        EXPECT_NEAR (rig.voiceHz (v), BankRig::noteHz (47.0f), 0.01f) << "voice " << v + 1;

    const auto& r = rig.engine->getVoice (2).resonator;
    EXPECT_NEAR (r.getDecayTime(), 1.25f, 1e-4f);
    EXPECT_NEAR (r.getDampingValue(), 0.0832f, 1e-4f);
}

TEST (Filter_ResonatorEngine, NotesFromPitchKnobsAreClamped)
{
    struct Case
    {
        float pitch1, pitch2, fine;
        float note1, note2; // before the fine tune
    };

    const Case cases[] = {
        { 72.0f, 24.0f, 1.0f, 72.0f, 72.0f },  // 84 is held at 72
        { 36.0f, 48.0f, 1.0f, 48.0f, 72.0f },  // an octave up from the base
        { 0.0f, 0.0f, 1.0f, 12.0f, 0.0f },     // two octaves down, held at 0
        { 200.0f, 24.0f, 1.0f, 72.0f, 72.0f }, // a damaged stored value
        { 36.0f, 24.0f, 0.0f, 48.0f, 48.0f },  // fine 0: two semitones down
    };

    for (const auto& c : cases)
    {
        BankRig rig;
        rig.data.resonatorVoices[0].pitch.value = c.pitch1;
        rig.data.resonatorVoices[1].pitch.value = c.pitch2;
        rig.data.resonatorVoices[0].fine.value = c.fine;
        rig.data.resonatorVoices[1].fine.value = c.fine;
        rig.silence (0.01);

        const auto fine = 2.0f * juce::jlimit (1.0e-7f, 0.9999999f, c.fine) - 2.0f;
        EXPECT_NEAR (rig.voiceHz (0), BankRig::noteHz (c.note1 + fine), 0.01f) << c.pitch1;
        EXPECT_NEAR (rig.voiceHz (1), BankRig::noteHz (c.note2 + fine), 0.01f) << c.pitch1 << "/" << c.pitch2;
    }
}

TEST (Filter_ResonatorEngine, SequencerTransposesTheBankAndPublishesItsStep)
{
    BankRig rig;
    rig.data.resoSeqOn = true;
    rig.data.resoSeqSize = 0; // one step
    rig.data.resoSeqSteps[0] = 12;
    rig.silence (0.2); // the transposition glides over a few blocks

    EXPECT_EQ (rig.data.resoSeqStep.get(), 0);
    EXPECT_NEAR (rig.voiceHz (0), BankRig::noteHz (59.0f), 0.01f);
    EXPECT_NEAR (rig.voiceHz (4), BankRig::noteHz (59.0f), 0.01f);

    rig.data.resoSeqSteps[0] = 99; // damaged: held at an octave
    rig.silence (0.2);
    EXPECT_NEAR (rig.voiceHz (0), BankRig::noteHz (59.0f), 0.01f);

    rig.data.resoSeqOn = false;
    rig.silence (0.01);
    EXPECT_EQ (rig.data.resoSeqStep.get(), -1);
    EXPECT_NEAR (rig.voiceHz (0), BankRig::noteHz (47.0f), 0.01f) << "off: untransposed at once";
}

TEST (Filter_ResonatorEngine, OutputIsTheScaledSumOfTheVoicesAndAVoiceOffStopsAtOnce)
{
    // With all voices centred at 0 dB on the same note, the bank's output is
    // five times one voice, times 0.12.
    BankRig rig;
    for (auto& voice : rig.data.resonatorVoices)
        voice.pan.value = 0.5f;
    rig.settle();

    const auto impulse = [] (int, long n) { return n == 100 ? 1.0f : 0.0f; };
    const auto all = rig.run (0.3, impulse);

    for (int v = 1; v < Filter_ResonatorEngine::numVoices; ++v)
        rig.data.resonatorVoices[(size_t) v].on = false;
    rig.settle();
    const auto one = rig.run (0.3, impulse);

    EXPECT_NEAR (nqtest::rms (all[0], 0, all[0].size()) / nqtest::rms (one[0], 0, one[0].size()), 5.0, 0.01);
    EXPECT_GT (nqtest::rms (one[0], 0, one[0].size()), 1.0e-4);

    // Off mid-ring: the next block is silent.
    rig.data.resonatorVoices[0].on = false;
    const auto after = rig.silence (0.01);
    EXPECT_EQ (nqtest::peak (after[0]), 0.0);
}

TEST (Filter_ResonatorEngine, RingOutDecaysAtTheLongestDecayAndEndsInZeros)
{
    juce::ScopedNoDenormals noDenormals;
    BankRig rig;
    rig.data.resonatorDecay.value = 1.0f; // 2.5 s
    rig.data.resonatorColor.value = 1.0f; // least damping
    rig.settle();

    juce::Random random (9);
    const auto out = rig.run (4.0, [&] (int, long n)
                              { return n < (long) (0.5 * rate) ? 15.85f * (2.0f * random.nextFloat() - 1.0f) : 0.0f; });
    ASSERT_TRUE (nqtest::allFinite (out));

    // From the end of the noise, 2.5 s take at least 60 dB (the loop's
    // damping and high-pass add to it).
    const auto start = nqtest::rms (out[0], (size_t) (0.5 * rate), (size_t) (0.6 * rate));
    const auto later = nqtest::rms (out[0], (size_t) (3.0 * rate), (size_t) (3.1 * rate));
    EXPECT_GT (start, 0.01);
    EXPECT_LT (20.0 * std::log10 (later / start), -60.0);

    // A short decay's tail reaches exact zeros.
    rig.data.resonatorDecay.value = 0.1f; // 0.25 s
    rig.data.resonatorColor.value = 0.8f;
    const auto tail = rig.silence (8.0);
    EXPECT_EQ (nqtest::peak (tail[0], tail[0].size() - blockSize), 0.0);
    EXPECT_EQ (nqtest::peak (tail[1], tail[1].size() - blockSize), 0.0);
}

TEST (Filter_ResonatorEngine, BandPassInputFilterAtItsLowestLetsLittleThrough)
{
    const auto ringLevel = [] (bool filterOn)
    {
        BankRig rig;
        rig.data.resonatorInputFilterOn = filterOn;
        rig.data.resonatorInputFilterType = 2;      // band-pass
        rig.data.resonatorInputCutoff.value = 0.0f; // 50 Hz
        rig.settle();
        const auto out = rig.run (0.5, [] (int, long n) { return nqtest::sine (4000.0, rate, n, 0.5f); });
        return nqtest::rms (out[0], out[0].size() / 2, out[0].size());
    };

    EXPECT_LT (ringLevel (true), 0.05 * ringLevel (false));
}
