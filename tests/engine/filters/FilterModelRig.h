// A filter-section model on its own, fed with the data handlers it reads.
#pragma once

#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace nqtest
{
    // Deterministic white noise in -0.5..0.5, different per channel.
    inline float noise (int channel, long n)
    {
        auto x = (unsigned) (n * 2654435761u + (unsigned) channel * 40503u);
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        return (float) (x & 0xffff) / 65536.0f - 0.5f;
    }

    template <typename Engine> struct FilterModelRig
    {
        explicit FilterModelRig (double rateToUse = 48000.0, int blockSizeToUse = 256)
            : rate (rateToUse)
            , blockSize (blockSizeToUse)
            , buffer (2, blockSizeToUse)
        {
        }

        void prepare() { engine->prepare ({ rate, (juce::uint32) blockSize, 2 }); }

        // Runs blocks whose sample of channel ch comes from the generator
        // (running sample index); calls the observer after each block.
        void runBlocks (int blocks, const std::function<float (int, long)>& input,
                        const std::function<void (const juce::AudioBuffer<float>&)>& observe = {})
        {
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, input (ch, position + i));
                position += blockSize;

                juce::dsp::AudioBlock<float> block (buffer);
                engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                if (observe)
                    observe (buffer);
            }
        }

        void run (double seconds, const std::function<float (int, long)>& input,
                  const std::function<void (const juce::AudioBuffer<float>&)>& observe = {})
        {
            runBlocks (std::max (1, (int) std::lround (seconds * rate / blockSize)), input, observe);
        }

        // Steady-state gain in dB of a channel for a sine, after settleSeconds.
        float gainDb (float hz, int channel = 0, double settleSeconds = 0.3, float amplitude = 0.01f)
        {
            const auto sine = [this, hz, amplitude] (int, long n)
            { return amplitude * (float) std::sin (juce::MathConstants<double>::twoPi * hz * (double) n / rate); };
            run (settleSeconds, sine);

            double outPower = 0.0;
            long count = 0;
            run (0.5, sine,
                 [&] (const juce::AudioBuffer<float>& out)
                 {
                     for (int i = 0; i < blockSize; ++i)
                         outPower += (double) out.getSample (channel, i) * out.getSample (channel, i);
                     count += blockSize;
                 });
            const auto inPower = 0.5 * amplitude * amplitude * (double) count;
            return (float) (10.0 * std::log10 (std::max (outPower, 1.0e-30) / inPower));
        }

        double rate;
        int blockSize;
        juce::UndoManager undoManager;
        FilterEngineData data{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::unique_ptr<Engine> engine = std::make_unique<Engine> (data, mod, fx, gate);
        juce::AudioBuffer<float> buffer;
        long position = 0;
    };
} // namespace nqtest
