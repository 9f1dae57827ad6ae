// Times the biquad, three-band EQ, tilt EQ, utility, bass mono and limiter
// engines alone at 48 kHz, each beside JUCE building blocks doing the same
// job in the same run: juce::dsp::IIR::Filter sections (one for the biquad,
// five and four in series for the EQs), a LinkwitzRileyFilter pair with a
// Gain on the low band summed to mono for the bass mono, a mid/side width
// followed by juce::dsp::Panner and Gain for the utility, and
// juce::dsp::Limiter for the limiter. "vsJuce" is the engine's time over its
// reference's.
//
//   nq_bench --benchmark_filter=FilterFx

#include "EngineBesideReference.h"

namespace
{
    using nqbench::benchRate;

    // Settings that make every stage work.
    void setUpFilterFx (FxDataHandler& fx)
    {
        fx.biquadParams.filterShape = 5;
        fx.biquadParams.gain.value = 0.8f;
        fx.threeBandEqParams.lowGain.value = 0.7f;
        fx.threeBandEqParams.midGain.value = 0.3f;
        fx.threeBandEqParams.highGain.value = 0.6f;
        fx.threeBandEqParams.highPass = 0.3f;
        fx.threeBandEqParams.lowPass = 0.7f;
        fx.tiltEqParams.tilt.value = 0.2f;
        fx.tiltEqParams.highPass = 0.3f;
        fx.tiltEqParams.lowPass = 0.7f;
        fx.utilParams.width.value = 0.8f;
        fx.utilParams.pan.value = 0.3f;
        fx.limiterParams.inGain.value = 0.8f;
    }

    using JuceBiquad =
        juce::dsp::ProcessorDuplicator<juce::dsp::IIR::Filter<float>, juce::dsp::IIR::Coefficients<float>>;

    // N peak sections in series, a third of a decade apart from 100 Hz (one at 632 Hz).
    template <int N> struct JuceBiquadSeries
    {
        explicit JuceBiquadSeries (int blockSize)
        {
            auto hz = N == 1 ? 632.0f : 100.0f;
            for (auto& s : stages)
            {
                s.state = new juce::dsp::IIR::Coefficients<float>();
                *s.state = juce::dsp::IIR::ArrayCoefficients<float>::makePeakFilter (benchRate, hz, 0.9f, 2.0f);
                s.prepare (nqbench::stereoSpec (blockSize));
                hz *= 3.0f;
            }
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            for (auto& s : stages)
                s.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        std::array<JuceBiquad, (size_t) N> stages;
    };

    // The bass mono's job: both bands, the low one through a gain and summed
    // to mono, added to the high one.
    struct JuceCrossover
    {
        explicit JuceCrossover (int blockSize) : work (2, blockSize)
        {
            low.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
            high.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
            low.setCutoffFrequency (158.0f);
            high.setCutoffFrequency (158.0f);
            low.prepare (nqbench::stereoSpec (blockSize));
            high.prepare (nqbench::stereoSpec (blockSize));
            bassGain.setGainDecibels (0.0f);
            bassGain.prepare (nqbench::stereoSpec (blockSize));
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            juce::dsp::AudioBlock<float> copy (work);
            copy = copy.getSubBlock (0, block.getNumSamples());
            copy.copyFrom (block);
            low.process (juce::dsp::ProcessContextReplacing<float> (copy));
            bassGain.process (juce::dsp::ProcessContextReplacing<float> (copy));
            auto* left = copy.getChannelPointer (0);
            auto* right = copy.getChannelPointer (1);
            for (size_t i = 0; i < copy.getNumSamples(); ++i)
                left[i] = right[i] = (left[i] + right[i]) * 0.707f;
            high.process (juce::dsp::ProcessContextReplacing<float> (block));
            block.add (copy);
        }

        juce::dsp::LinkwitzRileyFilter<float> low, high;
        juce::dsp::Gain<float> bassGain;
        juce::AudioBuffer<float> work;
    };

    // The utility's job: a mid/side width (a plain loop at the width of
    // setUpFilterFx, 1.6; JUCE has no width stage), then balance pan and gain.
    struct JuceWidthPanGain
    {
        explicit JuceWidthPanGain (int blockSize)
        {
            panner.setRule (juce::dsp::PannerRule::balanced);
            panner.setPan (-0.4f);
            panner.prepare (nqbench::stereoSpec (blockSize));
            gain.setGainDecibels (-3.0f);
            gain.prepare (nqbench::stereoSpec (blockSize));
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            constexpr float width = 1.6f, mid = 1.0f / (1.0f + width), side = mid * width;
            auto* left = block.getChannelPointer (0);
            auto* right = block.getChannelPointer (1);
            for (size_t i = 0; i < block.getNumSamples(); ++i)
            {
                const auto m = (left[i] + right[i]) * mid;
                const auto s = (right[i] - left[i]) * side;
                left[i] = m - s;
                right[i] = m + s;
            }
            panner.process (juce::dsp::ProcessContextReplacing<float> (block));
            gain.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::Panner<float> panner;
        juce::dsp::Gain<float> gain;
    };

    struct JuceLimiter
    {
        explicit JuceLimiter (int blockSize)
        {
            limiter.setThreshold (-1.0f);
            limiter.setRelease (500.0f);
            limiter.prepare (nqbench::stereoSpec (blockSize));
        }

        void process (juce::dsp::AudioBlock<float>& block)
        {
            limiter.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::dsp::Limiter<float> limiter;
    };

    template <typename Reference> void filterFxEngine (benchmark::State& state, int type)
    {
        nqbench::timeEngineBesideReference<Reference> (state, type, benchRate, setUpFilterFx,
                                                       nqbench::toneAndNoise (0.8f, 0.03, 0.15f, 19, true));
    }
} // namespace

// The capture macro pastes the function name into an identifier, so each
// template instance gets a plain function of its own.
static void biquad (benchmark::State& state) { filterFxEngine<JuceBiquadSeries<1>> (state, 15); }
static void threeBand (benchmark::State& state) { filterFxEngine<JuceBiquadSeries<5>> (state, 17); }
static void tilt (benchmark::State& state) { filterFxEngine<JuceBiquadSeries<4>> (state, 19); }
static void limiter (benchmark::State& state) { filterFxEngine<JuceLimiter> (state, 30); }
static void utility (benchmark::State& state) { filterFxEngine<JuceWidthPanGain> (state, 34); }
static void bassMono (benchmark::State& state) { filterFxEngine<JuceCrossover> (state, 36); }

BENCHMARK (biquad)->Name ("FilterFx/Biquad")->Apply (nqbench::atBlockSizes);
BENCHMARK (threeBand)->Name ("FilterFx/ThreeBandEq")->Apply (nqbench::atBlockSizes);
BENCHMARK (tilt)->Name ("FilterFx/TiltEq")->Apply (nqbench::atBlockSizes);
BENCHMARK (bassMono)->Name ("FilterFx/BassMono")->Apply (nqbench::atBlockSizes);
BENCHMARK (utility)->Name ("FilterFx/Utility")->Apply (nqbench::atBlockSizes);
BENCHMARK (limiter)->Name ("FilterFx/Limiter")->Apply (nqbench::atBlockSizes);
