// A filter or utility effect built by the factory, with the handler's scratch blocks, and sine measurements.
#pragma once

#include "engine/FxEngineFactory.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace filterfx
{
    struct Rig
    {
        explicit Rig (int type, double rateToUse = 48000.0, int blockSizeToUse = 256, ScopeFifo* fifo = nullptr)
            : rate (rateToUse)
            , blockSize (blockSizeToUse)
        {
            engine = FxEngineFactory::create (type, { filterData, fx, mod, gate, fifo });
            for (auto& s : scratch)
                s.setSize (2, blockSize);
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        // One block of input(channel, sample index since the start), processed in place.
        const juce::AudioBuffer<float>& runBlock (const std::function<float (int, long)>& input, int samples = -1)
        {
            const auto n = samples < 0 ? blockSize : samples;
            buffer.setSize (2, n, false, false, true);
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < n; ++i)
                    buffer.setSample (ch, i, input (ch, position + i));
            position += n;
            juce::dsp::AudioBlock<float> block (buffer);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
            return buffer;
        }

        void runSeconds (double seconds, const std::function<float (int, long)>& input)
        {
            for (int b = 0; b < (int) std::ceil (seconds * rate / blockSize); ++b)
                runBlock (input);
        }

        // Steady-state gain in dB of a sine at hz (both channels the same, or
        // opposite polarity with side = true), measured on channel ch after
        // the filter has settled.
        double gainDb (double hz, int ch = 0, bool side = false, double amplitude = 0.25)
        {
            const auto sine = [&] (int c, long i)
            {
                const auto s =
                    (float) (amplitude * std::sin (juce::MathConstants<double>::twoPi * hz * (double) i / rate));
                return side && c == 1 ? -s : s;
            };
            runSeconds (0.4, sine);

            // The RMS over a whole number of periods, so the window itself adds no error.
            std::vector<double> out;
            while (out.size() < (size_t) (rate / hz * 3.0) || out.size() < 8192)
            {
                const auto& block = runBlock (sine);
                for (int i = 0; i < block.getNumSamples(); ++i)
                    out.push_back ((double) block.getSample (ch, i));
            }
            const auto period = rate / hz;
            const auto count = (size_t) (std::floor ((double) out.size() / period) * period);
            double sum = 0.0;
            for (size_t i = 0; i < count; ++i)
                sum += out[i] * out[i];
            const auto rms = std::sqrt (sum / (double) count);
            return 20.0 * std::log10 (juce::jmax (1.0e-12, rms / (amplitude / std::sqrt (2.0))));
        }

        double rate;
        int blockSize;
        juce::UndoManager undoManager;
        FilterEngineData filterData{ &undoManager };
        FxDataHandler fx{ &undoManager };
        ModDataHandler mod{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::unique_ptr<NqFxEngineBase> engine;
        juce::AudioBuffer<float> scratch[4];
        juce::AudioBuffer<float> buffer{ 2, blockSize };
        long position = 0;
    };
} // namespace filterfx
