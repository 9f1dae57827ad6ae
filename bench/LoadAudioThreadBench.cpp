// The audio thread's cost of a state load with full racks (every effect type,
// ten modulators) at 32-sample blocks: a load fades the output out, clears
// every engine's signal state and fades back in, and the block that costs
// most over the whole load is what can overrun a host's buffer. Each
// iteration loads the state as a host does (not timed) and times every
// block of the fade one by one; the iteration's time is its worst block.
//
// "normal_us" is the median block of the same instance playing without a
// load, in this run; "x_normal" the worst block over it, "x_budget" the
// worst block over the block's real-time budget (32 samples at 48 kHz).
// "OneBlockClear" times the same normal block plus clearing every engine at
// once, the cost a load had when it cleared everything in one block.

#include "BenchSupport.h"

#include "engine/MainEngine.h"
#include "processor/NQVantorAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <limits>
#include <memory>
#include <vector>

namespace
{
    constexpr double rate = nqbench::benchRate;
    constexpr int blockSize = 32;
    constexpr int blocksPerLoad = 600; // fade out, the clearing and the fade in, with room to spare

    juce::MemoryBlock fullRacksChunk()
    {
        juce::String order ("FX:");
        for (int type = 0; type < FxDataHandler::numUnitTypes; ++type)
            order << (type == 0 ? "" : " ") << (type + 1) * 10;

        auto source = std::make_unique<NQVantorAudioProcessor>();
        source->fxMainTree.setProperty (source->fxData.orderPropertyId, order, nullptr);
        source->modMainTree.setProperty ("M_Z0_b0", "MOD:10 90 130 170 250 290 330 410 490 530", nullptr);
        juce::MemoryBlock chunk;
        source->getStateInformation (chunk);
        return chunk;
    }

    struct FullRacks
    {
        FullRacks()
        {
            processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
            processor->setRateAndBufferSizeDetails (rate, blockSize);
            processor->prepareToPlay (rate, blockSize);
            processor->getMainEngine().setOutputClip (std::numeric_limits<float>::infinity());

            position.setIsPlaying (true);
            position.setBpm (120.0);
            position.setPpqPosition (0.0);

            // The racks are built and the first load's fade is over.
            for (int i = 0; i < 4 * blocksPerLoad; ++i)
            {
                block();
                if (i % 64 == 0)
                    juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
            }
        }

        // One block of noise; returns its thread CPU time in seconds.
        double block (bool clearAll = false)
        {
            for (int ch = 0; ch < 2; ++ch)
                juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), input.getReadPointer (ch), blockSize);

            juce::dsp::AudioBlock<float> audio (buffer);
            auto& engine = processor->getMainEngine();
            const auto start = nqbench::threadCpuSeconds();
            if (clearAll)
                engine.clearSignalState();
            engine.process (juce::dsp::ProcessContextReplacing<float> (audio), position);
            const auto elapsed = nqbench::threadCpuSeconds() - start;

            position.setPpqPosition (*position.getPpqPosition() + blockSize / rate * 2.0);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            return elapsed;
        }

        double medianNormalBlock()
        {
            std::vector<double> times;
            for (int i = 0; i < blocksPerLoad; ++i)
                times.push_back (block());
            std::nth_element (times.begin(), times.begin() + (long) times.size() / 2, times.end());
            return times[times.size() / 2];
        }

        int worstAt = -1;                // the block of the load that cost most (last iteration)
        bool worstWhileClearing = false; // whether it was one of the clearing blocks

        juce::MemoryBlock chunk = fullRacksChunk();
        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        juce::AudioPlayHead::PositionInfo position;
        juce::AudioBuffer<float> input = nqbench::makeInput (blockSize, nqbench::noise (0.5f, 99), 2);
        juce::AudioBuffer<float> buffer { 2, blockSize };
    };

    void report (benchmark::State& state, double worst, double normal)
    {
        state.counters["normal_us"] = 1.0e6 * normal;
        state.counters["worst_us"] = 1.0e6 * worst;
        if (normal > 0.0)
            state.counters["x_normal"] = worst / normal;
        state.counters["x_budget"] = worst / (blockSize / rate);
    }

    // Times `costOfOne` (seconds of one iteration's timed work) as the
    // iteration's time, and reports the worst beside the normal block.
    template <typename CostOfOne>
    void timeWorst (benchmark::State& state, CostOfOne&& costOfOne)
    {
        juce::ScopedNoDenormals noDenormals;
        FullRacks racks;
        const auto normal = racks.medianNormalBlock();
        double worstOfAll = 0.0;

        for (auto _ : state)
        {
            const auto cost = costOfOne (racks);
            state.SetIterationTime (cost);
            worstOfAll = std::max (worstOfAll, cost);
        }

        report (state, worstOfAll, normal);
        if (racks.worstAt >= 0)
        {
            state.counters["worst_at"] = racks.worstAt;
            state.counters["worst_clearing"] = racks.worstWhileClearing ? 1.0 : 0.0;
        }
    }

    void fullRacksLoadWorstBlock (benchmark::State& state)
    {
        timeWorst (state,
                   [] (FullRacks& racks)
                   {
                       racks.processor->setStateInformation (racks.chunk.getData(), (int) racks.chunk.getSize());

                       double worst = 0.0;
                       for (int i = 0; i < blocksPerLoad; ++i)
                       {
                           const auto clearing = racks.processor->getMainEngine().isClearingSignalState();
                           const auto cost = racks.block();
                           if (cost > worst)
                           {
                               worst = cost;
                               racks.worstAt = i;
                               racks.worstWhileClearing = clearing;
                           }
                       }
                       return worst;
                   });
    }

    void fullRacksOneBlockClear (benchmark::State& state)
    {
        timeWorst (state, [] (FullRacks& racks) { return racks.block (true); });
    }
} // namespace

BENCHMARK (fullRacksLoadWorstBlock)->Name ("StateLoad/FullRacks32/WorstBlock")->UseManualTime()->Iterations (20)->Unit (benchmark::kMicrosecond);
BENCHMARK (fullRacksOneBlockClear)->Name ("StateLoad/FullRacks32/OneBlockClear")->UseManualTime()->Iterations (200)->Unit (benchmark::kMicrosecond);
