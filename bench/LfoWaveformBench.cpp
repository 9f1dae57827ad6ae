// Times the phase generator plus the in-place shaping of one LFO block next
// to a plain reference: std::sin over a block of the same size.

#include "engine/dsp/FxLfo.h"
#include "engine/dsp/LfoWaveform.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace
{
    // The reference writes a 0 to 1 sine from a running phase, while lfoBlockRender has FxLfo fill
    // a block and renderLfoWaveform reshape it in place.
    void lfoReferenceSine (benchmark::State& state)
    {
        const auto n = static_cast<size_t> (state.range (0));
        std::vector<float> data (n);
        float phase = 0.0f;

        for (auto _ : state)
        {
            for (size_t i = 0; i < n; ++i)
            {
                // 1.0e-4 cycles per sample is 4.8 Hz at 48 kHz, the rate lfoBlockRender sets.
                phase += 1.0e-4f;
                data[i] = 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * phase);
            }
            benchmark::DoNotOptimize (data.data());
        }
    }

    void lfoBlockRender (benchmark::State& state)
    {
        const auto n = static_cast<size_t> (state.range (0));
        const auto shape = static_cast<int> (state.range (1));
        std::vector<float> data (n);
        float* channels[] = { data.data() };
        // The block refers to data's memory without copying, so data must outlive it.
        juce::dsp::AudioBlock<float> block (channels, 1, n);

        FxLfo lfo;
        lfo.prepare ({ 48000.0, static_cast<juce::uint32> (n), 1 });
        lfo.setRate (4.8f);

        for (auto _ : state)
        {
            // process refills the block first; otherwise the shaping would work on its own last
            // output.
            lfo.process (block, static_cast<int> (n));
            renderLfoWaveform (block, shape, false);
            benchmark::DoNotOptimize (data.data());
        }
    }
} // namespace

BENCHMARK (lfoReferenceSine)->Name ("Lfo/ReferenceSine")->Arg (512)->Arg (64)->Arg (32)->ArgName ("block");
// Three block sizes times five shapes give 15 cases; range (0) is the block, range (1) the shape.
BENCHMARK (lfoBlockRender)
    ->Name ("Lfo/PhaseAndShape")
    ->ArgsProduct ({ { 512, 64, 32 }, { 0, 1, 3, 4, 7 } })
    ->ArgNames ({ "block", "shape" });
