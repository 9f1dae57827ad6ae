// A sequencer engine from the factory, running at 120 bpm with 1/16 steps:
// 6000 samples per step at 48 kHz, a cycle of 16 steps in 96000 samples.
#pragma once

#include "tests/engine/modulators/ModulatorEngineRig.h"

#include <cmath>
#include <functional>

namespace nqtest
{
    struct StepSequencerTestRig : ModulatorEngineRig
    {
        static constexpr int samplesPerStep = 6000;
        static constexpr int blockSize = 200;

        StepSequencerTestRig (int typeId, int firstChannel)
            : ModulatorEngineRig (typeId, 48000.0, 1024), channel (firstChannel + ModTypeId::instanceOf (typeId))
        {
            gate->tempo = 120.0f;
            gate->hostPlaying = false;
        }

        // One tiny block takes the settings, then a reset starts the cycle at
        // phase 0 with the rate and level in place (no ramps).
        void start()
        {
            process (1);
            engine->reset();
            position = 0;
        }

        // Runs up to the given sample of the cycle timeline, in blocks of
        // blockSize, calling visit for each block.
        void runTo (int sampleIndex, const std::function<void (int blockStart, int numSamples)>& visit = {})
        {
            while (position < sampleIndex)
            {
                const auto n = std::min (blockSize, sampleIndex - position);
                holdAndProcess (n);
                if (visit)
                    visit (position, n);
                position += n;
            }
        }

        // As the rack handler does: every block starts from the previous
        // block's last value, which the samples before a step change keep.
        void holdAndProcess (int n)
        {
            if (lastLength > 0)
                fillChannel (channel, sample (channel, lastLength - 1));
            process (n);
            lastLength = n;
        }

        // The value at the given sample of the timeline (run up to and including it).
        float valueAt (int sampleIndex)
        {
            float value = 0.0f;
            runTo (sampleIndex + 1, [&] (int blockStart, int n)
                   { if (sampleIndex >= blockStart && sampleIndex < blockStart + n) value = sample (channel, sampleIndex - blockStart); });
            return value;
        }

        int channel;
        int position = 0;
        int lastLength = 0;
    };
} // namespace nqtest
