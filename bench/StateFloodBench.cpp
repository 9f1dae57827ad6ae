// Times one load of a host state and one save after it (setStateInformation
// then getStateInformation, as a host reopening and saving a project does),
// for states flooded with attributes no tree names, next to the same for the
// plug-in's own default state, timed in the same run. "x_plain" is a case's
// cost over the default state's: a flood the reader takes is dropped where it
// is loaded, one beyond its bounds is refused at once, so neither may cost
// more than a small multiple of a plain load, however large it is.
//
//   nq_bench --benchmark_filter=^State/

#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "tools/render/HostileText.h"

#include <benchmark/benchmark.h>

#include <functional>

namespace
{
    double loadAndSaveMs (NQVantorAudioProcessor& p, const juce::MemoryBlock& chunk)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        juce::MemoryBlock saved;
        p.getStateInformation (saved);
        benchmark::DoNotOptimize (saved.getData());
        return juce::Time::getMillisecondCounterHiRes() - start;
    }

    void loadAndSave (benchmark::State& state, const std::function<juce::String (const juce::String&)>& damage)
    {
        auto p = std::make_unique<NQVantorAudioProcessor>();
        const auto plainText = p->createPresetXml().toString();
        const auto plain = HostileText::stateChunk (plainText);
        const auto chunk = HostileText::stateChunk (damage (plainText));

        constexpr int referenceRuns = 20;
        double reference = 0.0;
        for (int i = 0; i < referenceRuns; ++i)
            reference += loadAndSaveMs (*p, plain);
        reference /= referenceRuns;

        double total = 0.0;
        for (auto _ : state)
            total += loadAndSaveMs (*p, chunk);

        const auto perRun = total / (double) juce::jmax ((benchmark::IterationCount) 1, state.iterations());
        state.counters["ms"] = perRun;
        state.counters["x_plain"] = perRun / juce::jmax (1.0e-6, reference);
        state.counters["chunk_kb"] = (double) chunk.getSize() / 1024.0;
    }

    juce::String flood (const juce::String& text, const char* tag, int count)
    {
        return HostileText::floodAttributes (text, tag, count);
    }

    // A shaper whose shape holds points times three attributes.
    juce::String pointsShape (const juce::String& text, int points)
    {
        auto state = PluginStateXml::readXml (text).xml;
        auto* shape =
            state->getChildByName ("modmain")->createNewChildElement ("M_F0_")->createNewChildElement ("editorvt");
        shape->setAttribute ("M_F0_s_x1", 0.0);

        juce::MemoryOutputStream more;
        for (int i = 2; i <= points; ++i)
            more << " M_F0_s_x" << i << "=\"0.5\" M_F0_s_y" << i << "=\"0.5\" M_F0_s_c" << i << "=\"0\"";
        return state->toString().replace ("<editorvt ", "<editorvt" + more.toString() + " ");
    }
} // namespace

BENCHMARK_CAPTURE (loadAndSave, plain, [] (const juce::String& t) { return t; })->Name ("State/Plain");
BENCHMARK_CAPTURE (loadAndSave, fxmainAtBound,
                   [] (const juce::String& t)
                   { return flood (t, "fxmain", PluginStateXml::maxAttributesPerElement - 8); })
    ->Name ("State/FloodAtTheBound/fxmain");
BENCHMARK_CAPTURE (loadAndSave, trigseqAtBound,
                   [] (const juce::String& t)
                   { return flood (t, "trigseq", PluginStateXml::maxAttributesPerElement - 40); })
    ->Name ("State/FloodAtTheBound/trigseq");
BENCHMARK_CAPTURE (loadAndSave, maintree100k, [] (const juce::String& t) { return flood (t, "maintree", 100000); })
    ->Name ("State/Flood100000/maintree");
BENCHMARK_CAPTURE (loadAndSave, fxmain200k, [] (const juce::String& t) { return flood (t, "fxmain", 200000); })
    ->Name ("State/Flood200000/fxmain");
BENCHMARK_CAPTURE (loadAndSave, root200k, [] (const juce::String& t) { return flood (t, "NQVANTOR", 200000); })
    ->Name ("State/Flood200000/root");
BENCHMARK_CAPTURE (loadAndSave, shape100k, [] (const juce::String& t) { return pointsShape (t, 100000); })
    ->Name ("State/Shape100000Points");
