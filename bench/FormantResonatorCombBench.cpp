// Times the formant and resonator filter models and the FORMANT and DUAL COMB
// effects alone at 48 kHz, each beside a JUCE reference doing the same job:
// band-passes of juce::dsp::StateVariableTPTFilter for the formant filters,
// feedback loops on juce::dsp::DelayLine for the resonators and the combs.
// "vsJuce" is the unit's time over its reference's, measured in the same run.
//
//   nq_bench --benchmark_filter=Formant\|Resonator\|DualComb

#include "EngineBesideReference.h"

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

    // DUAL COMB: two interpolated lines per channel, against two JUCE all-pass-interpolated loops.
    void dualCombEffect (benchmark::State& state)
    {
        JuceFeedbackDelays<juce::dsp::DelayLineInterpolationTypes::Thiran> reference (2, (int) state.range (0), 173.1f);
        nqbench::timeEngineBesideReference (
            state, 13, benchRate, [] (FxDataHandler&) {}, noise(),
            [&] (juce::dsp::AudioBlock<float>& b) { reference.process (b); });
    }
} // namespace

BENCHMARK (formantModel)->Name ("FilterModels/Formant")->Apply (nqbench::atBlockSizes);
BENCHMARK (resonatorModel)->Name ("FilterModels/Resonator")->Apply (nqbench::atBlockSizes);
BENCHMARK (formantEffect)->Name ("Effect/Formant")->Apply (nqbench::atBlockSizes);
BENCHMARK (dualCombEffect)->Name ("ModFx/DualComb")->Apply (nqbench::atBlockSizes);
