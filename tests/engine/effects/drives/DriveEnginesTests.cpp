/*
 * Drives the five drive effects and two of their building blocks, the sample-rate reducer and the
 * bit crusher, with computed signals and compares the output with values worked out beforehand. A
 * rig owns the parameter records, builds one engine from the factory and counts the samples fed so
 * far, so an expected output can be computed from the sample position and the engine's latency.
 * Parameters are written straight into the rig's records between blocks, and the next block picks
 * them up. Tests of gliding values first run enough blocks for the glide to end.
 */
#include "engine/FxEngineFactory.h"
#include "engine/effects/drives/NqBitCrusher.h"
#include "engine/effects/drives/NqClipperEngine.h"
#include "engine/effects/drives/NqLofiEngine.h"
#include "engine/effects/drives/NqOdDistEngine.h"
#include "engine/effects/drives/NqSrr.h"
#include "engine/effects/drives/NqWavefolderEngine.h"
#include "model/FxDataHandler.h"
#include "model/FilterEngineData.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "support/AllocationCounter.h"
#include "support/FloatBits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace
{
    // These values are the type ids handed to the factory, and getTypeId must return the same
    // number, so they have to stay in step with the engines.
    enum DriveType
    {
        lofiType = 20,
        clipperType = 21,
        odDistType = 22,
        wavefolderType = 23,
        pulseModType = 24
    };

    constexpr int allTypes[] = { lofiType, clipperType, odDistType, wavefolderType, pulseModType };

    // One engine built by the factory, with the handler's scratch blocks.
    struct EngineRig
    {
        // The engine gets its scratch and work blocks before prepare is called. An AudioBlock only
        // points at samples, so the four buffers are sized first and must not be resized
        // afterwards.
        explicit EngineRig (int type, double rateToUse = 48000.0, int blockSizeToUse = 256)
            : rate (rateToUse), blockSize (blockSizeToUse)
        {
            engine = FxEngineFactory::create (type, { filterData, fx, mod, gate, nullptr });
            for (auto& s : scratch)
                s.setSize (2, blockSize);
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        // One block of input(channel, sample index since the start); returns it processed.
        const juce::AudioBuffer<float>& runBlock (const std::function<float (int, long)>& input)
        {
            // The input is asked for by absolute position, so a signal runs on without a seam from
            // one block to the next.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (ch, i, input (ch, position + i));
            position += blockSize;
            juce::dsp::AudioBlock<float> block (buffer);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            // The result refers to the rig's one buffer, so the next runBlock overwrites it; read
            // it before calling again.
            return buffer;
        }

        // Rounds up to whole blocks: 0.1 s at 48 kHz in blocks of 256 is 18.75 blocks, so 19 are
        // run and the position moves by 4864 samples.
        void runSeconds (double seconds, const std::function<float (int, long)>& input)
        {
            for (int b = 0; b < (int) std::ceil (seconds * rate / blockSize); ++b)
                runBlock (input);
        }

        // The mix knob of whichever drive unit this is.
        FxModSlot& mixSlot (int type)
        {
            // The wavefolder is served by the default branch, so a type added to the enum without
            // its own case would silently get the wavefolder's mix.
            switch (type)
            {
            case lofiType: return fx.lofiParams.mix;
            case clipperType: return fx.clipperParams.mix;
            case odDistType: return fx.odDistParams.mix;
            case pulseModType: return fx.pulseModParams.mix;
            default: return fx.wavefolderParams.mix;
            }
        }

        // The member order matters. The buffer's initialiser reads blockSize, the data records
        // take the address of the undo manager, and the engine comes after the records it was
        // given so that it is destroyed before them.
        double rate;
        int blockSize;
        juce::UndoManager undoManager;
        FilterEngineData filterData{ &undoManager };
        FxDataHandler fx{ &undoManager };
        ModDataHandler mod{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::unique_ptr<NqFxEngineBase> engine;
        juce::AudioBuffer<float> scratch[4];
        juce::AudioBuffer<float> buffer{ 2, blockSize };
        // Samples fed since the rig was built. Tests read it before runBlock, which advances it,
        // to know which input index the coming block starts at.
        long position = 0;
    };

    // Depends on nothing but its arguments, so a test can recompute any earlier input sample
    // instead of storing it. The remainder lies in 0 to 20000, which maps to -1 to 1; a remainder
    // of 15000 gives 0.5. The unsigned multiplication wraps by design.
    float noise (int channel, long index)
    {
        // A fixed pseudo-random sequence, different per channel.
        auto x = (unsigned) (index * 2 + channel) * 2654435761u;
        x ^= x >> 13;
        return (float) (x % 20001u) / 10000.0f - 1.0f;
    }
} // namespace

// The lo-fi must report no latency and the other four 2 samples. The alignment tests below rely on
// this figure to find the input sample that belongs to an output sample.
TEST (DriveEngines, FactoryBuildsEachTypeWithItsLatency)
{
    for (const auto type : allTypes)
    {
        EngineRig rig (type);
        ASSERT_NE (rig.engine, nullptr) << type;
        EXPECT_EQ (rig.engine->getTypeId(), type);
        EXPECT_TRUE (rig.engine->isPrepared());
        EXPECT_EQ (rig.engine->getLatencyInSamples(), type == lofiType ? 0 : 2) << type;
    }
}

TEST (DriveEngines, DryPathLinesUpWithTheOversampledWetPath)
{
    // Mix 0 leaves only the dry path: the input, delayed by the latency, to
    // the bit. At 96 kHz with blocks of 64 too, and with blocks longer than
    // the engine was prepared for (taken in parts).
    struct Case
    {
        double rate;
        int blockSize;
    };
    for (const auto c : { Case { 48000.0, 256 }, Case { 96000.0, 64 } })
        for (const auto type : allTypes)
        {
            EngineRig rig (type, c.rate, c.blockSize);
            rig.mixSlot (type).value = 0.0f;
            rig.runSeconds (0.1, noise); // the mix glides over 50 ms
            const auto latency = rig.engine->getLatencyInSamples();

            for (int b = 0; b < 4; ++b)
            {
                // Taken before runBlock moves the position on. With the first case the glide ends
                // at sample 4864, so with a latency of 2 the first output compared must equal the
                // noise at index 4862.
                const auto start = rig.position;
                const auto& out = rig.runBlock (noise);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < c.blockSize; ++i)
                        ASSERT_EQ (out.getSample (ch, i), noise (ch, start + i - latency))
                            << "type " << type << ", rate " << c.rate << ", channel " << ch << ", sample " << i;
            }
        }
}

TEST (DriveEngines, SilenceEndsInExactSilenceAndExtremeInputStaysBounded)
{
    // Denormals are flushed to zero while this object lives, so decaying filter states can reach
    // exact zero, which the final check of the tail demands.
    juce::ScopedNoDenormals noDenormals;

    const std::function<float (int, long)> extremes[] = {
        [] (int ch, long i) { return 16.0f * noise (ch, i); }, // +24 dBFS noise
        [] (int, long) { return 16.0f; },                       // DC
        [] (int, long i) { return (i % 2 == 0) ? 8.0f : -8.0f; } // Nyquist
    };

    for (const auto type : allTypes)
        for (int mode = 0; mode < 4; ++mode)
            for (const auto& input : extremes)
            {
                // A new rig for every type, mode and input keeps one combination's filter states
                // and ramps from leaking into the next.
                EngineRig rig (type);
                // For the lo-fi the slots below get 0 instead of 1, because its rate knob is
                // harshest at the bottom: rateForKnob gives 100 there, so each sample is held
                // longest.
                auto& fx = rig.fx;
                // Every knob at the top of its range.
                for (auto* slot : { &fx.lofiParams.sampleRate, &fx.clipperParams.drive, &fx.clipperParams.gain,
                                    &fx.odDistParams.drive, &fx.odDistParams.gain, &fx.wavefolderParams.drive,
                                    &fx.wavefolderParams.gain, &fx.pulseModParams.pulseWidth,
                                    &fx.pulseModParams.train, &fx.pulseModParams.amp, &fx.pulseModParams.gain })
                    slot->value = type == lofiType ? 0.0f : 1.0f;
                fx.lofiParams.mode = mode;
                fx.clipperParams.mode = mode;
                fx.odDistParams.mode = mode;
                fx.pulseModParams.mode = mode;
                fx.odDistParams.lowGain = 1.0f;
                fx.odDistParams.midGain = 1.0f;
                fx.odDistParams.highGain = 1.0f;

                float peak = 0.0f;
                // 100 blocks are about 0.53 s, long enough for a feedback path that grows to show
                // itself.
                for (int b = 0; b < 100; ++b)
                {
                    const auto& out = rig.runBlock (input);
                    for (int ch = 0; ch < 2; ++ch)
                        for (int i = 0; i < rig.blockSize; ++i)
                        {
                            const auto y = out.getSample (ch, i);
                            ASSERT_TRUE (std::isfinite (y)) << type << ", mode " << mode;
                            peak = std::max (peak, std::abs (y));
                        }
                }
                // The bound is loose on purpose of scale: inputs reach 16 and the gains are at the
                // top, so it catches a runaway and not a loud but stable output.
                EXPECT_LT (peak, 100.0f) << type << ", mode " << mode;

                // Three seconds let filters and delays run empty. The block after them is compared
                // with 0 exactly, so even a tiny constant left in a state fails.
                rig.runSeconds (3.0, [] (int, long) { return 0.0f; });
                const auto& tail = rig.runBlock ([] (int, long) { return 0.0f; });
                EXPECT_EQ (tail.getMagnitude (0, rig.blockSize), 0.0f) << type << ", mode " << mode;
            }
}

TEST (DriveEngines, CutoffsApplyFromTheFirstBlock)
{
    // Knobs at the ramps' resting values never move a ramp, so without the
    // first-block rule the filters would keep their 1000 Hz default.
    EngineRig clipper (clipperType);
    clipper.fx.clipperParams.highPass = 0.1f;
    clipper.fx.clipperParams.lowPass = 0.99f;
    clipper.runBlock (noise);
    // The cast relies on the type given to the rig. The reference stays good while the rig lives,
    // so the wavefolder part below can read new cutoffs through it after each further block.
    const auto& clipperFilters = static_cast<NqClipperEngine&> (*clipper.engine).getFilters();
    EXPECT_FLOAT_EQ (clipperFilters.getHighPassCutoff(), DriveFilterPair::highPassHz (0.1f));
    EXPECT_FLOAT_EQ (clipperFilters.getLowPassCutoff(), DriveFilterPair::lowPassHz (0.99f, clipperFilters.getLowPassTop()));

    // Defaults: the lo-fi's high-pass off at 0, the low-pass off at 1; the
    // clipper's high-pass rests at 20 Hz.
    EngineRig lofi (lofiType);
    lofi.runBlock (noise);
    const auto& lofiFilters = static_cast<NqLofiEngine&> (*lofi.engine).getFilters();
    EXPECT_FALSE (lofiFilters.isHighPassOn());
    EXPECT_FALSE (lofiFilters.isLowPassOn());

    EngineRig folder (wavefolderType);
    folder.runBlock (noise);
    const auto& folderFilters = static_cast<NqWavefolderEngine&> (*folder.engine).getFilters();
    EXPECT_TRUE (folderFilters.isHighPassOn());
    EXPECT_FLOAT_EQ (folderFilters.getHighPassCutoff(), 20.0f);
    EXPECT_FALSE (folderFilters.isLowPassOn());

    // A knob moved later glides one step per block.
    folder.fx.wavefolderParams.lowPass = 0.5f;
    // The low-pass starts from its off position at 1, so after one block towards 0.5 it must be on
    // but still above the target. After half a second it must have arrived.
    folder.runBlock (noise);
    EXPECT_TRUE (folderFilters.isLowPassOn());
    EXPECT_GT (folderFilters.getLowPassCutoff(), DriveFilterPair::lowPassHz (0.5f, folderFilters.getLowPassTop()));
    folder.runSeconds (0.5, noise);
    EXPECT_FLOAT_EQ (folderFilters.getLowPassCutoff(), DriveFilterPair::lowPassHz (0.5f, folderFilters.getLowPassTop()));
}

TEST (DriveEngines, OverdriveToneKnobsShapeOnlyTheirBand)
{
    EngineRig rig (odDistType);
    auto& engine = static_cast<NqOdDistEngine&> (*rig.engine);
    rig.runBlock (noise);

    // With the tone gains untouched each band's filter must be flat, so its magnitude is 1 at a
    // low, a middle and a high frequency.
    for (int band = 0; band < NqOdDistEngine::numBands; ++band)
        for (const auto hz : { 100.0, 976.0, 10000.0 })
            EXPECT_NEAR (engine.getToneFilter (band).magnitudeAt (hz, 48000.0), 1.0f, 1.0e-4f) << band;

    // The knob's top means +10 dB, a factor of about 3.162, read at 100 Hz once the blocks have
    // let the gain arrive. The high band's filter must still be at 1, which shows that the bands
    // do not share a gain.
    rig.fx.odDistParams.lowGain = 1.0f;
    rig.runSeconds (0.2, noise);
    EXPECT_NEAR (engine.getToneFilter (NqOdDistEngine::low).magnitudeAt (100.0, 48000.0),
                 juce::Decibels::decibelsToGain (10.0f), 1.0e-3f);
    EXPECT_NEAR (engine.getToneFilter (NqOdDistEngine::high).magnitudeAt (10000.0, 48000.0), 1.0f, 1.0e-4f);
}

TEST (DriveEngines, WavefolderPublishesItsFoldForTheDisplay)
{
    EngineRig rig (wavefolderType);
    rig.fx.wavefolderParams.drive.value = 0.4f;
    rig.runBlock (noise);
    EXPECT_FLOAT_EQ (rig.fx.wavefolderParams.foldDisplay.get(), 0.4f);

    // A drive of 0 is published as the floor 1.0e-6 and not as 0, and the value follows the knob
    // within a single block.
    rig.fx.wavefolderParams.drive.value = 0.0f;
    rig.runBlock (noise);
    EXPECT_FLOAT_EQ (rig.fx.wavefolderParams.foldDisplay.get(), 1.0e-6f);
}

TEST (DriveEngines, NoAllocationWhileProcessingInAnyMode)
{
    for (const auto type : allTypes)
    {
        EngineRig rig (type);
        // One block runs before the counter starts, so work done once on the first block is not
        // counted.
        rig.runBlock (noise);

        // The count spans all modes, including the changes between them. The input is a plain
        // function, whose wrapping in std::function needs no heap; an input with large captures
        // could add allocations of its own.
        nqtest::ScopedAllocationCounter counter;
        for (int mode = 0; mode < 4; ++mode)
        {
            rig.fx.lofiParams.mode = mode;
            rig.fx.clipperParams.mode = mode;
            rig.fx.odDistParams.mode = mode;
            rig.fx.pulseModParams.mode = mode;
            rig.fx.odDistParams.lowGain = 0.2f * (float) mode;
            // Mode 2 runs with the power off and mode 3 turns it on again, so both switches happen
            // while allocations are counted.
            rig.fx.lofiParams.power = mode != 2;
            rig.fx.clipperParams.power = mode != 2;
            rig.fx.odDistParams.power = mode != 2;
            rig.fx.wavefolderParams.power = mode != 2;
            rig.fx.pulseModParams.power = mode != 2;
            rig.runSeconds (0.1, noise);
        }
#if ! defined(__SANITIZE_ADDRESS__)
        EXPECT_EQ (counter.getCount(), 0u) << type;
#endif
    }
}

//==============================================================================
TEST (NqSrr, RateOf22050TakesEverySecondSampleAtAnyHostRateOnBothChannelsAlike)
{
    for (const auto rate : { 44100.0, 96000.0 })
    {
        NqSrr reducer;
        reducer.prepare ({ rate, 64, 2 });
        // The target is relative to 44.1 kHz and not to the host: 22050 means every second sample
        // at 44.1 and at 96 kHz alike.
        reducer.setRateTarget (44100 / 2);
        // Jumps to the target at once. A gliding rate would take the first samples at other
        // positions than the pattern checked below.
        reducer.snapRate();

        juce::AudioBuffer<float> buffer (2, 64);
        for (int b = 0; b < 3; ++b)
        {
            for (int i = 0; i < 64; ++i)
            {
                // Each sample carries its own index plus one, so the output tells which input was
                // held. The negated copy shows that both channels take their samples at the same
                // moments.
                buffer.setSample (0, i, (float) (b * 64 + i + 1));
                buffer.setSample (1, i, -(float) (b * 64 + i + 1));
            }
            juce::dsp::AudioBlock<float> block (buffer);
            reducer.process (juce::dsp::ProcessContextReplacing<float> (block));

            for (int i = 0; i < 64; ++i)
            {
                // The index runs on through the three blocks, so the hold must survive a block
                // boundary: sample 64 opens the second block and must still give 64, the value
                // taken at index 63.
                const auto index = b * 64 + i;
                // Taken on odd indexes (and the very first), held on even ones.
                const auto taken = index == 0 ? 0 : (index % 2 == 1 ? index : index - 1);
                ASSERT_EQ (buffer.getSample (0, i), (float) (taken + 1)) << rate << ", sample " << index;
                ASSERT_EQ (buffer.getSample (1, i), -(float) (taken + 1));
            }
        }
    }

    EXPECT_EQ (NqSrr::rateForKnob (1.0f), 44054);
    EXPECT_EQ (NqSrr::rateForKnob (0.0f), 100);
}

TEST (NqBitCrusher, QuantisesToTheBitDepthAndKeepsTheAverage)
{
    constexpr double rate = 48000.0;

    // Plain rounding: every output lies on the step grid of the bit depth.
    struct GridCase
    {
        // The knob's position and the grid it must produce in the rounding mode: 0 gives steps of
        // a half, 0.5 gives 1/256 and 1 gives 1/65536.
        float knob;
        float step;
    };
    for (const auto c : { GridCase { 0.0f, 0.5f }, GridCase { 0.5f, 1.0f / 256.0f }, GridCase { 1.0f, 1.0f / 65536.0f } })
    {
        NqBitCrusher crusher;
        crusher.prepare ({ rate, 256, 2 });
        crusher.setMode (2);
        crusher.setBits (c.knob);
        crusher.snapBits();
        crusher.setQuality (1.0f);

        juce::AudioBuffer<float> buffer (2, 256);
        for (int i = 0; i < 256; ++i)
            for (int ch = 0; ch < 2; ++ch)
                buffer.setSample (ch, i, 0.8f * (float) std::sin (0.05 * i));
        juce::dsp::AudioBlock<float> block (buffer);
        crusher.process (juce::dsp::ProcessContextReplacing<float> (block));

        for (int i = 0; i < 256; ++i)
        {
            // A value on the grid divided by the step is a whole number. With a step of 1/256, an
            // input of 0.8 is 204.8 steps and rounds to 205, which is 0.80078; the error of 0.0008
            // is below half a step, as the next check demands.
            const auto steps = buffer.getSample (0, i) / c.step;
            ASSERT_NEAR (steps, std::round (steps), 1.0e-3f) << c.knob;
            ASSERT_LE (std::abs (buffer.getSample (0, i) - 0.8f * (float) std::sin (0.05 * i)), 0.5f * c.step + 1.0e-4f);
        }
    }

    // The feedback modes shape the error but keep the mean: a DC of 0.3
    // through a 1-bit quantiser (whole numbers only) averages 0.3.
    for (const auto mode : { 0, 1 })
    {
        NqBitCrusher crusher;
        crusher.prepare ({ rate, 256, 2 });
        crusher.setMode (mode);
        crusher.setBits (0.0f);
        crusher.snapBits();
        crusher.setQuality (1.0f);

        juce::AudioBuffer<float> buffer (2, 256);
        double sum = 0.0;
        for (int b = 0; b < 40; ++b)
        {
            // Processing replaces the samples in place, so the constant has to be written again
            // before every block.
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::fill (buffer.getWritePointer (ch), 0.3f, 256);
            juce::dsp::AudioBlock<float> block (buffer);
            crusher.process (juce::dsp::ProcessContextReplacing<float> (block));
            for (int i = 0; i < 256; ++i)
            {
                const auto y = buffer.getSample (0, i);
                ASSERT_EQ (y, std::round (y)) << mode;
                sum += y;
            }
        }
        // Each output is a whole number, so the mean can only come from the mix of values over
        // time. If they are 0 and 1, about 3072 of the 10240 samples must be 1.
        EXPECT_NEAR (sum / (40 * 256), 0.3, 0.01) << mode;
    }
}

TEST (NqBitCrusher, FaintInputEndsInDigitalSilence)
{
    // Mode and amplitude. Even 0.004 is about 262 steps of 1/65536, so plain rounding to that grid
    // would not silence it; the silence has to come from the mode itself.
    for (const auto c : { std::pair<int, float> { 0, 0.004f }, std::pair<int, float> { 1, 0.008f } })
    {
        NqBitCrusher crusher;
        crusher.prepare ({ 48000.0, 256, 2 });
        crusher.setMode (c.first);
        crusher.setBits (1.0f);
        crusher.snapBits();
        crusher.setQuality (1.0f);

        juce::AudioBuffer<float> buffer (2, 256);
        for (int b = 0; b < 20; ++b)
        {
            for (int i = 0; i < 256; ++i)
                for (int ch = 0; ch < 2; ++ch)
                    buffer.setSample (ch, i, c.second * (float) std::sin (0.01 * (b * 256 + i)));
            juce::dsp::AudioBlock<float> block (buffer);
            crusher.process (juce::dsp::ProcessContextReplacing<float> (block));
        }
        // Only the last block is checked, which leaves the 19 before it for the crusher to settle.
        EXPECT_EQ (buffer.getMagnitude (0, 256), 0.0f) << c.first;
    }
}

// Loud noise, then digital silence, in one-sample blocks (where the loops'
// leak acts on every sample): every mode gives exact silence at once, for
// any noise. The error-feedback loops used to settle now and then into a
// cycle of one step either way that sounded at -90 dBFS for ever.
TEST (NqBitCrusher, DigitalSilenceInIsSilenceOut)
{
    for (int mode = 0; mode < 3; ++mode)
    {
        int sounding = 0;
        // The outcome may depend on the state the noise leaves behind, so each mode is tried with
        // 100 sequences. The seed is the loop index, which makes a failing one repeatable.
        for (int seed = 0; seed < 100; ++seed)
        {
            NqBitCrusher crusher;
            crusher.prepare ({ 192000.0, 1, 2 });
            crusher.setMode (mode);
            crusher.setBits (1.0f);
            crusher.snapBits();
            crusher.setQuality (1.0f);

            juce::Random random (seed);
            float samples[2] = {};
            // Two channels of one sample each, laid over the small array, so process writes its
            // result back into samples.
            float* channels[2] = { samples, samples + 1 };
            float peakAfter = 0.0f;
            for (int i = 0; i < 2000; ++i)
            {
                for (auto& x : samples)
                    x = i < 1000 ? 0.5f * (2.0f * random.nextFloat() - 1.0f) : 0.0f;
                juce::dsp::AudioBlock<float> block (channels, 2, 1);
                crusher.process (juce::dsp::ProcessContextReplacing<float> (block));
                // Index 1000 is the first silent input and already counts, so there is no time
                // allowed for a decay.
                if (i >= 1000)
                    peakAfter = std::max ({ peakAfter, std::abs (samples[0]), std::abs (samples[1]) });
            }
            // Counts the bursts that still sound and does not stop at the first, so the message
            // can show how often a mode fails.
            sounding += peakAfter > 0.0f ? 1 : 0;
        }
        EXPECT_EQ (sounding, 0) << "mode " << mode << ": noise bursts of 100 after which silence still sounds";
    }
}

TEST (NqLofiEngine, PublishesRateAndLevelsForTheReadout)
{
    EngineRig rig (lofiType);
    auto& record = rig.fx.lofiParams;

    struct Case
    {
        float rateKnob, bitsKnob;
        // The number of levels that the bit depth knob stands for: 2 at the bottom, 256 in the
        // middle and 65536 at the top.
        int levels;
    };
    for (const auto c : { Case { 1.0f, 1.0f, 65536 }, Case { 0.5f, 0.0f, 2 }, Case { 0.25f, 0.5f, 256 } })
    {
        record.sampleRate.value = c.rateKnob;
        record.bitDepth.value = c.bitsKnob;
        // The engine raises this flag and the test lowers it, so each check sees just the block
        // that follows.
        record.readoutChanged = false;
        rig.runBlock (noise);
        // A single block must be enough: the readout shows the value of the knob's position at
        // once, with no glide in between.
        EXPECT_EQ (record.readoutSampleRate.get(), NqSrr::rateForKnob (c.rateKnob));
        EXPECT_EQ (record.readoutBitValue.get(), c.levels);
        EXPECT_TRUE (record.readoutChanged.load());

        record.readoutChanged = false;
        rig.runBlock (noise);
        EXPECT_FALSE (record.readoutChanged.load()) << "unchanged values raise no flag";
    }
}

TEST (DriveEngines, GateBypassCopyLinesUpWithTheOversampledPath)
{
    // A track that holds the gate closed: the unit hears silence and the
    // input reaches the output through the gate's copy, delayed like the
    // unit's own output, so opening and closing never comb-filters.
    for (const auto type : allTypes)
    {
        EngineRig rig (type);
        rig.fx.lofiParams.track = 3;
        rig.fx.clipperParams.track = 3;
        rig.fx.odDistParams.track = 3;
        rig.fx.wavefolderParams.track = 3;
        rig.fx.pulseModParams.track = 3;
        rig.gate.seqOn = true;
        // Every record is closed, with no change inside the block, so the result does not hang on
        // which record a track setting of 3 selects.
        for (auto& track : rig.gate.trackRecords)
        {
            track.changeSample = -1;
            track.state = false;
        }

        rig.runSeconds (0.5, noise);
        const auto latency = rig.engine->getLatencyInSamples();
        const auto start = rig.position;
        const auto& out = rig.runBlock (noise);
        // The expected value is the delayed input, as for the dry path, but here with a tolerance
        // of 1.0e-5 in place of bit equality.
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < rig.blockSize; ++i)
                ASSERT_NEAR (out.getSample (ch, i), noise (ch, start + i - latency), 1.0e-5f)
                    << "type " << type << ", sample " << i;
    }
}

// The lo-fi (in its undithered mode, the only one whose output repeats) and
// the clipper, whose output filters and gain the lo-fi shares, through a
// programme that moves every knob while the units run, at three block sizes:
// every output sample hashes to what the units gave before their loops kept
// their states in locals. A change of the sound on purpose re-baselines the
// value printed on failure.
TEST (DriveEngines, LofiAndClipperOutputStaysBitExactForAProgrammeThatMovesTheirKnobs)
{
    std::uint64_t hash = 1469598103934665603ull;
    const auto add = [&hash] (float value)
    {
        // Hashing the bit pattern, not the number, makes the smallest rounding difference count
        // and tells -0 from 0. Each byte is mixed in by xor and then multiplied, as in FNV-1a,
        // lowest byte first, so the order of the samples matters too.
        const auto bits = nqtest::bitsOf (value);
        for (int byte = 0; byte < 4; ++byte)
        {
            hash ^= (bits >> (8 * byte)) & 0xffu;
            hash *= 1099511628211ull;
        }
    };

    // Three stretches of 5000 noisy samples are followed by a silent one, so samples 15000 to
    // 19999 are 0 and the noise returns at 20000. This takes the units through decay and restart.
    const auto loudThenQuiet = [] (int ch, long i) { return (i / 5000) % 4 == 3 ? 0.0f : 0.9f * noise (ch, i); };

    for (const auto blockSize : { 32, 100, 256 })
        for (const auto type : { lofiType, clipperType })
        {
            EngineRig rig (type, 48000.0, blockSize);
            for (int b = 0; b < 72000 / blockSize; ++b)
            {
                // A stage lasts about 6000 samples and changes at a block start: in blocks of 256,
                // block 23 is still stage 0 and block 24, at sample 6144, is stage 1. The hash
                // therefore depends on the block sizes and their order.
                const auto stage = (b * blockSize) / 6000;
                const auto knob = [stage] (float a, float b) { return stage % 2 == 0 ? a : b; };
                auto& lofi = rig.fx.lofiParams;
                lofi.mode = 1;
                // Even stages use 0.6; odd ones use 1.0 when divisible by three and 0.2 otherwise,
                // so stages 0 to 3 give 0.6, 0.2, 0.6 and 1.0. The differing periods of the knobs
                // here vary their combinations.
                lofi.sampleRate.value = knob (0.6f, stage % 3 == 0 ? 1.0f : 0.2f);
                lofi.bitDepth.value = knob (0.4f, 0.8f);
                lofi.quality.value = stage % 3 == 1 ? 0.3f : 1.0f;
                lofi.highPass = knob (0.0f, 0.4f);
                lofi.lowPass = stage % 4 < 2 ? 1.0f : 0.6f;
                lofi.mix.value = knob (1.0f, 0.7f);
                auto& clipper = rig.fx.clipperParams;
                clipper.drive.value = knob (0.3f, 0.8f);
                clipper.gain.value = knob (0.5f, 0.3f);
                clipper.highPass = knob (0.2f, 0.0f);
                clipper.lowPass = stage % 4 < 2 ? 0.7f : 1.0f;
                clipper.mix.value = knob (0.9f, 1.0f);

                const auto& out = rig.runBlock (loudThenQuiet);
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        add (out.getSample (ch, i));
            }
        }

    // One number covers all six runs, so a mismatch does not tell which unit or block size
    // changed.
    EXPECT_EQ (hash, 50168989234923878ull) << "hash " << hash;
}
