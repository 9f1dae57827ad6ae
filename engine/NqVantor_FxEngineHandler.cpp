#include "engine/NqVantor_FxEngineHandler.h"

#include "model/ModDataHandler.h"

#include <utility>

NqVantor_FxEngineHandler::NqVantor_FxEngineHandler (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                                    FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse,
                                                    ScopeFifo* scopeFifoToUse)
    : filterData (filterDataToUse)
    , modData (modDataToUse)
    , fxData (fxDataToUse)
    , gateData (gateDataToUse)
    , scopeFifo (scopeFifoToUse)
{
    rackMixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    rackMixer.setWetMixProportion (1.0f);

    // Room for every effect type, so applying a rack order never grows the list.
    engines.reserve (static_cast<size_t> (FxDataHandler::numUnitTypes));

    engineFactory = [this] (int typeId) {
        return FxEngineFactory::create (typeId, { filterData, fxData, modData, gateData, scopeFifo });
    };

    startTimer (builderIntervalMs);
}

NqVantor_FxEngineHandler::~NqVantor_FxEngineHandler()
{
    stopTimer();

    const juce::ScopedLock sl (builderLock);
    buildQueue.clear();

    for (auto& engine : engines)
        engine.reset();
}

//==============================================================================
void NqVantor_FxEngineHandler::setModulationBlock (const juce::dsp::AudioBlock<float>& block)
{
    const juce::ScopedLock sl (builderLock);
    modulationBlock = block;

    for (auto& engine : engines)
        engine->setModulationBlock (modulationBlock);
}

void NqVantor_FxEngineHandler::setEngineFactory (EngineFactory newFactory)
{
    const juce::ScopedLock sl (builderLock);
    buildQueue.clear(); // engines of the previous mapping
    engineFactory = std::move (newFactory);
}

NqFxEngineBase* NqVantor_FxEngineHandler::getEngine (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, getNumEngines()) ? engines[static_cast<size_t> (index)].get() : nullptr;
}

//==============================================================================
void NqVantor_FxEngineHandler::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const juce::ScopedLock sl (builderLock);

    // Engines waiting in the queue were prepared for the previous spec.
    buildQueue.clear();
    spec = newSpec;

    for (size_t i = 0; i < scratchBlocks.size(); ++i)
    {
        scratchBlocks[i] = juce::dsp::AudioBlock<float> (scratchMemory[i], spec.numChannels, spec.maximumBlockSize);
        scratchBlocks[i].clear();
    }

    rackMixer.prepare (spec);

    for (auto& engine : engines)
    {
        connectBlocks (*engine);
        engine->prepare (spec);
    }

    // No block runs now, so a waiting rack order is applied here rather than
    // by a block that would have to build its engines.
    takeWaitingRackOrder();

    if (rebuildWaiting)
    {
        rebuildEngines (false);
        rebuildWaiting = false;
    }

    updateLatency();
}

void NqVantor_FxEngineHandler::reset() noexcept
{
    modData.previousBlockLength = 0;
    modulationBlock.clear();

    for (auto& engine : engines)
        engine->reset();

    rackMixer.reset();
}

void NqVantor_FxEngineHandler::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    takeWaitingRackOrder();

    if (rebuildWaiting)
        applyWhenBuilt (static_cast<int> (context.getOutputBlock().getNumSamples()));

    // Checked every block: an engine's latency can change without a rebuild
    // (a filter model created at its first block, an oversampling switch).
    updateLatency();

    // The dry path waits as long as the engines do, so the rack switched off
    // stays in time with the latency the host compensates.
    rackMixer.setWetLatency (static_cast<float> (juce::jlimit (0, maxRackLatency, latencySamples)));
    rackMixer.setWetMixProportion (fxData.rackOn ? 1.0f : 0.0f);
    rackMixer.pushDrySamples (context.getInputBlock());

    // In place, so each engine processes the output of the one before it.
    for (auto& engine : engines)
        engine->process (context);

    for (auto& engine : engines)
        engine->afterBlock();

    rackMixer.mixWetSamples (context.getOutputBlock());
}

void NqVantor_FxEngineHandler::updateLatency() noexcept
{
    int total = 0;

    for (const auto& engine : engines)
        total += engine->getLatencyInSamples();

    if (total != latencySamples)
    {
        latencySamples = total;
        latencyChanged = true;
    }
}

//==============================================================================
void NqVantor_FxEngineHandler::takeWaitingRackOrder() noexcept
{
    // The data handler hands the list over complete, however often the
    // message thread replaces it meanwhile.
    if (fxData.takeRebuild (wantedTypes))
    {
        rebuildWaiting = true;
        waitedSamples = 0;
    }
}

void NqVantor_FxEngineHandler::applyWhenBuilt (int numSamples) noexcept
{
    const auto allBuilt = buildQueue.prefetch (missingTypes());
    const auto maxWaitSamples = static_cast<int> (spec.sampleRate * maxBuildWaitSeconds);

    if (! allBuilt && waitedSamples < maxWaitSamples)
    {
        waitedSamples += numSamples;
        return;
    }

    rebuildEngines (true);
    audioThreadFrees += buildQueue.releaseUnused();
    rebuildWaiting = false;
}

std::uint64_t NqVantor_FxEngineHandler::missingTypes() const noexcept
{
    std::uint64_t missing = 0;

    for (const auto type : wantedTypes)
        if (FxDataHandler::isValidUnitType (type) && findEngine (type) < 0)
            missing |= BuildQueue::bitOf (type);

    return missing;
}

void NqVantor_FxEngineHandler::rebuildEngines (bool onAudioThread) noexcept
{
    // Missing engines are appended; a type named twice is built once, and a
    // type without an engine is skipped.
    for (const auto type : wantedTypes)
    {
        if (! FxDataHandler::isValidUnitType (type) || findEngine (type) >= 0)
            continue;

        if (auto engine = createEngine (type, onAudioThread))
            engines.push_back (std::move (engine));
    }

    for (size_t i = 0; i < engines.size();)
    {
        if (wantedTypes.contains (engines[i]->getTypeId()))
        {
            ++i;
            continue;
        }

        auto unwanted = std::move (engines[i]);
        engines.erase (engines.begin() + static_cast<std::ptrdiff_t> (i));
        dropEngine (std::move (unwanted), onAudioThread);
    }

    // Wanted entries without an engine (or seen before) are passed over, so
    // the order only ever swaps engines that exist.
    size_t position = 0;

    for (const auto type : wantedTypes)
    {
        const auto found = findEngine (type, static_cast<int> (position));

        if (found < 0)
            continue;

        if (static_cast<size_t> (found) != position)
            std::swap (engines[static_cast<size_t> (found)], engines[position]);

        ++position;
    }

    for (auto& engine : engines)
        if (! engine->isPrepared())
            engine->prepare (spec);

    updateLatency();
}

std::unique_ptr<NqFxEngineBase> NqVantor_FxEngineHandler::createEngine (int typeId, bool onAudioThread) noexcept
{
    auto engine = buildQueue.takeReady (typeId);

    if (engine == nullptr)
    {
        // Not built in time by the message thread: build it here. On the
        // audio thread this allocates, once, in the block that applies the
        // rack order.
        if (engineFactory != nullptr && ! buildQueue.hasNoEngine (typeId))
            engine = engineFactory (typeId);

        if (engine == nullptr)
        {
            buildQueue.markNoEngine (typeId);
            return nullptr;
        }

        if (onAudioThread)
            ++audioThreadBuilds;

        connectBlocks (*engine);
        engine->prepare (spec);
    }
    else
    {
        connectBlocks (*engine);
    }

    if (engine->getTypeId() != typeId)
    {
        // A factory that answers with another type would let the list grow
        // past one engine per type.
        jassertfalse;
        dropEngine (std::move (engine), onAudioThread);
        return nullptr;
    }

    return engine;
}

std::unique_ptr<NqFxEngineBase> NqVantor_FxEngineHandler::buildOffAudioThread (int typeId)
{
    if (engineFactory == nullptr)
        return nullptr;

    auto engine = engineFactory (typeId);

    if (engine == nullptr)
        return nullptr;

    // The rack's blocks are in use by the audio thread while this runs, and
    // an engine may clear or fill its blocks while it prepares, so it
    // prepares on blocks of its own and gets the rack's when it joins.
    juce::HeapBlock<char> modulationMemory;
    std::array<juce::HeapBlock<char>, 4> scratchCopyMemory;
    const juce::dsp::AudioBlock<float> privateModulation (modulationMemory, modulationBlock.getNumChannels(),
                                                          modulationBlock.getNumSamples());
    std::array<juce::dsp::AudioBlock<float>, 4> privateScratch;

    for (size_t i = 0; i < privateScratch.size(); ++i)
        privateScratch[i] =
            juce::dsp::AudioBlock<float> (scratchCopyMemory[i], spec.numChannels, spec.maximumBlockSize);

    privateModulation.clear();
    for (auto& block : privateScratch)
        block.clear();

    engine->setModulationBlock (privateModulation);
    engine->setScratchBlock (privateScratch[0]);
    engine->setWorkBlocks (privateScratch[1], privateScratch[2], privateScratch[3]);
    engine->prepare (spec);

    // That memory goes away now; connectBlocks gives the engine the rack's.
    engine->setModulationBlock ({});
    engine->setScratchBlock ({});
    engine->setWorkBlocks ({}, {}, {});

    return engine;
}

void NqVantor_FxEngineHandler::connectBlocks (NqFxEngineBase& engine) const noexcept
{
    engine.setModulationBlock (modulationBlock);
    engine.setScratchBlock (scratchBlocks[0]);
    engine.setWorkBlocks (scratchBlocks[1], scratchBlocks[2], scratchBlocks[3]);
}

void NqVantor_FxEngineHandler::dropEngine (std::unique_ptr<NqFxEngineBase> engine, bool onAudioThread) noexcept
{
    if (engine == nullptr || ! onAudioThread)
        return; // freed here, off the audio thread

    const auto type = engine->getTypeId();

    if (buildQueue.retire (std::move (engine), type) != nullptr)
        ++audioThreadFrees;
}

int NqVantor_FxEngineHandler::findEngine (int typeId, int from) const noexcept
{
    for (auto i = static_cast<size_t> (juce::jmax (0, from)); i < engines.size(); ++i)
        if (engines[i]->getTypeId() == typeId)
            return static_cast<int> (i);

    return -1;
}

//==============================================================================
void NqVantor_FxEngineHandler::timerCallback()
{
    const juce::ScopedLock sl (builderLock);

    if (spec.sampleRate <= 0.0)
        return; // not prepared yet: nothing to prepare engines for

    buildQueue.service ([this] (int typeId) { return buildOffAudioThread (typeId); });
}
