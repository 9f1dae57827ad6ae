#include "engine/NqVantor_ModEngineHandler.h"

#include "engine/ModEngineFactory.h"

#include <algorithm>
#include <utility>

NqVantor_ModEngineHandler::NqVantor_ModEngineHandler (ModDataHandler& modDataToUse, GateCtrlSeqData& gateDataToUse)
    : modData (modDataToUse)
    , gateData (gateDataToUse)
    , engineList (*this, [this] (int typeId) { return ModEngineFactory::create (typeId, modData, gateData); })
{
    // A published module list wakes the builder, which sleeps while idle.
    modData.publishHook.install (this, [this] { engineList.wake(); });
}

NqVantor_ModEngineHandler::~NqVantor_ModEngineHandler()
{
    modData.publishHook.remove (this);
}

//==============================================================================
void NqVantor_ModEngineHandler::setModulationBlock (const juce::dsp::AudioBlock<float>& block)
{
    clearedWhileOff = false;
    engineList.setModulationBlock (block);
}

void NqVantor_ModEngineHandler::setEngineFactory (EngineFactory newFactory)
{
    engineList.setEngineFactory (std::move (newFactory));
}

//==============================================================================
void NqVantor_ModEngineHandler::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const juce::ScopedLock sl (engineList.getBuilderLock());
    engineList.beginPrepare (newSpec);

    for (auto& engine : engineList.getEngines())
        engine->prepare (newSpec);

    // No block runs now, so a waiting list is applied here rather than by a
    // block that would have to build its engines.
    takeWaitingModuleList();
    engineList.applyWaitingNow (wantedModules);

    reset();
}

void NqVantor_ModEngineHandler::reset() noexcept
{
    modData.previousBlockLength = 0;
    clearedWhileOff = false;

    for (auto& engine : engineList.getEngines())
        engine->reset();
}

void NqVantor_ModEngineHandler::resetStep (int step) noexcept
{
    const auto& engines = engineList.getEngines();

    if (step == 0)
    {
        modData.previousBlockLength = 0;
        clearedWhileOff = false;
    }
    else if (step > 0 && static_cast<size_t> (step - 1) < engines.size())
    {
        engines[static_cast<size_t> (step - 1)]->reset();
    }
}

void NqVantor_ModEngineHandler::restartEngines() noexcept
{
    clearedWhileOff = false;
    for (auto& engine : engineList.getEngines())
        engine->restart();
}

void NqVantor_ModEngineHandler::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto numSamples = static_cast<int> (context.getOutputBlock().getNumSamples());

    takeWaitingModuleList();

    if (engineList.isRebuildWaiting())
        engineList.applyWhenBuilt (wantedModules, numSamples);

    if (! modData.modulationOn)
    {
        // Engines keep their state and resume when the rack is switched on.
        // Nothing writes the buffer while the rack is off, so once cleared
        // it stays clear; a reset or restart (which reach the engines) or
        // a new buffer clears it again.
        if (! clearedWhileOff)
            engineList.getModulationBlock().clear();

        clearedWhileOff = true;
        return;
    }

    clearedWhileOff = false;

    const int previous = modData.previousBlockLength;
    modData.previousBlockLength = numSamples;

    // An empty rack that held nothing last block has nothing to hold, run or note.
    if (! anyWrittenLastBlock && engineList.getNumEngines() == 0)
        return;

    if (anyWrittenLastBlock)
        holdChannels (previous, writtenLastBlock);

    for (auto& engine : engineList.getEngines())
        engine->process (context);

    noteWrittenChannels();

    for (auto& engine : engineList.getEngines())
        engine->publishDisplayState();
}

void NqVantor_ModEngineHandler::holdLastValues (int previousBlockLength) noexcept
{
    std::array<bool, ModSourceId::numSources> all;
    all.fill (true);
    holdChannels (previousBlockLength, all);
}

bool NqVantor_ModEngineHandler::wasWrittenLastBlock (int channel) const noexcept
{
    return ModSourceId::isValid (channel) && writtenLastBlock[static_cast<size_t> (channel)];
}

void NqVantor_ModEngineHandler::noteWrittenChannels() noexcept
{
    const auto hadWritten = anyWrittenLastBlock;
    anyWrittenLastBlock = engineList.getNumEngines() > 0;

    if (hadWritten || anyWrittenLastBlock)
        writtenLastBlock.fill (false);

    for (auto& engine : engineList.getEngines())
    {
        const auto type = engine->getTypeId();
        const auto first = ModTypeId::firstChannel (type);

        for (int c = 0; c < ModTypeId::numChannels (type); ++c)
            if (ModSourceId::isValid (first + c))
                writtenLastBlock[static_cast<size_t> (first + c)] = true;
    }
}

void NqVantor_ModEngineHandler::holdChannels (int previousBlockLength,
                                              const std::array<bool, ModSourceId::numSources>& which) noexcept
{
    const auto& modulationBlock = engineList.getModulationBlock();
    const auto length = static_cast<int> (modulationBlock.getNumSamples());

    if (previousBlockLength <= 0 || length <= 0)
        return;

    // The previous block's final value, so that a source read by an engine
    // earlier in the list continues exactly where it stopped.
    const auto index = static_cast<size_t> (std::min (previousBlockLength, length) - 1);

    if (std::none_of (which.begin(), which.end(), [] (bool b) { return b; }))
        return;

    const auto channels = std::min (modulationBlock.getNumChannels(), which.size());

    for (size_t channel = 0; channel < channels; ++channel)
    {
        if (! which[channel])
            continue;

        auto* samples = modulationBlock.getChannelPointer (channel);
        juce::FloatVectorOperations::fill (samples, samples[index], length);
    }
}

//==============================================================================
void NqVantor_ModEngineHandler::takeWaitingModuleList() noexcept
{
    // The data handler hands the list over complete, however often the
    // message thread replaces it meanwhile.
    if (modData.takeRebuildRequest())
    {
        wantedModules = modData.engineModuleList();
        engineList.startWaiting();
    }
}

void NqVantor_ModEngineHandler::connectEngine (NqModEngineBase& engine) noexcept
{
    engine.setModulationBlock (engineList.getModulationBlock());
}

void NqVantor_ModEngineHandler::prepareOffAudioThread (NqModEngineBase& engine, const juce::dsp::ProcessSpec& spec)
{
    // The audio thread writes the shared buffer while this runs, and an
    // engine may write its channels while it prepares, so it prepares on a
    // buffer of its own and gets the shared one when it joins.
    const auto& modulationBlock = engineList.getModulationBlock();
    juce::HeapBlock<char> memory;
    const juce::dsp::AudioBlock<float> privateBlock (memory, modulationBlock.getNumChannels(),
                                                     modulationBlock.getNumSamples());
    privateBlock.clear();

    engine.setModulationBlock (privateBlock);
    engine.prepare (spec);
    engine.setModulationBlock ({});
}
