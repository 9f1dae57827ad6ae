// Shared set-up of the modulation-rack benchmarks: a rack with its data
// handlers and buffer, and the plain reference fill.
#pragma once

#include "BenchSupport.h"

#include "engine/ModulationBuffer.h"
#include "engine/NqVantor_ModEngineHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace nqbench
{
    // A modulation rack of its own; set the records up through `mod`, then
    // call start with the module list.
    struct ModRackUnderTest
    {
        explicit ModRackUnderTest (int blockSize)
            : blockSize (blockSize)
        {
            buffer.allocate (blockSize);
            audio.setSize (2, blockSize);
            audio.clear();
        }

        // The audio the rack's followers read (silence otherwise).
        void feed (const InputSample& input) { audio.makeCopyOf (makeInput (blockSize, input)); }

        void start (const juce::String& moduleList)
        {
            mod->moduleListCache = moduleList;
            mod->parseModuleList();
            handler.setModulationBlock (buffer.getBlock());
            handler.prepare ({ benchRate, (juce::uint32) blockSize, 2 });
        }

        void process()
        {
            juce::dsp::AudioBlock<float> block (audio);
            handler.process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        const int blockSize;
        juce::UndoManager undoManager;
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (&undoManager);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (&undoManager);
        ModulationBuffer buffer;
        juce::AudioBuffer<float> audio;
        NqVantor_ModEngineHandler handler { *mod, *gate };
    };

    // Times a rack that `setUp` configures and starts.
    template <typename SetUp>
    void timeModRack (benchmark::State& state, SetUp&& setUp)
    {
        const auto blockSize = (int) state.range (0);
        ModRackUnderTest rack (blockSize);
        setUp (rack);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            rack.process();
            benchmark::ClobberMemory();
        }

        reportRealTimeFactor (state, blockSize);
    }

    // The reference: filling every channel of the same buffer.
    inline void timeReferenceFill (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        ModulationBuffer buffer;
        buffer.allocate (blockSize);
        auto block = buffer.getBlock();

        for (auto _ : state)
        {
            for (size_t ch = 0; ch < block.getNumChannels(); ++ch)
                juce::FloatVectorOperations::fill (block.getChannelPointer (ch), 0.25f, blockSize);
            benchmark::ClobberMemory();
        }

        reportRealTimeFactor (state, blockSize);
    }
}
