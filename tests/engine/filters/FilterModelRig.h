// A filter-section model on its own, fed by the data handlers it reads.
#pragma once

#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include "BlockRunner.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

namespace nqtest
{
    // Deterministic white noise in -0.5..0.5, different per channel.
    inline float noise (int channel, long n)
    {
        // A hash of channel and index with no stored state, so a sample has the same value
        // whatever the block size or the order of calls. Just the low 32 bits of the product are
        // kept.
        auto x = (unsigned) (n * 2654435761u + (unsigned) channel * 40503u);
        x ^= x >> 13;
        x *= 0x5bd1e995u;
        x ^= x >> 15;
        // The low 16 bits, 0 to 65535, become 0 to just under 1 before the shift: 0x8000 gives
        // exactly 0.
        return (float) (x & 0xffff) / 65536.0f - 0.5f;
    }

    // Model needs a constructor taking the four data objects, plus prepare and process. Tests
    // change data between runs; the engine keeps its state from one run to the next.
    template <typename Model> struct FilterModelRig
    {
        explicit FilterModelRig (double rateToUse = 48000.0, int blockSizeToUse = 256)
            : rate (rateToUse)
            , blockSize (blockSizeToUse)
        {
            engine->prepare ({ rate, (juce::uint32) blockSize, 2 });
        }

        // The input index starts at 0 on each call and position is left alone, unlike in
        // runObserved.
        Channels runSamples (int numSamples, const std::function<float (int, long)>& input)
        {
            return runProcessor (*engine, numSamples, blockSize, input);
        }

        // The length is truncated to whole samples and the last block may be short: 0.01 s at
        // 48000 Hz is 480 samples, run as 256 and 224.
        Channels run (double seconds, const std::function<float (int, long)>& input)
        {
            return runSamples ((int) (seconds * rate), input);
        }

        Channels silence (double seconds)
        {
            return run (seconds, [] (int, long) { return 0.0f; });
        }

        // Prepares again, for settings that take effect at prepare or reset.
        void prepare() { engine->prepare ({ rate, (juce::uint32) blockSize, 2 }); }

        // Whole blocks whose input index runs on from call to call; the
        // observer sees each processed block in buffer.
        void runObserved (double seconds, const std::function<float (int, long)>& input,
                          const std::function<void (const juce::AudioBuffer<float>&)>& observe)
        {
            // Rounded to whole blocks, at least one: 0.3 s at the defaults is 56.25 blocks and
            // runs as 56.
            const auto blocks = std::max (1, (int) std::lround (seconds * rate / blockSize));
            for (int b = 0; b < blocks; ++b)
            {
                for (int ch = 0; ch < 2; ++ch)
                    for (int i = 0; i < blockSize; ++i)
                        buffer.setSample (ch, i, input (ch, position + i));
                position += blockSize;

                juce::dsp::AudioBlock<float> block (buffer);
                engine->process (juce::dsp::ProcessContextReplacing<float> (block));
                observe (buffer);
            }
        }

        // Steady-state gain in dB of a channel for a sine of -40 dBFS, after settleSeconds.
        float gainDb (float hz, int channel = 0, double settleSeconds = 0.3)
        {
            const auto tone = [this, hz] (int, long n) { return sine (hz, rate, n, 0.01f); };
            // Settling and measuring share position, so the sine goes on without a jump that would
            // excite the filter again.
            runObserved (settleSeconds, tone, [] (const juce::AudioBuffer<float>&) {});

            double outPower = 0.0;
            long count = 0;
            runObserved (0.5, tone,
                         [&] (const juce::AudioBuffer<float>& out)
                         {
                             for (int i = 0; i < blockSize; ++i)
                                 outPower += (double) out.getSample (channel, i) * out.getSample (channel, i);
                             count += blockSize;
                         });
            // A sine's mean square is half its amplitude squared, here 0.00005 per sample, so the
            // input need not be summed.
            const auto inPower = 0.5 * 0.01 * 0.01 * (double) count;
            // The floor keeps the logarithm finite for a silent output, which reads as about -300
            // dB.
            return (float) (10.0 * std::log10 (std::max (outPower, 1.0e-30) / inPower));
        }

        // Order matters from here on: the engine is built from the four data objects and buffer
        // from blockSize, so each must be declared after what it uses.
        double rate;
        int blockSize;
        juce::UndoManager undoManager;
        FilterEngineData data{ &undoManager };
        ModDataHandler mod{ &undoManager };
        FxDataHandler fx{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        std::unique_ptr<Model> engine = std::make_unique<Model> (data, mod, fx, gate);
        juce::AudioBuffer<float> buffer{ 2, blockSize };
        long position = 0;
    };
} // namespace nqtest
