// Times the modulation rack with four step sequencers, four shapers and four
// gate sequencers (connected steps, shuffle, jitter, a 40-point shape,
// probability), next to a plain fill of the same modulation buffer.
//
//   nq_bench --benchmark_filter=SeqRack

#include "ModRackBenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
    void setUpSequencersShapers (nqbench::ModRackUnderTest& rack)
    {
        auto& mod = *rack.mod;

        // Fast free rates so that steps change in most blocks.
        for (auto& seq : mod.stepSeqUnits)
        {
            seq.tempoSync = false;
            seq.freeRate.value = 0.9f;
            seq.connections[2] = seq.connections[3] = true;
            seq.stepShapes.fill (5);
            seq.shuffle.value = 0.4f;
            seq.jitter.value = 0.5f;
            seq.smooth.value = 0.3f;
            seq.gate.value = 0.6f;
        }
        for (auto& gates : mod.gateSeqUnits)
        {
            gates.tempoSync = false;
            gates.freeRate.value = 0.9f;
            gates.probability.value = 0.5f;
            gates.direction = 7;
            gates.shuffle.rowA = 1 + ModSourceId::shaperFirst;
            gates.shuffle.amountA = 0.5f;
            gates.shuffle.updateEnabled();
        }

        std::vector<ShaperPoint> points;
        for (int p = 0; p < 40; ++p)
            points.push_back ({ (p % 5) * 0.4f - 0.8f, (float) ((p * 7) % 10) / 10.0f, (float) p / 40.0f });
        for (auto& shaper : mod.shaperUnits)
        {
            shaper.setPoints (points);
            shaper.freeRate.value = 0.9f;
            shaper.smooth.value = 0.2f;
        }

        rack.start ("MOD:250 260 270 280 290 300 310 320 490 500 510 520");
    }

    void seqRackSequencersShapers (benchmark::State& state) { nqbench::timeModRack (state, setUpSequencersShapers); }
} // namespace

BENCHMARK (nqbench::timeReferenceFill)->Name ("SeqRack/ReferenceFill")->Apply (nqbench::atBlockSizes);
BENCHMARK (seqRackSequencersShapers)->Name ("SeqRack/StepShaperGate")->Apply (nqbench::atBlockSizes);
