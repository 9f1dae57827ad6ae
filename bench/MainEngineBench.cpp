// Times one instance's per-block engine at 48 kHz, idle (the filter section
// off, no unit in either rack), with the default state,
// with a chosen rack order, with a realistic heavy rack, with every unit at
// once and with each unit alone in the rack (the filter section once per
// model; "Unit/TypeNN" for every effect type the factory builds), next to a
// plain buffer copy with gain of the same size. Absolute times depend on the machine; the ratio to the reference and
// the real-time factor ("rtf": processing time / audio time, lower is better)
// are what to compare between runs.
//
// Every case also reports "cpu_ms_per_s" (thread CPU time per second of
// audio, in ms), "x_ref" (that cost over the reference's at the same block
// size in this run) and, for blocks smaller than 512, "x_512" (over the same
// case's cost at 512) and that cost split into "ns_per_block" and
// "ns_per_sample", fitted to the two sizes. Block sizes run from 512 down, so
// those exist.
//
//   nq_bench [--rack="FX:10 20 80 160 320"] [Google Benchmark options]

#include "BenchSupport.h"

#include "engine/FxEngineFactory.h"
#include "engine/MainEngine.h"
#include "processor/NQVantorAudioProcessor.h"

#include <juce_events/juce_events.h>

#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace
{
    constexpr double sampleRate = nqbench::benchRate;
    constexpr int numChannels = 2;

    // Filter section, simple delay, chorus, ladder and reverb.
    std::string rackOrder = "FX:10 20 80 160 320";

    // The input: the same noise every run, so engines see a steady signal.
    juce::AudioBuffer<float> makeNoise (int numSamples)
    {
        return nqbench::makeInput (numSamples, nqbench::noise (0.5f, 1234), numChannels);
    }

    // ms of CPU per second of audio, per case name and block size, of this run.
    std::map<std::string, std::map<int, double>> costs;
    const std::string referenceName = "Reference/CopyWithGain";

    void reportCost (benchmark::State& state, int blockSize, double cpuSeconds, const std::string& name)
    {
        nqbench::reportRealTimeFactor (state, blockSize, sampleRate);
        const auto audioSeconds = (double) state.iterations() * blockSize / sampleRate;

        if (audioSeconds <= 0.0)
            return;

        const auto msPerSecond = 1000.0 * cpuSeconds / audioSeconds;
        costs[name][blockSize] = msPerSecond;
        state.counters["cpu_ms_per_s"] = msPerSecond;

        if (const auto ref = costs[referenceName].find (blockSize); ref != costs[referenceName].end() && ref->second > 0.0)
            state.counters["x_ref"] = msPerSecond / ref->second;

        if (const auto big = costs[name].find (512); blockSize < 512 && big != costs[name].end() && big->second > 0.0)
        {
            state.counters["x_512"] = msPerSecond / big->second;

            // The cost split into a part per block and a part per sample,
            // fitted to this block size and 512: ms per s = blocks per s x
            // per block + samples per s x per sample.
            const auto blocksPerSecond = sampleRate / blockSize, bigBlocksPerSecond = sampleRate / 512.0;
            const auto perBlockMs = (msPerSecond - big->second) / (blocksPerSecond - bigBlocksPerSecond);
            state.counters["ns_per_block"] = 1.0e6 * perBlockMs;
            state.counters["ns_per_sample"] = 1.0e6 * (big->second - bigBlocksPerSecond * perBlockMs) / sampleRate;
        }
    }

    // A processor whose state trees and data handlers drive its engine exactly
    // as in a host; the benchmark calls the engine directly, so neither the
    // processor's start-up gate nor its output clip is timed.
    using Setup = std::function<void (NQVantorAudioProcessor&)>;

    struct EngineUnderTest
    {
        EngineUnderTest (int blockSize, const juce::String& order, const Setup& setup = {})
        {
            // Set before preparing, so that preparation builds the rack.
            if (order.isNotEmpty())
                processor->fxMainTree.setProperty (processor->fxData.orderPropertyId, order, nullptr);

            if (setup)
                setup (*processor);

            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);

            // The processor has its engine clip the output; the engine alone is timed without it.
            processor->getMainEngine().setOutputClip (std::numeric_limits<float>::infinity());

            position.setIsPlaying (true);
            position.setBpm (120.0);
            position.setPpqPosition (0.0);

            // The first blocks build the racks; they are not part of the timing.
            juce::AudioBuffer<float> warmUp (numChannels, blockSize);
            for (int i = 0; i < 8; ++i)
            {
                warmUp.clear();
                processBlock (warmUp);
            }
        }

        void processBlock (juce::AudioBuffer<float>& buffer)
        {
            juce::dsp::AudioBlock<float> block (buffer);
            processor->getMainEngine().process (juce::dsp::ProcessContextReplacing<float> (block), position);

            const auto beats = buffer.getNumSamples() / sampleRate * 2.0;
            position.setPpqPosition (*position.getPpqPosition() + beats);
        }

        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        juce::AudioPlayHead::PositionInfo position;
    };

    void timeEngine (benchmark::State& state, const juce::String& order, const std::string& name,
                     const Setup& setup = {})
    {
        const auto blockSize = (int) state.range (0);
        EngineUnderTest engine (blockSize, order, setup);
        const auto input = makeNoise (blockSize);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);

        juce::ScopedNoDenormals noDenormals;

        // Each block starts from the same input; the copy costs about what the
        // reference does, which keeps the two comparable.
        const auto cpuStart = nqbench::threadCpuSeconds();
        for (auto _ : state)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), input.getReadPointer (ch), blockSize);

            engine.processBlock (buffer);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportCost (state, blockSize, nqbench::threadCpuSeconds() - cpuStart, name);
    }

    void mainEngineDefaultState (benchmark::State& state)
    {
        timeEngine (state, {}, "MainEngine/DefaultState");
    }

    void setParameter (NQVantorAudioProcessor& p, const char* id, float plainValue)
    {
        p.setParameterValue (p.parameterTable.paramIds.indexOf (id), plainValue);
    }

    // What an instance costs before any unit works: the filter section
    // switched off, no effect unit and no modulator.
    void mainEngineIdle (benchmark::State& state)
    {
        timeEngine (state, {}, "MainEngine/Idle", [] (NQVantorAudioProcessor& p) { setParameter (p, "A0_a0", 0.0f); });
    }

    void mainEngineRack (benchmark::State& state)
    {
        state.SetLabel (rackOrder);
        timeEngine (state, juce::String (rackOrder), "MainEngine/Rack");
    }

    // The filter section's SVF model (resonant, driven, oversampled) and the chorus.
    void mainEngineSvfChorus (benchmark::State& state)
    {
        state.SetLabel ("FX:10 80, SVF");
        timeEngine (state, "FX:10 80", "MainEngine/SvfChorus");
    }

    // A busy but realistic song rack: the Dual filter model, ten effect units
    // (delays, modulation, EQ, drive, dynamics) and eight modulators, one of
    // them on the first filter's cutoff.
    const juce::String heavyRackOrder = "FX:10 20 50 80 110 130 160 180 230 280 310";

    void heavyRackSetup (NQVantorAudioProcessor& p)
    {
        setParameter (p, "A0_e0", 2.0f); // Dual
        p.modMainTree.setProperty ("M_Z0_b0", "MOD:10 20 30 40 90 130 250 290", nullptr);
        p.filterMainTree.setProperty ("A3_d1", 1, nullptr);
        p.filterMainTree.setProperty ("A3_d2", 0.5, nullptr);
    }

    void mainEngineHeavyRack (benchmark::State& state)
    {
        state.SetLabel ((heavyRackOrder + ", Dual, 8 modulators").toStdString());
        timeEngine (state, heavyRackOrder, "MainEngine/HeavyRack", heavyRackSetup);
    }

    juce::String allUnitsOrder()
    {
        juce::String order = "FX:10";
        for (int type = 1; type < FxDataHandler::numUnitTypes; ++type)
            order << " " << (type + 1) * 10;
        return order;
    }

    void mainEngineAllUnits (benchmark::State& state)
    {
        state.SetLabel ("every effect type the factory builds");
        timeEngine (state, allUnitsOrder(), "MainEngine/AllUnits");
    }

    // Each unit alone in the rack: the filter section once per model, then
    // every effect type the factory builds (checked at start-up, so new
    // engines are timed without an edit here).
    void registerUnitCases()
    {
        const char* const models[] = { "Svf", "BandPass", "Dual", "Xover", "Formant", "Resonator" };

        for (int model = 0; model < 6; ++model)
        {
            const auto name = std::string ("Unit/Filter") + models[model];
            benchmark::RegisterBenchmark (name.c_str(),
                                          [name, model] (benchmark::State& state)
                                          {
                                              timeEngine (state, "FX:10", name,
                                                          [model] (NQVantorAudioProcessor& p)
                                                          { setParameter (p, "A0_e0", (float) model); });
                                          })
                ->Apply (nqbench::atBlockSizes);
        }

        auto probe = std::make_unique<NQVantorAudioProcessor>();
        for (int type = 1; type < FxDataHandler::numUnitTypes; ++type)
        {
            if (FxEngineFactory::create (type, { probe->filterData, probe->fxData, probe->modData, probe->seqData,
                                                 &probe->getScopeFifo() }) == nullptr)
                continue;

            const auto name = std::string (type < 10 ? "Unit/Type0" : "Unit/Type") + std::to_string (type);
            const auto order = "FX:" + juce::String ((type + 1) * 10);
            benchmark::RegisterBenchmark (name.c_str(), [name, order] (benchmark::State& state)
                                          { timeEngine (state, order, name); })
                ->Apply (nqbench::atBlockSizes);
        }
    }

    //==========================================================================
    // The whole processor as a host drives it: processBlock (its start-up
    // gate, bus handling and output clip included) and, per block, the host's
    // parameter values as JUCE's plug-in wrappers hand them over on the audio
    // thread. A VST3 host sends a parameter's value only when it moved, and
    // the VST3 wrapper passes on only values that differ from the parameter's;
    // the VST2 wrapper passes on every value the host sets.
    enum class HostStyle
    {
        none,
        vst3,
        vst2
    };

    struct ProcessorUnderTest
    {
        explicit ProcessorUnderTest (int blockSize, const Setup& setup)
        {
            if (setup)
                setup (*processor);

            processor->setRateAndBufferSizeDetails (sampleRate, blockSize);
            processor->prepareToPlay (sampleRate, blockSize);

            // The processor opens its gate from its message-thread timers once
            // it has seen a block; until then it passes the input through.
            juce::AudioBuffer<float> warmUp (channels(), blockSize);
            for (int i = 0; i < 400 && ! processor->isReadyToProcess(); ++i)
            {
                warmUp.clear();
                processor->processBlock (warmUp, midi);
                juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
            }

            for (int i = 0; i < 8; ++i)
            {
                warmUp.clear();
                processor->processBlock (warmUp, midi);
            }
        }

        int channels() const
        {
            return std::max (processor->getTotalNumInputChannels(), processor->getTotalNumOutputChannels());
        }

        std::unique_ptr<NQVantorAudioProcessor> processor = std::make_unique<NQVantorAudioProcessor>();
        juce::MidiBuffer midi;
    };

    // Automated each block: four knobs that move (two of the SVF's, the filter
    // pan and a macro knob) and four whose lanes are flat.
    const char* const movingIds[] = { "A1_a0", "A1_b0", "A0_c0", "M_H0_e0" };
    const char* const flatIds[] = { "A0_d0", "A0_f0", "A0_i0", "A1_c0" };

    void timeProcessor (benchmark::State& state, const std::string& name, HostStyle style, const Setup& setup)
    {
        const auto blockSize = (int) state.range (0);
        ProcessorUnderTest p (blockSize, setup);
        const auto input = makeNoise (blockSize);

        // As a host hands it over: the main input in the first two channels,
        // a silent sidechain in the rest.
        juce::AudioBuffer<float> buffer (p.channels(), blockSize);
        buffer.clear();

        std::vector<juce::AudioProcessorParameter*> moving, flat;
        for (const auto* id : movingIds)
            moving.push_back (p.processor->valueTreeState.getParameter (id));
        for (const auto* id : flatIds)
            flat.push_back (p.processor->valueTreeState.getParameter (id));

        const auto hand = [style] (juce::AudioProcessorParameter& parameter, float value)
        {
            if (style == HostStyle::vst3 && parameter.getValue() == value)
                return;

            parameter.setValue (value);
            parameter.sendValueChangedMessageToListeners (value);
        };

        juce::ScopedNoDenormals noDenormals;
        long block = 0;

        const auto cpuStart = nqbench::threadCpuSeconds();
        for (auto _ : state)
        {
            if (style != HostStyle::none)
            {
                // Slow triangles between 0.3 and 0.7, each parameter apart.
                for (size_t k = 0; k < moving.size(); ++k)
                {
                    const auto phase = (float) ((block + 97 * (long) k) % 2000) / 1000.0f;
                    hand (*moving[k], 0.3f + 0.4f * (phase < 1.0f ? phase : 2.0f - phase));
                }

                if (style == HostStyle::vst2)
                    for (auto* parameter : flat)
                        hand (*parameter, parameter->getValue());
            }
            ++block;

            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::copy (buffer.getWritePointer (ch), input.getReadPointer (ch), blockSize);

            p.processor->processBlock (buffer, p.midi);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportCost (state, blockSize, nqbench::threadCpuSeconds() - cpuStart, name);
    }

    void processorIdle (benchmark::State& state)
    {
        timeProcessor (state, "Processor/Idle", HostStyle::none,
                       [] (NQVantorAudioProcessor& p) { setParameter (p, "A0_a0", 0.0f); });
    }

    void processorDefaultState (benchmark::State& state)
    {
        timeProcessor (state, "Processor/DefaultState", HostStyle::none, {});
    }

    void processorVst3Automation (benchmark::State& state)
    {
        timeProcessor (state, "Processor/DefaultStateVst3Automation", HostStyle::vst3, {});
    }

    void processorVst2Automation (benchmark::State& state)
    {
        timeProcessor (state, "Processor/DefaultStateVst2Automation", HostStyle::vst2, {});
    }

    // The idle instance in the host's other layouts: a mono main input, whose
    // copy over channel 1 overwrites the sidechain there, and the sidechain
    // bus disabled.
    void processorIdleInLayout (benchmark::State& state, const std::string& name, int mainInputs, bool sidechain)
    {
        timeProcessor (state, name, HostStyle::none,
                       [mainInputs, sidechain] (NQVantorAudioProcessor& p)
                       {
                           setParameter (p, "A0_a0", 0.0f);
                           juce::AudioProcessor::BusesLayout layout;
                           layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (mainInputs));
                           layout.inputBuses.add (sidechain ? juce::AudioChannelSet::mono()
                                                            : juce::AudioChannelSet::disabled());
                           layout.outputBuses.add (juce::AudioChannelSet::stereo());
                           p.setBusesLayout (layout);
                       });
    }

    void processorIdleMonoInput (benchmark::State& state)
    {
        processorIdleInLayout (state, "Processor/IdleMonoInput", 1, true);
    }

    void processorIdleWithoutSidechain (benchmark::State& state)
    {
        processorIdleInLayout (state, "Processor/IdleWithoutSidechain", 2, false);
    }

    // The floor to read the engine against: one copy with gain of the block.
    void referenceCopyWithGain (benchmark::State& state)
    {
        const auto blockSize = (int) state.range (0);
        const auto input = makeNoise (blockSize);
        juce::AudioBuffer<float> buffer (numChannels, blockSize);

        const auto cpuStart = nqbench::threadCpuSeconds();
        for (auto _ : state)
        {
            for (int ch = 0; ch < numChannels; ++ch)
                juce::FloatVectorOperations::copyWithMultiply (buffer.getWritePointer (ch), input.getReadPointer (ch),
                                                               0.5f, blockSize);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportCost (state, blockSize, nqbench::threadCpuSeconds() - cpuStart, referenceName);
    }

    // Takes --rack=... out of the arguments before Google Benchmark reads them.
    void takeRackArgument (int& argc, char** argv)
    {
        const char* prefix = "--rack=";
        int kept = 1;
        for (int i = 1; i < argc; ++i)
        {
            if (std::strncmp (argv[i], prefix, std::strlen (prefix)) == 0)
                rackOrder = argv[i] + std::strlen (prefix);
            else
                argv[kept++] = argv[i];
        }
        argc = kept;
    }
} // namespace

int main (int argc, char** argv)
{
    // The processor starts timers and shares tables through JUCE's singletons.
    juce::ScopedJuceInitialiser_GUI juce;

    takeRackArgument (argc, argv);

    for (auto* benchmarkEntry : { benchmark::RegisterBenchmark (referenceName.c_str(), referenceCopyWithGain),
                                  benchmark::RegisterBenchmark ("MainEngine/Idle", mainEngineIdle),
                                  benchmark::RegisterBenchmark ("MainEngine/DefaultState", mainEngineDefaultState),
                                  benchmark::RegisterBenchmark ("MainEngine/Rack", mainEngineRack),
                                  benchmark::RegisterBenchmark ("MainEngine/SvfChorus", mainEngineSvfChorus),
                                  benchmark::RegisterBenchmark ("MainEngine/HeavyRack", mainEngineHeavyRack),
                                  benchmark::RegisterBenchmark ("MainEngine/AllUnits", mainEngineAllUnits),
                                  benchmark::RegisterBenchmark ("Processor/Idle", processorIdle),
                                  benchmark::RegisterBenchmark ("Processor/DefaultState", processorDefaultState),
                                  benchmark::RegisterBenchmark ("Processor/DefaultStateVst3Automation",
                                                                processorVst3Automation),
                                  benchmark::RegisterBenchmark ("Processor/DefaultStateVst2Automation",
                                                                processorVst2Automation) })
        benchmarkEntry->Apply (nqbench::atBlockSizes);

    // The processor in the host's other layouts.
    for (auto* benchmarkEntry :
         { benchmark::RegisterBenchmark ("Processor/IdleMonoInput", processorIdleMonoInput),
           benchmark::RegisterBenchmark ("Processor/IdleWithoutSidechain", processorIdleWithoutSidechain) })
        benchmarkEntry->Apply (nqbench::atBlockSizes);

    registerUnitCases();

    benchmark::Initialize (&argc, argv);
    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
