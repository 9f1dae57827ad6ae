// The REVERB, MODVERB and TREMVERB engines: knob mappings, mix, power, ducking, tremolo.
#include "../ModEffectsTestRig.h"

#include "engine/effects/reverbs/NqModVerbEngine.h"
#include "engine/effects/reverbs/NqReverbEngine.h"
#include "engine/effects/reverbs/NqTremVerbEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace modfxtest;

namespace
{
    constexpr int reverbType = 31, modVerbType = 32, tremVerbType = 33;

    float noise (juce::Random& random) { return random.nextFloat() * 2.0f - 1.0f; }

    // Runs numBlocks blocks of silence.
    void runSilence (EngineRig& rig, int numBlocks)
    {
        for (int b = 0; b < numBlocks; ++b)
            rig.runBlock ([] (int, int) { return 0.0f; });
    }

    // Runs one block whose every channel holds samples (blockSize of them).
    void runSamples (EngineRig& rig, const std::vector<float>& samples)
    {
        const auto start = rig.position;
        rig.runBlock ([&] (int, int p) { return samples[(size_t) (p - start)]; });
    }

    // Runs silent blocks until the output has been exactly 0 for a second;
    // false when that takes longer than maxBlocks.
    bool runUntilSilentForASecond (EngineRig& rig, int maxBlocks)
    {
        const auto blocksPerSecond = (int) (rate / blockSize);
        int silentBlocks = 0;
        for (int b = 0; b < maxBlocks && silentBlocks < blocksPerSecond; ++b)
        {
            rig.runBlock ([] (int, int) { return 0.0f; });
            silentBlocks = rig.buffer.getMagnitude (0, blockSize) == 0.0f ? silentBlocks + 1 : 0;
        }
        return silentBlocks >= blocksPerSecond;
    }
} // namespace

// Mix knob to wet proportion x^2.1 (never exactly 0 or 1), blended by the
// square-root rule: at 0.3 the dry signal keeps 0.9593 and the wet gets
// 0.2825. The wet path is silent for the first 263 samples of an impulse,
// so the output's first sample is the dry gain alone.
TEST (ReverbEngine, MixKnobGivesSquareRootGains)
{
    struct Case
    {
        float knob;
        float proportion;
        float dry;
        float wet;
    };

    for (const auto& k : { Case{ 0.3f, 0.079791f, 0.9593f, 0.2825f }, Case{ 1.0f, 0.9999998f, 0.000447f, 1.0f },
                           Case{ 0.0f, 1.0e-7f, 1.0f, 0.000316f } })
    {
        EXPECT_NEAR (NqReverbEngineBase::wetProportionForKnob (k.knob), k.proportion, k.proportion * 1.0e-4f) << k.knob;

        auto rig = makeRig (reverbType);
        rig->fx.reverbParams.mix.value = k.knob;
        runSilence (*rig, 20); // the mixer's 50 ms glide
        const auto& mixer = rig->as<NqReverbEngine>().getMixer();
        EXPECT_NEAR (mixer.getCurrentDryGain(), k.dry, 1.0e-4f) << k.knob;
        EXPECT_NEAR (mixer.getCurrentWetGain(), k.wet, 1.0e-4f) << k.knob;

        std::vector<float> impulse ((size_t) blockSize, 0.0f);
        impulse[0] = 1.0f;
        runSamples (*rig, impulse);
        EXPECT_NEAR (rig->buffer.getSample (0, 0), k.dry, 1.0e-4f) << k.knob;
    }
}

// Gain, high-pass and low-pass knobs to their physical values, the
// low-pass ceiling at 0.495 fs below 40.4 kHz.
TEST (ReverbEngine, GainAndToneKnobMappings)
{
    struct Case
    {
        double rate;
        float gainKnob, highPassKnob, lowPassKnob;
        float gain, highPassHz, lowPassHz;
    };

    for (const auto& k : { Case{ 44100.0, 0.0f, 0.0f, 1.0f, 0.251189f, 20.0f, 20000.0f },
                           Case{ 48000.0, 0.5f, 1.0f, 0.0f, 1.0f, 1300.0f, 300.0f },
                           Case{ 32000.0, 1.0f, 0.5f, 1.0f, 3.981072f, 161.245f, 15840.0f } })
    {
        auto rig = makeRig (reverbType, k.rate);
        auto& r = rig->fx.reverbParams;
        r.gain.value = k.gainKnob;
        r.highPass.value = k.highPassKnob;
        r.lowPass.value = k.lowPassKnob;
        runSilence (*rig, 60); // the filter ramps step once per block

        const auto& core = rig->as<NqReverbEngine>().getCore();
        EXPECT_NEAR (core.getOutputGainTarget(), k.gain, 1.0e-4f) << k.rate;
        EXPECT_NEAR (core.getHighPassCutoff(), k.highPassHz, k.highPassHz * 1.0e-3f) << k.rate;
        EXPECT_NEAR (core.getLowPassCutoff(), k.lowPassHz, k.lowPassHz * 1.0e-3f) << k.rate;
    }
}

// The tone filters take the knobs in the first block after a prepare even
// when the knob equals the ramp's resting value, and again after the host
// changes the rate (otherwise both would sit at 1 kHz until a knob moved).
TEST (ReverbEngine, ToneFiltersFollowTheKnobsFromTheFirstBlock)
{
    auto rig = makeRig (reverbType, 44100.0);
    auto& r = rig->fx.reverbParams;
    r.highPass.value = 0.1f; // the ramps' resting values
    r.lowPass.value = 0.99f;
    runSilence (*rig, 1);

    const auto& core = rig->as<NqReverbEngine>().getCore();
    const auto highPassHz = 20.0f * std::pow (65.0f, 0.1f);
    const auto lowPassHz = 300.0f * std::pow (20000.0f / 300.0f, 0.99f);
    EXPECT_NEAR (core.getHighPassCutoff(), highPassHz, 0.01f);
    EXPECT_NEAR (core.getLowPassCutoff(), lowPassHz, 1.0f);

    runSilence (*rig, 40);
    rig->engine->prepare ({ 48000.0, (juce::uint32) blockSize, 2 });
    runSilence (*rig, 1);
    EXPECT_NEAR (core.getHighPassCutoff(), highPassHz, 0.01f);
    EXPECT_NEAR (core.getLowPassCutoff(), lowPassHz, 1.0f);
    EXPECT_NEAR (core.tank.getDampingCutoff(),
                 2000.0f + 12000.0f * (std::pow (8.0f, 0.5f) - 1.0f) / 7.0f, 15.0f); // HiDamp 0.5
}

// Powered off, the output is the input exactly (the mixer fully dry);
// powered on again, the reverb starts empty: silence in, silence out, with
// no tail, no pre-delayed input left over from before.
TEST (ReverbEngine, PowerOnStartsFromAnEmptyReverb)
{
    for (const auto type : { reverbType, modVerbType, tremVerbType })
    {
        auto rig = makeRig (type);
        auto& record = reverbRecordOf (rig->fx, type);
        record.preDelay.value = 1.0f;
        juce::Random random (7);
        for (int b = 0; b < 40; ++b)
            rig->runBlock ([&] (int, int) { return noise (random); });

        record.power = false;
        for (int b = 0; b < 40; ++b)
            rig->runBlock ([&] (int, int) { return noise (random); });

        std::vector<float> input ((size_t) blockSize);
        for (auto& x : input)
            x = noise (random);
        runSamples (*rig, input);
        for (int i = 0; i < blockSize; ++i)
            ASSERT_EQ (rig->buffer.getSample (0, i), input[(size_t) i]) << type;

        record.power = true;
        for (int b = 0; b < 200; ++b)
        {
            rig->runBlock ([] (int, int) { return 0.0f; });
            ASSERT_EQ (rig->buffer.getMagnitude (0, blockSize), 0.0f) << "type " << type << ", block " << b;
        }
    }
}

// Ducking pushes the reverb down while the input is loud and lets it back
// after; the dry signal is never ducked.
TEST (ReverbEngine, DuckingLowersTheWetSignalUnderLoudInput)
{
    const auto wetEnergy = [] (float sens)
    {
        auto rig = makeRig (reverbType);
        auto& r = rig->fx.reverbParams;
        r.mix.value = 1.0f;
        r.duckAmount = sens;
        juce::Random random (11);
        double sum = 0.0;
        for (int b = 0; b < 200; ++b)
        {
            rig->runBlock ([&] (int, int) { return 0.5f * noise (random); });
            if (b >= 100)
                sum += (double) rig->buffer.getRMSLevel (0, 0, blockSize);
        }
        return sum;
    };

    EXPECT_LT (wetEnergy (1.0f), 0.1 * wetEnergy (0.0f));
}

// At every knob's maximum, with the decay at its longest and every slot
// fully modulated, a loud burst leaves a tail that stays finite, bounded
// and never grows once the input stops.
TEST (ReverbEngine, TailStaysBoundedAtFullDecay)
{
    for (const auto type : { reverbType, modVerbType, tremVerbType })
    {
        auto rig = makeRig (type);
        auto& r = reverbRecordOf (rig->fx, type);
        std::vector<FxModSlot*> slots{ &r.preDelay, &r.gain, &r.highPass, &r.lowPass, &r.mix, &r.decay };
        if (type == modVerbType)
        {
            rig->fx.modVerbParams.modPosition = NqModVerbEngine::modTail;
            slots.push_back (&rig->fx.modVerbParams.modDepth);
            slots.push_back (&rig->fx.modVerbParams.modRate);
        }
        if (type == tremVerbType)
        {
            rig->fx.tremVerbParams.tremPosition = NqTremVerbEngine::tremoloPre;
            slots.push_back (&rig->fx.tremVerbParams.depth);
            slots.push_back (&rig->fx.tremVerbParams.rate);
        }
        for (auto* slot : slots)
        {
            slot->value = 1.0f;
            slot->rowA = 1;
            slot->amountA = 1.0f;
            slot->updateEnabled();
        }
        r.hiDamp.value = 0.0f; // brightest
        rig->setModulationLevel (1.0f);

        juce::Random random (13);
        const auto blocksPerHalfSecond = (int) (0.5 * rate / blockSize);
        std::vector<double> windows;
        float peak = 0.0f;
        bool finite = true;
        for (int w = 0; w < 24; ++w)
        {
            double sum = 0.0;
            for (int b = 0; b < blocksPerHalfSecond; ++b)
            {
                rig->runBlock ([&] (int, int) { return w < 4 ? noise (random) : 0.0f; });
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                    {
                        const auto x = rig->buffer.getSample (ch, i);
                        finite = finite && std::isfinite (x);
                        peak = std::max (peak, std::abs (x));
                        sum += (double) x * x;
                    }
            }
            windows.push_back (sum);
        }

        EXPECT_TRUE (finite) << type;
        EXPECT_LT (peak, 100.0f) << type;
        EXPECT_GT (windows.back(), 0.0) << "the tail is still there, type " << type;
        for (size_t w = 6; w < windows.size(); ++w)
            EXPECT_LT (windows[w], windows[w - 1] * 1.05) << "type " << type << ", window " << w;
    }
}

// Silence in after a burst, at the shortest decay: every engine's output
// settles to exactly 0 and stays there.
TEST (ReverbEngine, EveryReverbFallsSilentAfterItsTail)
{
    juce::ScopedNoDenormals noDenormals;
    for (const auto type : { reverbType, modVerbType, tremVerbType })
    {
        auto rig = makeRig (type);
        reverbRecordOf (rig->fx, type).decay.value = 0.0f;
        juce::Random random (17);
        for (int b = 0; b < 10; ++b)
            rig->runBlock ([&] (int, int) { return noise (random); });

        EXPECT_TRUE (runUntilSilentForASecond (*rig, 4000)) << type;
    }
}

//==============================================================================
// Mod Rate knob (key n) to 0.05 .. 5 Hz; Mod Pos Input puts the depth on
// the chorus and leaves the tank nearly still, Tail thins the chorus and
// sweeps the tank; Tail keeps the chorus depth of the last Input block.
TEST (ModVerbEngine, ModulationPositionSplitsDepthBetweenChorusAndTank)
{
    EXPECT_NEAR (NqModVerbEngine::modulationRateHz (0.0f), 0.05f, 1.0e-6f);
    EXPECT_NEAR (NqModVerbEngine::modulationRateHz (1.0f), 5.0f, 1.0e-4f);
    EXPECT_NEAR (NqModVerbEngine::modulationRateHz (0.3f), 0.05f + 4.95f * (std::pow (300.0f, 0.3f) - 1.0f) / 299.0f,
                 1.0e-5f);

    struct Case
    {
        int position;
        float depthKnob;
        float chorusDepth, chorusWet, sweepDepth;
    };

    auto rig = makeRig (modVerbType);
    auto& r = rig->fx.modVerbParams;
    r.modRate.value = 1.0f;
    const auto& engine = rig->as<NqModVerbEngine>();

    for (const auto& k : { Case{ 0, 1.0f, 0.99f, 0.25f, 0.01f }, Case{ 0, 0.3f, 0.304f, 0.25f, 0.01f },
                           Case{ 1, 1.0f, 0.304f, 0.05f, 1.0f }, Case{ 1, 0.04f, 0.304f, 0.02f, 0.04f },
                           Case{ 0, 0.0f, 0.01f, 0.25f, 0.0f }, Case{ 7, 0.8f, 0.01f, 0.25f, 0.0f } })
    {
        r.modPosition = k.position;
        r.modDepth.value = k.depthKnob;
        runSilence (*rig, 1);
        EXPECT_NEAR (engine.getChorus().depth, k.chorusDepth, 1.0e-5f) << k.position << " " << k.depthKnob;
        EXPECT_NEAR (engine.getChorus().wetProportion, k.chorusWet, 1.0e-6f) << k.position << " " << k.depthKnob;
        EXPECT_NEAR (engine.getCore().tank.getSweepDepthTarget(), k.sweepDepth, 1.0e-6f) << k.position;
        if (k.position == 0 || k.position == 1)
            EXPECT_NEAR (engine.getCore().tank.getSweepRateTarget(), 5.0f, 1.0e-4f);
    }
}

//==============================================================================
// Free rate knob (key n) to 0.01 .. 20 Hz; synced, a division of bars at
// the host tempo (at least 10 bpm), with triplet and dotted kinds.
TEST (TremVerbEngine, TremoloRateFreeAndSynced)
{
    EXPECT_NEAR (NqTremVerbEngine::freeRateHz (0.0f), 0.01f, 1.0e-6f);
    EXPECT_NEAR (NqTremVerbEngine::freeRateHz (1.0f), 20.0f, 1.0e-3f);
    EXPECT_NEAR (NqTremVerbEngine::freeRateHz (0.5f), 1.86f, 0.01f);

    struct Case
    {
        float tempo;
        float division;
        int kind;
        float hz;
    };

    for (const auto& k : { Case{ 120.0f, 4.0f, 0, 2.0f }, Case{ 120.0f, 0.0f, 0, 0.125f },
                           Case{ 120.0f, 8.0f, 0, 32.0f }, Case{ 120.0f, 7.0f, 0, 16.0f },
                           Case{ 120.0f, 4.0f, 1, 2.0f / 0.666667f }, Case{ 120.0f, 4.0f, 2, 2.0f / 1.5f },
                           Case{ 90.0f, 4.7f, 0, 1.5f }, Case{ 4.0f, 4.0f, 0, 1.0f / 6.0f } })
    {
        auto rig = makeRig (tremVerbType);
        auto& r = rig->fx.tremVerbParams;
        r.sync = true;
        r.syncedRate.value = k.division;
        r.noteKind = k.kind;
        rig->gate.tempo = k.tempo;
        runSilence (*rig, 1);
        EXPECT_NEAR (rig->as<NqTremVerbEngine>().getTremolo().getRateTarget(), std::min (k.hz, 20.0f), 1.0e-4f)
            << k.tempo << " bpm, division " << k.division << ", kind " << k.kind;
    }
}

// The tremolo multiplies by sqrt(1 - w) + sqrt(w) (0.5 + 0.5 cos 2 pi phase):
// at depth 1 a steady input swings fully between 0 and 1 at the rate, a
// level minimum every half second at 2 Hz; depth 0.5 gives w = 0.5^1.5.
TEST (TremVerbEngine, TremoloSwingsAtItsRate)
{
    constexpr double fs = 48000.0;
    NqSmpTremolo tremolo;
    tremolo.prepare ({ fs, 256, 2 });
    tremolo.setRate (2.0f, false);
    tremolo.setDepth (1.0f);
    tremolo.snapSettings();
    EXPECT_FLOAT_EQ (tremolo.getWetProportion(), 1.0f);

    juce::AudioBuffer<float> buffer (2, 256);
    std::vector<float> level;
    for (int b = 0; b < (int) (2.2 * fs / 256); ++b)
    {
        for (int ch = 0; ch < 2; ++ch)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 1.0f, 256);
        juce::dsp::AudioBlock<float> block (buffer);
        tremolo.process (juce::dsp::ProcessContextReplacing<float> (block));
        for (int i = 0; i < 256; ++i)
        {
            level.push_back (buffer.getSample (0, i));
            ASSERT_EQ (buffer.getSample (0, i), buffer.getSample (1, i));
        }
    }

    std::vector<size_t> minima;
    for (size_t i = 1; i + 1 < level.size(); ++i)
        if (level[i] < level[i - 1] && level[i] <= level[i + 1] && level[i] < 0.01f)
            minima.push_back (i);

    ASSERT_EQ (minima.size(), 4u);
    for (size_t m = 1; m < minima.size(); ++m)
        EXPECT_NEAR ((double) (minima[m] - minima[m - 1]), fs / 2.0, 2.0);
    EXPECT_GT (*std::max_element (level.begin() + 2400, level.end()), 0.999f);

    auto rig = makeRig (tremVerbType);
    runSilence (*rig, 1);
    EXPECT_NEAR (rig->as<NqTremVerbEngine>().getTremolo().getWetProportion(), std::pow (0.5f, 1.5f), 1.0e-4f);
}

// While the host plays, an unmodulated synced tremolo takes its phase from
// the song position: 1.25 beats at one cycle per beat is a quarter cycle.
TEST (TremVerbEngine, SyncedTremoloFollowsTheSongPosition)
{
    auto rig = makeRig (tremVerbType);
    auto& r = rig->fx.tremVerbParams;
    r.sync = true;
    r.syncedRate.value = 4.0f; // a quarter bar: one beat
    rig->gate.tempo = 120.0f;
    runSilence (*rig, 40); // the phasor's increment arrives at 2 Hz

    rig->gate.hostPlaying = true;
    rig->gate.hostPosition = 1.25;
    runSilence (*rig, 1);
    const auto perSample = 2.0f / 48000.0f;
    EXPECT_NEAR (rig->as<NqTremVerbEngine>().getTremolo().getPhasor().phase, 0.25f + blockSize * perSample, 1.0e-3f);
}

// "Post" places the tremolo: before the reverb the tail stays smooth, after
// it the tail itself is chopped; any other value runs the plain reverb, to
// the bit.
TEST (TremVerbEngine, PostSwitchPlacesTheTremolo)
{
    const auto render = [] (int type, int position)
    {
        auto rig = makeRig (type);
        auto& r = reverbRecordOf (rig->fx, type);
        r.mix.value = 1.0f;
        r.decay.value = 0.9f;
        rig->fx.tremVerbParams.tremPosition = position;
        rig->fx.tremVerbParams.depth.value = 1.0f;
        rig->fx.tremVerbParams.rate.value = 0.6f; // about 3 Hz
        juce::Random random (19);
        std::vector<float> out;
        for (int b = 0; b < 400; ++b)
        {
            rig->runBlock ([&] (int, int) { return b < 40 ? noise (random) : 0.0f; });
            for (int i = 0; i < blockSize; ++i)
                out.push_back (rig->buffer.getSample (0, i));
        }
        return out;
    };

    // The deepest dip of the tail's 5 ms level against its neighbourhood.
    const auto deepestDip = [] (const std::vector<float>& x)
    {
        std::vector<double> rms;
        for (size_t start = 48000; start + 240 <= 96000; start += 240)
        {
            double sum = 0.0;
            for (size_t i = start; i < start + 240; ++i)
                sum += (double) x[i] * x[i];
            rms.push_back (std::sqrt (sum / 240.0));
        }
        double deepest = 1.0;
        for (size_t i = 10; i + 10 < rms.size(); ++i)
            deepest = std::min (deepest, rms[i] / std::max (rms[i - 10], rms[i + 10]));
        return deepest;
    };

    EXPECT_LT (deepestDip (render (tremVerbType, NqTremVerbEngine::tremoloPost)), 0.1);
    EXPECT_GT (deepestDip (render (tremVerbType, NqTremVerbEngine::tremoloPre)), 0.3);
    EXPECT_EQ (render (tremVerbType, 2), render (reverbType, 0));
}
