// A modulator engine from the factory with its own modulation buffer and handlers.
#pragma once

#include "engine/ModEngineFactory.h"
#include "engine/ModulationBuffer.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <juce_dsp/juce_dsp.h>

#include <memory>

namespace nqtest
{
    // Holds one engine with the data it reads and the buffer it writes. Tests may change mod, gate
    // or audio after construction and then call process().
    struct ModulatorEngineRig
    {
        ModulatorEngineRig (int typeId, double sampleRate = 48000.0, int maxBlockSize = 1024)
        {
            buffer.allocate (maxBlockSize);
            audio.setSize (2, maxBlockSize);
            audio.clear();
            // A null result skips the set-up and stays in engine; process() dereferences it, so a
            // caller unsure of the type must check first.
            engine = ModEngineFactory::create (typeId, *mod, *gate);

            if (engine != nullptr)
            {
                engine->setModulationBlock (buffer.getBlock());
                engine->prepare ({ sampleRate, (juce::uint32) maxBlockSize, 2 });
            }
        }

        void process (int numSamples)
        {
            // Each call starts at sample 0 of audio and may cover at most maxBlockSize samples.
            auto block = juce::dsp::AudioBlock<float> (audio).getSubBlock (0, (size_t) numSamples);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        // Runs numSamples in blocks of at most blockSize samples.
        void run (int numSamples, int blockSize)
        {
            // The block size must be positive or the loop never ends. For example, 1000 samples in
            // blocks of 512 run as 512 and 488.
            for (int done = 0; done < numSamples; done += blockSize)
                process (std::min (blockSize, numSamples - done));
        }

        float sample (int channel, int index) const { return buffer.getBlock().getSample (channel, index); }

        void fillChannel (int channel, float value)
        {
            // Fills the full block length, so an engine reading this channel sees a constant at
            // any block size.
            auto* samples = buffer.getBlock().getChannelPointer ((size_t) channel);
            juce::FloatVectorOperations::fill (samples, value, buffer.getMaxBlockSize());
        }

        void fillAll (float value)
        {
            for (int c = 0; c < ModulationBuffer::numChannels; ++c)
                fillChannel (c, value);
        }

        // Declaration order matters: the handlers take the undo manager's address, and engine
        // comes last so that it is destroyed before the data and buffer.
        juce::UndoManager undoManager;
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (&undoManager);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (&undoManager);
        ModulationBuffer buffer;
        juce::AudioBuffer<float> audio;
        std::unique_ptr<NqModEngineBase> engine;
    };

    // Points a knob's first source at a buffer channel with an amount.
    inline void modulateBy (FxModSlot& slot, int sourceChannel, float amount)
    {
        // Rows count from one, so channel 0 is stored as row 1.
        slot.rowA = sourceChannel + 1;
        slot.amountA = amount;
        // Called last, once both the row and the amount are in place.
        slot.updateEnabled();
    }
} // namespace nqtest
