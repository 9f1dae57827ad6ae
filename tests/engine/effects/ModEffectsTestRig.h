// A modulation-effect engine with its data handlers, for the engine tests.
#pragma once

#include "engine/FxEngineFactory.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <functional>
#include <memory>

namespace modfxtest
{
    // The rate is a default that a caller of makeRig can replace, while the block size and channel
    // count fix the size of each rig's buffers.
    constexpr double rate = 48000.0;
    constexpr int blockSize = 256;
    constexpr int numModulationChannels = 56;

    // Built through the rack's factory, prepared as the rack handler does,
    // with a modulation block whose every channel holds modulationLevel.
    struct EngineRig
    {
        explicit EngineRig (int typeId, double sampleRate = rate)
        {
            // A new AudioBuffer has undefined contents, so the scratch memory is cleared before
            // the engine gets blocks onto it.
            for (auto& s : scratch)
                s.clear();
            engine = FxEngineFactory::create (typeId, { filterData, fx, mod, gate, nullptr });
            setModulationLevel (0.0f);
            // An AudioBlock points at the buffer's samples and copies none, so a later
            // setModulationLevel writes into the same memory this block refers to.
            engine->setModulationBlock (juce::dsp::AudioBlock<float> (modulation));
            engine->setScratchBlock (juce::dsp::AudioBlock<float> (scratch[0]));
            engine->setWorkBlocks (juce::dsp::AudioBlock<float> (scratch[1]), juce::dsp::AudioBlock<float> (scratch[2]),
                                   juce::dsp::AudioBlock<float> (scratch[3]));
            // Preparation comes last, once the modulation, scratch and work blocks are set. It
            // announces two channels and at most blockSize samples, the size of the buffers above.
            engine->prepare ({ sampleRate, (juce::uint32) blockSize, 2 });
        }

        void setModulationLevel (float level)
        {
            for (int ch = 0; ch < numModulationChannels; ++ch)
                juce::FloatVectorOperations::fill (modulation.getWritePointer (ch), level, blockSize);
        }

        // Runs numSamples (at most blockSize) of input through the engine.
        void runBlock (const std::function<float (int, int)>& input, int numSamples = blockSize)
        {
            // The input callback gets the channel and a sample index that runs on across calls:
            // after two full blocks, the third starts at index 512.
            for (int ch = 0; ch < 2; ++ch)
                for (int i = 0; i < numSamples; ++i)
                    buffer.setSample (ch, i, input (ch, position + i));
            position += numSamples;
            // The sub-block shares memory with buffer, so the output replaces the input there.
            // After a run of 100 samples, samples 100 to 255 still hold what an earlier call left.
            auto block = juce::dsp::AudioBlock<float> (buffer).getSubBlock (0, (size_t) numSamples);
            engine->process (juce::dsp::ProcessContextReplacing<float> (block));
        }

        // A cast to a reference throws std::bad_cast if the factory built another engine type, so
        // a wrong type ends the test instead of yielding a null pointer.
        template <typename Engine> Engine& as() { return dynamic_cast<Engine&> (*engine); }

        // Declared first because the data members below take its address; it is therefore also
        // destroyed after them.
        juce::UndoManager undoManager;
        FilterEngineData filterData{ &undoManager };
        FxDataHandler fx{ &undoManager };
        ModDataHandler mod{ &undoManager };
        GateCtrlSeqData gate{ &undoManager };
        juce::AudioBuffer<float> modulation{ numModulationChannels, blockSize };
        juce::AudioBuffer<float> scratch[4] = {
            { 2, blockSize }, { 2, blockSize }, { 2, blockSize }, { 2, blockSize }
        };
        // Declared after the data and the buffers it was given, so it is destroyed before them.
        std::unique_ptr<NqFxEngineBase> engine;
        juce::AudioBuffer<float> buffer{ 2, blockSize };
        int position = 0;
    };

    // Handing out a pointer keeps the rig at one address, which matters because the engine's
    // blocks point into the rig's own buffers.
    inline std::unique_ptr<EngineRig> makeRig (int typeId, double sampleRate = rate)
    {
        return std::make_unique<EngineRig> (typeId, sampleRate);
    }

    // The record of a delay type (1 to 6; any other type: the filter delay's).
    inline DelayParamsBase& delayRecordOf (FxDataHandler& fx, int type)
    {
        switch (type)
        {
        case 1:
            return fx.smpDlParams;
        case 2:
            return fx.grnDlParams;
        case 3:
            return fx.resoDlParams;
        case 4:
            return fx.modDlParams;
        case 5:
            return fx.mTapDlParams;
        default:
            return fx.filterDlParams;
        }
    }

    // The record of a reverb type (32 MODVERB, 33 TREMVERB, any other: REVERB).
    inline ReverbParamsBase& reverbRecordOf (FxDataHandler& fx, int type)
    {
        if (type == 32)
            return fx.modVerbParams;
        if (type == 33)
            return fx.tremVerbParams;
        return fx.reverbParams;
    }
} // namespace modfxtest
