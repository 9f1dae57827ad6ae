// Times the formant and resonator filter models and the FORMANT and DUAL COMB
// effects alone at 48 kHz, each beside a JUCE reference doing the same job:
// band-passes of juce::dsp::StateVariableTPTFilter for the formant filters,
// feedback loops on juce::dsp::DelayLine for the resonators, and the dual
// comb's saturated, filtered loop built from DelayLine, FirstOrderTPTFilter,
// Gain and DryWetMixer.
// "vsJuce" is the unit's time over its reference's, measured in the same run.
//
//   nq_bench --benchmark_filter=Formant\|Resonator\|DualComb

#include "EngineBesideReference.h"
#include "JuceReferencePieces.h"

#include <vector>

namespace
{
    using nqbench::benchRate;

    // count band-passes (JUCE's state-variable filter) on the stereo block, summed.
    struct JuceBandPasses
    {
        JuceBandPasses (int count, int blockSize)
            : filters ((size_t) count)
            , sum (2, blockSize)
            , work (2, blockSize)
        {
            const float frequencies[] = { 730.0f, 1090.0f, 2440.0f };
            for (size_t k = 0; k < filters.size(); ++k)
            {
                filters[k].setType (juce::dsp::StateVariableTPTFilterType::bandpass);
                filters[k].setCutoffFrequency (frequencies[k % 3]);
                filters[k].setResonance (10.0f);
                filters[k].prepare ({ benchRate, (juce::uint32) blockSize, 2 });
            }
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            juce::dsp::AudioBlock<float> total (sum), copy (work);
            total.clear();
            for (auto& f : filters)
            {
                copy.copyFrom (block);
                f.process (juce::dsp::ProcessContextReplacing<float> (copy));
                total.add (copy);
            }
            block.copyFrom (total);
        }

        std::vector<juce::dsp::StateVariableTPTFilter<float>> filters;
        juce::AudioBuffer<float> sum, work;
    };

    // count delay lines of JUCE, each a feedback loop with a gain, summed.
    template <typename Interpolation> struct JuceFeedbackDelays
    {
        JuceFeedbackDelays (int count, int blockSize, float delaySamples)
            : lines ((size_t) count)
            , sum (2, blockSize)
        {
            for (auto& line : lines)
            {
                line.setMaximumDelayInSamples ((int) benchRate);
                line.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
                line.setDelay (delaySamples);
            }
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            sum.clear();
            for (auto& line : lines)
                for (int ch = 0; ch < 2; ++ch)
                {
                    const auto* in = block.getChannelPointer ((size_t) ch);
                    auto* out = sum.getWritePointer (ch);
                    for (int i = 0; i < (int) block.getNumSamples(); ++i)
                    {
                        const auto y = line.popSample (ch);
                        line.pushSample (ch, in[i] + 0.95f * y);
                        out[i] += y;
                    }
                }
            block.copyFrom (sum);
        }

        std::vector<juce::dsp::DelayLine<float, Interpolation>> lines;
        juce::AudioBuffer<float> sum;
    };

    // The dual comb's job in JUCE pieces: per channel a Thiran-interpolated
    // DelayLine whose output is saturated (FastMathApproximations::tanh of the
    // loop gain times it), band-limited by a FirstOrderTPTFilter 120 Hz
    // high-pass and 13 kHz low-pass and sent through a Schroeder all-pass
    // around a second Thiran line, the all-pass output plus the input feeding
    // the first line again; both delays glide per sample while they move,
    // then a ramped Gain and a DryWetMixer. The unit's default settings.
    struct JuceDualComb
    {
        explicit JuceDualComb (int blockSize)
            : loopFilters (nqbench::stereoSpec (blockSize), 120.0f, 13000.0f)
            , delays (2, blockSize)
        {
            const auto spec = nqbench::stereoSpec (blockSize);
            for (auto* line : { &lineA, &lineB })
            {
                line->setMaximumDelayInSamples ((int) (0.5 * benchRate));
                line->prepare (spec);
            }

            gain.prepare (spec);
            gain.setRampDurationSeconds (0.04);
            gain.setGainDecibels (0.0f);
            gain.reset();

            mixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
            mixer.prepare (spec);
            mixer.setWetMixProportion (0.5f);

            for (auto* ramp : { &delayA, &delayB })
                ramp->reset (benchRate, 0.05);
            delayA.setCurrentAndTargetValue (173.1f);
            delayB.setCurrentAndTargetValue (48.3f);
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            const auto n = block.getNumSamples();
            const auto gliding = delayA.isSmoothing() || delayB.isSmoothing();
            auto* timesA = delays.getWritePointer (0);
            auto* timesB = delays.getWritePointer (1);
            if (gliding)
            {
                for (size_t i = 0; i < n; ++i)
                {
                    timesA[i] = delayA.getNextValue();
                    timesB[i] = delayB.getNextValue();
                }
            }
            else
            {
                // Delays at rest are set once a block.
                lineA.setDelay (delayA.getTargetValue());
                lineB.setDelay (delayB.getTargetValue());
            }

            mixer.pushDrySamples (block);
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
            {
                const auto c = (int) ch;
                auto* samples = block.getChannelPointer (ch);
                for (size_t i = 0; i < n; ++i)
                {
                    const auto x = samples[i];
                    if (gliding)
                    {
                        lineA.setDelay (timesA[i]);
                        lineB.setDelay (timesB[i]);
                    }
                    auto y = juce::dsp::FastMathApproximations::tanh (loopGain * lineA.popSample (c));
                    y = loopFilters.processSample (c, y);

                    const auto b = lineB.popSample (c);
                    const auto v = y - tone * b;
                    lineB.pushSample (c, v);
                    const auto w = b + tone * v;
                    lineA.pushSample (c, x + w);
                    samples[i] = 0.3f * (x + w) + w;
                }
            }

            gain.process (juce::dsp::ProcessContextReplacing<float> (block));
            mixer.mixWetSamples (block);
        }

        static constexpr float loopGain = 0.868f; // the feedback knob's 0.5
        static constexpr float tone = 0.5f;

        juce::dsp::DelayLine<float, juce::dsp::DelayLineInterpolationTypes::Thiran> lineA, lineB;
        nqbench::JuceBandLimits loopFilters;
        juce::dsp::Gain<float> gain;
        juce::dsp::DryWetMixer<float> mixer;
        juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> delayA, delayB;
        juce::AudioBuffer<float> delays;
    };

    const auto noise = [] { return nqbench::noise (0.5f, 99); };

    // The formant model: four corners of three bands, against twelve JUCE band-passes.
    void formantModel (benchmark::State& state)
    {
        JuceBandPasses reference (12, (int) state.range (0));
        nqbench::timeFilterModelBesideReference (state, FilterEngineData::formantModel, benchRate, {}, noise(),
                                                      [&] (juce::dsp::AudioBlock<float>& b) { reference.process (b); });
    }

    // The resonator model: five resonators, against five JUCE delay-line loops.
    void resonatorModel (benchmark::State& state)
    {
        JuceFeedbackDelays<juce::dsp::DelayLineInterpolationTypes::Linear> reference (5, (int) state.range (0), 108.09f);
        nqbench::timeFilterModelBesideReference (state, FilterEngineData::resonatorModel, benchRate, {}, noise(),
                                                      [&] (juce::dsp::AudioBlock<float>& b) { reference.process (b); });
    }

    // FORMANT: three bands, against three JUCE band-passes.
    void formantEffect (benchmark::State& state)
    {
        JuceBandPasses reference (3, (int) state.range (0));
        nqbench::timeEngineBesideReference (
            state, 18, benchRate, [] (FxDataHandler&) {}, noise(),
            [&] (juce::dsp::AudioBlock<float>& b) { reference.process (b); });
    }

    // DUAL COMB: two all-pass-interpolated lines per channel in one saturated,
    // filtered loop, against the same loop of JUCE pieces.
    void dualCombEffect (benchmark::State& state)
    {
        JuceDualComb reference ((int) state.range (0));
        nqbench::timeEngineBesideReference (
            state, 13, benchRate, [] (FxDataHandler&) {}, noise(),
            [&] (juce::dsp::AudioBlock<float>& b) { reference.process (b); });
    }
} // namespace

BENCHMARK (formantModel)->Name ("FilterModels/Formant")->Apply (nqbench::atBlockSizes);
BENCHMARK (resonatorModel)->Name ("FilterModels/Resonator")->Apply (nqbench::atBlockSizes);
BENCHMARK (formantEffect)->Name ("Effect/Formant")->Apply (nqbench::atBlockSizes);
BENCHMARK (dualCombEffect)->Name ("ModFx/DualComb")->Apply (nqbench::atBlockSizes);
