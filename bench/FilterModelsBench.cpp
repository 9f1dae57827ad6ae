// Times the filter-section models, the ladder core and the Haas unit alone,
// each beside a plain JUCE reference of the same job in the same run; "vsJuce"
// is the unit's time over the reference's.
//
//   nq_bench --benchmark_filter='FilterModels|LadderCore|Haas'

#include "EngineBesideReference.h"

#include "engine/effects/utilities/NqHaas.h"
#include "engine/filters/LadderFilterCore.h"

namespace
{
    using nqbench::benchRate;

    // A lambda, so each case asks for its input anew with the same arguments and no two cases
    // share one input object.
    const auto noise = [] { return nqbench::noise (0.25f, 17); };

    // A JUCE processor inside a 2x stage of JUCE's polyphase IIR oversampler,
    // as the SVF and Dual models run their filters.
    template <typename Filters> struct JuceOversampled
    {
        // The order 1 stands for one doubling, so the wrapped filters see twice the samples: a
        // block of 64 reaches them as 128. That is why they are built for 2 * blockSize, and why
        // they must prepare themselves at 2 * benchRate.
        explicit JuceOversampled (int blockSize)
            : oversampler (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR, false, false)
            , filters (2 * blockSize)
        {
            // Allocates the oversampler's work buffers for blocks of up to blockSize samples at
            // the base rate. It has to come before the first processSamplesUp.
            oversampler.initProcessing ((size_t) blockSize);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            // The returned block points into the oversampler's own storage. The filters must
            // change it in place, because processSamplesDown reads that same storage and writes
            // the result over the caller's block.
            auto up = oversampler.processSamplesUp (block);
            filters.process (up);
            oversampler.processSamplesDown (block);
        }

        juce::dsp::Oversampling<float> oversampler;
        Filters filters;
    };

    // A low-pass, the filter's default type, meant to run inside JuceOversampled.
    struct JuceSvf
    {
        explicit JuceSvf (int blockSize)
        {
            // The doubled rate keeps the cutoff at a true 1000 Hz on oversampled audio. Fed with
            // base-rate blocks, the same coefficients would put the corner near 500 Hz.
            svf.prepare ({ 2.0 * benchRate, (juce::uint32) blockSize, 2 });
            svf.setCutoffFrequency (1000.0f);
            svf.setResonance (1.0f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            svf.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::StateVariableTPTFilter<float> svf;
    };

    // Pins the JUCE template to float and gives it a plain address, which the shapers need because
    // their function type is float (*) (float).
    float juceFastTanh (float x)
    {
        return juce::dsp::FastMathApproximations::tanh (x);
    }

    // The drive stage each SVF of the models runs before its filter (it
    // shapes the signal at every drive setting): an input gain, a tanh
    // shaper and an output gain.
    struct JuceDrive
    {
        explicit JuceDrive (int blockSize)
        {
            // Loops over pointers so that the members themselves are prepared, not copies of them.
            for (auto* gain : { &pre, &post })
                gain->prepare ({ 2.0 * benchRate, (juce::uint32) blockSize, 2 });
            // Gain has no ramp by default, so both values hold from the first sample. A sample of
            // 0.25 becomes 0.2575, about 0.252 after the tanh and about 0.277 after the output
            // gain.
            pre.setGainLinear (1.03f);
            post.setGainLinear (1.1f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            // One replacing context serves all three stages, as each reads and overwrites the same
            // block. The tanh is not linear, so the gain before it sets how hard it bends the
            // signal, and the two gains can't be merged into one.
            const juce::dsp::ProcessContextReplacing<float> context (block);
            pre.process (context);
            shaper.process (context);
            post.process (context);
        }

        juce::dsp::Gain<float> pre, post;
        juce::dsp::WaveShaper<float, float (*) (float)> shaper{ juceFastTanh };
    };

    // The job of one SVF of the models: the drive, then the filter.
    struct JuceDrivenSvf
    {
        explicit JuceDrivenSvf (int blockSize)
            : drive (blockSize)
            , svf (blockSize)
        {
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            // Both stages work in place, so the filter gets the shaped signal.
            drive.process (block);
            svf.process (block);
        }

        JuceDrive drive;
        JuceSvf svf;
    };

    // The Dual model's default: both filters on, SVFs in series.
    struct JuceTwoDrivenSvfs
    {
        explicit JuceTwoDrivenSvfs (int blockSize)
            : first (blockSize)
            , second (blockSize)
        {
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            // The second pair takes the first pair's output, and each pair keeps its own filter
            // state between blocks.
            first.process (block);
            second.process (block);
        }

        JuceDrivenSvf first, second;
    };

    // Two 24 dB ladders in series at the oversampled rate, each after a drive.
    struct JuceTwoLadders
    {
        // JuceDrive has no default constructor, so both array elements are built here. The ladders
        // do have one and are set up in the body.
        explicit JuceTwoLadders (int blockSize)
            : drives{ { JuceDrive (blockSize), JuceDrive (blockSize) } }
        {
            for (auto& l : ladders)
            {
                // Sizes the ladder's per-channel state and gives it the rate it needs to turn Hz
                // into coefficients. Resonance and cutoff set after this are smoothed, so the
                // ladder glides to them in its first blocks, before the measured turns of
                // costRatio.
                l.prepare ({ 2.0 * benchRate, (juce::uint32) blockSize, 2 });
                l.setMode (juce::dsp::LadderFilterMode::LPF24);
                l.setResonance (0.5f);
                l.setCutoffFrequencyHz (1000.0f);
            }
        }

        // Each filter of the model has the drive before it, as the SVFs do.
        void process (juce::dsp::AudioBlock<float>& block)
        {
            for (size_t i = 0; i < 2; ++i)
            {
                drives[i].process (block);
                ladders[i].process (juce::dsp::ProcessContextReplacing<float> (block));
            }
        }

        std::array<JuceDrive, 2> drives;
        juce::dsp::LadderFilter<float> ladders[2];
    };

    // The 3BP model's job: three band-passes retuned every 64 samples, summed.
    struct JuceThreeBandPasses
    {
        // Six channels hold one stereo copy of the input per band: 0-1, 2-3 and 4-5. Blocks longer
        // than blockSize would not fit.
        explicit JuceThreeBandPasses (int blockSize) : copies (6, blockSize)
        {
            for (auto& b : bands)
            {
                b.prepare (nqbench::stereoSpec (blockSize));
                b.setType (juce::dsp::StateVariableTPTFilterType::bandpass);
                b.setResonance (3.0f);
            }
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            const auto n = block.getNumSamples();
            // Every band starts from an untouched copy of the input, so the three run in parallel.
            // Filtering the block itself would put them in series.
            juce::dsp::AudioBlock<float> work (copies);
            for (size_t k = 0; k < 3; ++k)
                work.getSubsetChannelBlock (2 * k, 2).copyFrom (block);
            // Counting starts again with each block, so the last step may be short: 100 samples
            // run as 64 and 36, and a block of 32 is retuned once.
            for (size_t start = 0; start < n; start += 64)
            {
                // Climbs by 0.01 per step and drops to 0 after passing 1. The value lives on
                // between blocks, so the sweep carries on where the last block left it.
                sweep = sweep > 1.0f ? 0.0f : sweep + 0.01f;
                for (size_t k = 0; k < 3; ++k)
                {
                    // Band k moves from 200 * (k + 1) Hz up by about 200 Hz. At a sweep of 0.5 the
                    // three cutoffs are 300, 500 and 700 Hz.
                    bands[k].setCutoffFrequency (200.0f * (1.0f + (float) k + sweep));
                    // The std::min keeps the last step inside the block. The loop condition holds
                    // start below n, so the unsigned subtraction can't wrap.
                    auto sub = work.getSubsetChannelBlock (2 * k, 2).getSubBlock (start, std::min<size_t> (64, n - start));
                    bands[k].process (juce::dsp::ProcessContextReplacing<float> (sub));
                }
            }
            // The first band overwrites the input and the other two are added, so no dry signal is
            // left in the sum.
            block.copyFrom (work.getSubsetChannelBlock (0, 2));
            block.add (work.getSubsetChannelBlock (2, 2));
            block.add (work.getSubsetChannelBlock (4, 2));
        }

        juce::dsp::StateVariableTPTFilter<float> bands[3];
        juce::AudioBuffer<float> copies;
        float sweep = 0.0f;
    };

    // The Xover model's job: three Linkwitz-Riley filters per sample split
    // the signal into three bands, and each band runs a drive (gain into a
    // tanh shaper), its Haas delay (a stereo DelayLine, which the model runs
    // at every balance, at the centre with no delay on either side), a pan and
    // a level before the bands are summed.
    struct JuceThreeBands
    {
        // One stereo pair per band, in the order low, mid, high. The buffer is made once here, so
        // process allocates nothing for it.
        explicit JuceThreeBands (int blockSize) : bands (6, blockSize)
        {
            for (auto& f : filters)
            {
                // No filter type is set: the processSample call with two outputs gives the low and
                // high bands whatever the type is.
                f.prepare (nqbench::stereoSpec (blockSize));
                f.setCutoffFrequency (1000.0f);
            }
            for (auto& b : bandStages)
            {
                // Gains and pan are set before prepare, whose reset moves their smoothers straight
                // to the target, so these stages start without a glide.
                b.driveGain.setGainDecibels (6.0f);
                b.panner.setPan (0.2f);
                b.level.setGainDecibels (-1.0f);
                b.driveGain.prepare (nqbench::stereoSpec (blockSize));
                b.panner.prepare (nqbench::stereoSpec (blockSize));
                b.level.prepare (nqbench::stereoSpec (blockSize));
                b.haas.prepare (nqbench::stereoSpec (blockSize));
                // With a delay of 0 the line still writes and reads each sample, so its cost stays
                // in the measurement.
                b.haas.setDelay (0.0f);
            }
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            const auto n = (int) block.getNumSamples();
            for (int ch = 0; ch < 2; ++ch)
            {
                const auto* in = block.getChannelPointer ((size_t) ch);
                auto* low = bands.getWritePointer (ch);
                auto* mid = bands.getWritePointer (2 + ch);
                auto* high = bands.getWritePointer (4 + ch);
                for (int i = 0; i < n; ++i)
                {
                    float l, h, a, b;
                    // First split: l is everything below the crossover, h everything above. Each
                    // filter keeps separate state per channel, hence ch in every call.
                    filters[0].processSample (ch, in[i], l, h);
                    // Splits the upper part again, into the mid and high bands.
                    filters[1].processSample (ch, h, mid[i], high[i]);
                    // The low and high outputs of a Linkwitz-Riley filter add up to an all-pass.
                    // Splitting l and adding a and b back together changes no levels but gives the
                    // low band the phase shift that the second split gave mid and high; without it
                    // the summed bands would partly cancel around the crossover.
                    filters[2].processSample (ch, l, a, b);
                    low[i] = a + b;
                }
            }

            juce::dsp::AudioBlock<float> all (bands);
            for (size_t b = 0; b < bandStages.size(); ++b)
            {
                // Cut to n samples, since the buffer is blockSize long and a shorter block would
                // leave old samples in its tail.
                auto band = all.getSubsetChannelBlock (2 * b, 2).getSubBlock (0, (size_t) n);
                const juce::dsp::ProcessContextReplacing<float> context (band);
                auto& stage = bandStages[b];
                // The gain must come before the shaper to act as drive: 6 dB roughly doubles the
                // signal, so 0.25 enters the tanh as 0.5 and leaves as about 0.46. Pan and level
                // follow the shaper and don't alter its distortion.
                stage.driveGain.process (context);
                stage.shaper.process (context);
                stage.haas.process (context);
                stage.panner.process (context);
                stage.level.process (context);
            }

            // The low band replaces the input, then mid and high are added to it.
            block.copyFrom (all.getSubsetChannelBlock (0, 2).getSubBlock (0, (size_t) n));
            block.add (all.getSubsetChannelBlock (2, 2).getSubBlock (0, (size_t) n));
            block.add (all.getSubsetChannelBlock (4, 2).getSubBlock (0, (size_t) n));
        }

        // Each band owns a full set, because the delay line and the smoothers carry state from
        // block to block that bands must not share.
        struct BandStage
        {
            juce::dsp::Gain<float> driveGain, level;
            juce::dsp::WaveShaper<float, float (*) (float)> shaper{ juceFastTanh };
            juce::dsp::Panner<float> panner;
            // 2400 is the longest delay in samples the line can hold, 50 ms at 48 kHz.
            juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> haas{ 2400 };
        };

        juce::dsp::LinkwitzRileyFilter<float> filters[3];
        std::array<BandStage, 3> bandStages;
        juce::AudioBuffer<float> bands;
    };

    // Runs at the base rate without a drive stage, set to the same slope, resonance and cutoff as
    // the core in ladderCore. Change the two together or the ratio compares different work.
    struct JuceLadder
    {
        explicit JuceLadder (int blockSize)
        {
            ladder.prepare (nqbench::stereoSpec (blockSize));
            ladder.setMode (juce::dsp::LadderFilterMode::LPF24);
            ladder.setResonance (0.5f);
            ladder.setCutoffFrequencyHz (1000.0f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            ladder.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::LadderFilter<float> ladder;
    };

    struct JuceDelayLine
    {
        explicit JuceDelayLine (int blockSize) : line (2400)
        {
            line.prepare (nqbench::stereoSpec (blockSize));
            // Must stay within the 2400 samples given to the constructor. The fraction makes the
            // linear interpolation work on each read: 0.6 of the sample 1536 back plus 0.4 of the
            // one 1537 back.
            line.setDelay (1536.4f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            line.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Linear> line;
    };

    //==========================================================================
    template <typename Reference>
    void model (benchmark::State& state, int type, const std::function<void (FilterEngineData&)>& setUp)
    {
        // Reference is named explicitly to pick the overload that builds it from the case's block
        // size. setUp runs before the model is created and prepared, so the model starts with
        // these fields in place.
        nqbench::timeFilterModelBesideReference<Reference> (state, type, benchRate, setUp, noise());
    }

    void modelSvf (benchmark::State& state)
    {
        // Only the cutoff is set and the other fields keep their defaults. The lambda doesn't
        // touch the reference, whose settings are fixed in its constructor.
        model<JuceOversampled<JuceDrivenSvf>> (state, FilterEngineData::svfModel,
                                               [] (FilterEngineData& d) { d.svf.cutoff.value = 0.5f; });
    }

    void modelThreeBandPass (benchmark::State& state)
    {
        model<JuceThreeBandPasses> (state, FilterEngineData::bandPassModel,
                                    [] (FilterEngineData& d)
                                    {
                                        d.bandPass.lfoDepth.value = 0.8f; // the bands sweep
                                        d.bandPass.reso.value = 0.6f;
                                    });
    }

    void modelDualSvf (benchmark::State& state)
    {
        model<JuceOversampled<JuceTwoDrivenSvfs>> (state, FilterEngineData::dualModel,
                                                   [] (FilterEngineData& d)
                                                   {
                                                       // Changes the first filter only; the second runs on
                                                       // its defaults.
                                                       d.dualFilters[0].cutoff.value = 0.5f;
                                                       d.dualFilters[0].reso.value = 0.5f;
                                                   });
    }

    void modelDualLadders (benchmark::State& state)
    {
        model<JuceOversampled<JuceTwoLadders>> (state, FilterEngineData::dualModel,
                                                [] (FilterEngineData& d)
                                                {
                                                    // Sets both filters alike, as JuceTwoLadders does
                                                    // with its two ladders, so neither side has a
                                                    // cheaper second stage.
                                                    for (auto& f : d.dualFilters)
                                                    {
                                                        f.on = true;
                                                        f.mode = 1;
                                                        f.cutoff.value = 0.5f;
                                                        f.reso.value = 0.5f;
                                                    }
                                                    d.dualRoute = 1;
                                                });
    }

    void modelXover (benchmark::State& state)
    {
        model<JuceThreeBands> (state, FilterEngineData::xoverModel,
                                       [] (FilterEngineData& d)
                                       {
                                           // Gives each band the same drive, so all three have a
                                           // shaping job like the reference's. Balance, pan and
                                           // level stay at their defaults.
                                           for (auto& band : d.xoverBands)
                                               band.drive.value = 0.3f;
                                       });
    }

    //==========================================================================
    void ladderCore (benchmark::State& state)
    {
        // Lives on this stack frame and is captured by reference below, which holds because the
        // timing call returns before the function ends. Its filter state runs on through warm-up,
        // comparison and timed loop.
        LadderFilterCore core;
        core.prepare (nqbench::stereoSpec ((int) state.range (0)));
        core.setMode (LadderFilterCore::lowPass24);
        core.setResonance (0.5f);
        core.setCutoff (1000.0f);
        // Called once during setup. The timed lambda only calls process, so the cost of retuning
        // is not part of the result.
        core.updateCutoff();
        nqbench::timeBesideReference<JuceLadder> (state, benchRate, noise(),
                                                       [&] (juce::dsp::AudioBlock<float>& block)
                                                       { core.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }

    void haasUnit (benchmark::State& state)
    {
        NqHaas haas;
        haas.prepare (nqbench::stereoSpec ((int) state.range (0)));
        // Set once before timing, so the loop measures a steady balance and not the cost of
        // changing it.
        haas.setBalance (0.9f);
        nqbench::timeBesideReference<JuceDelayLine> (state, benchRate, noise(),
                                                          [&] (juce::dsp::AudioBlock<float>& block)
                                                          { haas.process (juce::dsp::ProcessContextReplacing<float> (block)); });
    }
} // namespace

// atBlockSizes supplies the argument that the cases read as state.range (0); a case registered
// without it would have no block size. The name prefixes are what the --benchmark_filter pattern
// matches, so a renamed group drops out of that command.
BENCHMARK (modelSvf)->Name ("FilterModels/Svf")->Apply (nqbench::atBlockSizes);
BENCHMARK (modelThreeBandPass)->Name ("FilterModels/ThreeBandPass")->Apply (nqbench::atBlockSizes);
BENCHMARK (modelDualSvf)->Name ("FilterModels/DualSvf")->Apply (nqbench::atBlockSizes);
BENCHMARK (modelDualLadders)->Name ("FilterModels/DualLadders")->Apply (nqbench::atBlockSizes);
BENCHMARK (modelXover)->Name ("FilterModels/Xover")->Apply (nqbench::atBlockSizes);
BENCHMARK (ladderCore)->Name ("LadderCore/LowPass24")->Apply (nqbench::atBlockSizes);
BENCHMARK (haasUnit)->Name ("Haas/Unit")->Apply (nqbench::atBlockSizes);
