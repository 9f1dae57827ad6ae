// Times the lo-fi, clipper, overdrive/distortion and wavefolder engines alone
// at 48 kHz, next to JUCE building blocks doing the same job: a 2x
// juce::dsp::Oversampling (half-band IIR) around a juce::dsp::WaveShaper with
// std::tanh, mixed by juce::dsp::DryWetMixer, for the drives; a WaveShaper
// that rounds to 8 bits, mixed the same way, for the lo-fi. Compare each
// engine with its reference of the same run.
//
//   nq_bench --benchmark_filter=Drive

#include "engine/FxEngineFactory.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace
{
    constexpr double driveRate = 48000.0;

    juce::AudioBuffer<float> makeDriveInput (int numSamples)
    {
        juce::AudioBuffer<float> input (2, numSamples);
        juce::Random random (77);
        for (int ch = 0; ch < 2; ++ch)
            for (int i = 0; i < numSamples; ++i)
                input.setSample (ch, i, 0.8f * (float) std::sin (0.05 * i) + 0.2f * (random.nextFloat() - 0.5f));
        return input;
    }

    void reportDriveRate (benchmark::State& state, int blockSize)
    {
        const auto audioSeconds = (double) state.iterations() * blockSize / driveRate;
        state.counters["rtf"] =
            benchmark::Counter (audioSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
        state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    }

    struct DriveEngineUnderTest
    {
        DriveEngineUnderTest (int type, int blockSize) : input (makeDriveInput (blockSize))
        {
            // Driven, with both filters on and a mix below 1, so every stage works.
            fx->lofiParams.bitDepth.value = 0.4f;
            fx->lofiParams.sampleRate.value = 0.6f;
            fx->lofiParams.lowPass = 0.7f;
            fx->lofiParams.highPass = 0.2f;
            fx->lofiParams.mix.value = 0.8f;
            fx->clipperParams.mode = 1;
            fx->clipperParams.drive.value = 0.7f;
            fx->clipperParams.lowPass = 0.7f;
            fx->clipperParams.mix.value = 0.8f;
            fx->odDistParams.drive.value = 0.6f;
            fx->odDistParams.mix.value = 0.8f;
            fx->wavefolderParams.drive.value = 0.4f;
            fx->wavefolderParams.lowPass = 0.7f;
            fx->wavefolderParams.mix.value = 0.8f;

            engine = FxEngineFactory::create (type, { *filterData, *fx, *mod, *gate, nullptr });
            for (auto& s : scratch)
                s.setSize (2, blockSize);
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->prepare ({ driveRate, (juce::uint32) blockSize, 2 });
            buffer.setSize (2, blockSize);
        }

        void process()
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        juce::UndoManager undoManager;
        std::unique_ptr<FilterEngineData> filterData = std::make_unique<FilterEngineData> (&undoManager);
        std::unique_ptr<FxDataHandler> fx = std::make_unique<FxDataHandler> (&undoManager);
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (&undoManager);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (&undoManager);
        std::unique_ptr<NqFxEngineBase> engine;
        juce::AudioBuffer<float> scratch[4];
        juce::AudioBuffer<float> input, buffer;
    };

    void timeDriveEngine (benchmark::State& state, int type)
    {
        const auto blockSize = (int) state.range (0);
        DriveEngineUnderTest rig (type, blockSize);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            rig.process();
            benchmark::DoNotOptimize (rig.buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportDriveRate (state, blockSize);
    }

    float roundTo8Bits (float x) { return std::round (x * 128.0f) / 128.0f; }
    float tanhCurve (float x) { return std::tanh (x); }

    // The JUCE reference: dry push, gain, shaper (oversampled or not), wet mix.
    void timeJuceReference (benchmark::State& state, bool oversampled, float (*curve) (float))
    {
        const auto blockSize = (int) state.range (0);
        const juce::dsp::ProcessSpec spec{ driveRate, (juce::uint32) blockSize, 2 };
        const auto input = makeDriveInput (blockSize);
        juce::AudioBuffer<float> buffer (2, blockSize);

        juce::dsp::Oversampling<float> oversampling (2, 1, juce::dsp::Oversampling<float>::filterHalfBandPolyphaseIIR,
                                                     false, false);
        oversampling.initProcessing ((size_t) blockSize);
        juce::dsp::WaveShaper<float, float (*) (float)> shaper{ curve };
        juce::dsp::Gain<float> gain;
        juce::dsp::DryWetMixer<float> mixer (64);
        gain.prepare (spec);
        gain.setGainDecibels (6.0f);
        mixer.prepare (spec);
        mixer.setWetMixProportion (0.8f);
        mixer.setWetLatency (oversampled ? std::floor (oversampling.getLatencyInSamples()) : 0.0f);
        juce::ScopedNoDenormals noDenormals;

        for (auto _ : state)
        {
            buffer.makeCopyOf (input, true);
            juce::dsp::AudioBlock<float> block (buffer);
            mixer.pushDrySamples (block);
            gain.process (juce::dsp::ProcessContextReplacing<float> (block));
            if (oversampled)
            {
                auto up = oversampling.processSamplesUp (block);
                shaper.process (juce::dsp::ProcessContextReplacing<float> (up));
                oversampling.processSamplesDown (block);
            }
            else
            {
                shaper.process (juce::dsp::ProcessContextReplacing<float> (block));
            }
            mixer.mixWetSamples (block);
            benchmark::DoNotOptimize (buffer.getReadPointer (0));
            benchmark::ClobberMemory();
        }

        reportDriveRate (state, blockSize);
    }

    void driveLofi (benchmark::State& state) { timeDriveEngine (state, 20); }
    void driveClipper (benchmark::State& state) { timeDriveEngine (state, 21); }
    void driveOdDist (benchmark::State& state) { timeDriveEngine (state, 22); }
    void driveWavefolder (benchmark::State& state) { timeDriveEngine (state, 23); }
    void driveJuceOversampledTanh (benchmark::State& state) { timeJuceReference (state, true, tanhCurve); }
    void driveJuceRounding (benchmark::State& state) { timeJuceReference (state, false, roundTo8Bits); }
} // namespace

BENCHMARK (driveJuceRounding)->Name ("Drive/Reference/JuceRoundingShaper")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (driveLofi)->Name ("Drive/Lofi")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (driveJuceOversampledTanh)
    ->Name ("Drive/Reference/JuceOversampledTanh")
    ->Arg (64)
    ->Arg (512)
    ->ArgName ("block");
BENCHMARK (driveClipper)->Name ("Drive/Clipper")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (driveOdDist)->Name ("Drive/OdDist")->Arg (64)->Arg (512)->ArgName ("block");
BENCHMARK (driveWavefolder)->Name ("Drive/Wavefolder")->Arg (64)->Arg (512)->ArgName ("block");
