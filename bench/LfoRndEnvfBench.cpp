// Times the LFO, random and envelope-follower units of the modulation rack,
// one kind at a time (every unit of the kind), on a noise input.
//
//   nq_bench --benchmark_filter=ModSources

#include "ModRackBenchSupport.h"

namespace
{
    // Puts the same noise input and the same costly settings on the rack for each case, then
    // starts it with the case's module list, so the three source cases differ only in that list.
    // timeModRack receives this setup as a callback and does the timing.
    void timeSources (benchmark::State& state, const char* moduleList)
    {
        nqbench::timeModRack (state,
                              [moduleList] (nqbench::ModRackUnderTest& rack)
                              {
                                  rack.feed (nqbench::noise (0.5f, 9));

                                  // Smoothing, saturation, glide and a delay: the costlier paths.
                                  auto& mod = *rack.mod;
                                  // Units are taken by reference in these loops, so the settings
                                  // reach the rack's own units and not copies.
                                  for (auto& lfo : mod.lfoUnits)
                                  {
                                      lfo.saturate = true;
                                      lfo.smooth.value = 0.3f;
                                      lfo.freeRate.value = 0.9f;
                                  }
                                  for (auto& rnd : mod.rndUnits)
                                  {
                                      rnd.glide = true;
                                      rnd.freeRate.value = 1.0f;
                                  }
                                  for (auto& envf : mod.envfUnits)
                                      envf.delay.value = 0.2f;

                                  // Starting comes last, once the input and all unit settings are
                                  // in place.
                                  rack.start (moduleList);
                              });
    }

    // Module numbers step by ten and run on from kind to kind: 10 to 80 for eight LFOs, 90 to 120
    // for four randoms, 130 to 160 for four followers.
    void modSourcesLfos (benchmark::State& state) { timeSources (state, "MOD:10 20 30 40 50 60 70 80"); }
    void modSourcesRandoms (benchmark::State& state) { timeSources (state, "MOD:90 100 110 120"); }
    void modSourcesFollowers (benchmark::State& state) { timeSources (state, "MOD:130 140 150 160"); }
} // namespace

// Registered first, so the reference runs before this file's source cases.
BENCHMARK (nqbench::timeReferenceFill)->Name ("ModSources/ReferenceFill")->Apply (nqbench::atBlockSizes);
BENCHMARK (modSourcesLfos)->Name ("ModSources/EightLfos")->Apply (nqbench::atBlockSizes);
BENCHMARK (modSourcesRandoms)->Name ("ModSources/FourRandoms")->Apply (nqbench::atBlockSizes);
BENCHMARK (modSourcesFollowers)->Name ("ModSources/FourFollowers")->Apply (nqbench::atBlockSizes);
