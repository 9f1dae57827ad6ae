// Times the modulation rack alone with pads, 2-D LFOs, macros and math units,
// next to a plain fill of the same modulation buffer (the hold step's floor).
//
//   nq_bench --benchmark_filter=ModRack

#include "ModRackBenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace
{
    void setUpPadsLfosMacrosMath (nqbench::ModRackUnderTest& rack)
    {
        auto& mod = *rack.mod;

        // Every unit reads a source, so the knob reading is timed too.
        for (auto& pad : mod.xyUnits)
        {
            pad.x.rowA = 1 + ModSourceId::twodLfoFirst;
            pad.x.amountA = 0.5f;
            pad.x.updateEnabled();
        }
        for (auto& math : mod.mathUnits)
        {
            math.sourceA = 1 + ModSourceId::xyFirst;
            math.sourceB = 1 + ModSourceId::twodLfoFirst + 1;
            math.operationB = 2;
            math.smooth.value = 0.3f;
        }
        mod.macros[0].count = 3;
        mod.macros[4].count = 3;

        rack.start ("MOD:330 340 350 360 170 180 190 200 410 420 530 540 550 560");
    }

    void modRackPadsLfosMacrosMath (benchmark::State& state) { nqbench::timeModRack (state, setUpPadsLfosMacrosMath); }
} // namespace

BENCHMARK (nqbench::timeReferenceFill)->Name ("ModRack/ReferenceFill")->Apply (nqbench::atBlockSizes);
BENCHMARK (modRackPadsLfosMacrosMath)->Name ("ModRack/PadsLfosMacrosMath")->Apply (nqbench::atBlockSizes);
