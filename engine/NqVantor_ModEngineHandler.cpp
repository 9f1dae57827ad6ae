#include "engine/NqVantor_ModEngineHandler.h"

#include "engine/ModEngineFactory.h"

#include <algorithm>
#include <utility>

NqVantor_ModEngineHandler::NqVantor_ModEngineHandler (ModDataHandler& modDataToUse, GateCtrlSeqData& gateDataToUse)
    : modData (modDataToUse)
    , gateData (gateDataToUse)
{
    // Room for every modulator type, so applying a list never grows it.
    engines.reserve (static_cast<size_t> (ModSourceId::numSources));

    engineFactory = [this] (int typeId) { return ModEngineFactory::create (typeId, modData, gateData); };

    startTimer (builderIntervalMs);
}

NqVantor_ModEngineHandler::~NqVantor_ModEngineHandler()
{
    stopTimer();

    const juce::ScopedLock sl (builderLock);
    buildQueue.clear();

    for (auto& engine : engines)
        engine.reset();
}

//==============================================================================
void NqVantor_ModEngineHandler::setModulationBlock (const juce::dsp::AudioBlock<float>& block)
{
    const juce::ScopedLock sl (builderLock);
    modulationBlock = block;

    for (auto& engine : engines)
        engine->setModulationBlock (modulationBlock);
}

void NqVantor_ModEngineHandler::setEngineFactory (EngineFactory newFactory)
{
    const juce::ScopedLock sl (builderLock);
    buildQueue.clear(); // engines of the previous mapping
    engineFactory = std::move (newFactory);
}

NqModEngineBase* NqVantor_ModEngineHandler::getEngine (int index) const noexcept
{
    return juce::isPositiveAndBelow (index, getNumEngines()) ? engines[static_cast<size_t> (index)].get() : nullptr;
}

//==============================================================================
void NqVantor_ModEngineHandler::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const juce::ScopedLock sl (builderLock);

    // Engines waiting in the queue were prepared for the previous spec.
    buildQueue.clear();
    spec = newSpec;

    for (auto& engine : engines)
        engine->prepare (spec);

    // No block runs now, so a waiting list is applied here rather than by a
    // block that would have to build its engines.
    takeWaitingModuleList();

    if (rebuildWaiting)
    {
        rebuildEngines (false);
        rebuildWaiting = false;
    }

    reset();
}

void NqVantor_ModEngineHandler::reset() noexcept
{
    modData.previousBlockLength = 0;

    for (auto& engine : engines)
        engine->reset();
}

void NqVantor_ModEngineHandler::restartEngines() noexcept
{
    for (auto& engine : engines)
        engine->restart();
}

void NqVantor_ModEngineHandler::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto numSamples = static_cast<int> (context.getOutputBlock().getNumSamples());

    takeWaitingModuleList();

    if (rebuildWaiting)
        applyWhenBuilt (numSamples);

    if (! modData.modulationOn)
    {
        // Engines keep their state and resume when the rack is switched on.
        modulationBlock.clear();
        return;
    }

    const int previous = modData.previousBlockLength;
    modData.previousBlockLength = numSamples;
    holdLastValues (previous);

    for (auto& engine : engines)
        engine->process (context);

    for (auto& engine : engines)
        engine->publishDisplayState();
}

void NqVantor_ModEngineHandler::holdLastValues (int previousBlockLength) noexcept
{
    const auto length = static_cast<int> (modulationBlock.getNumSamples());

    if (previousBlockLength <= 0 || length <= 0)
        return;

    // The previous block's final value, so that a source read by an engine
    // earlier in the list continues exactly where it stopped.
    const auto index = static_cast<size_t> (std::min (previousBlockLength, length) - 1);

    for (size_t channel = 0; channel < modulationBlock.getNumChannels(); ++channel)
    {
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
        rebuildWaiting = true;
        waitedSamples = 0;
    }
}

void NqVantor_ModEngineHandler::applyWhenBuilt (int numSamples) noexcept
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

std::uint64_t NqVantor_ModEngineHandler::missingTypes() const noexcept
{
    std::uint64_t missing = 0;

    for (const auto type : wantedModules)
        if (ModSourceId::isValid (type) && findEngine (type) < 0)
            missing |= BuildQueue::bitOf (type);

    return missing;
}

bool NqVantor_ModEngineHandler::isWanted (int typeId) const noexcept
{
    return std::find (wantedModules.begin(), wantedModules.end(), typeId) != wantedModules.end();
}

void NqVantor_ModEngineHandler::rebuildEngines (bool onAudioThread) noexcept
{
    // Missing engines are appended; a type named twice is built once, and a
    // type without an engine is skipped.
    for (const auto type : wantedModules)
    {
        if (! ModSourceId::isValid (type) || findEngine (type) >= 0)
            continue;

        if (auto engine = createEngine (type, onAudioThread))
            engines.push_back (std::move (engine));
    }

    for (size_t i = 0; i < engines.size();)
    {
        if (isWanted (engines[i]->getTypeId()))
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

    for (const auto type : wantedModules)
    {
        const auto found = findEngine (type, static_cast<int> (position));

        if (found < 0)
            continue;

        if (static_cast<size_t> (found) != position)
            std::swap (engines[static_cast<size_t> (found)], engines[position]);

        ++position;
    }
}

std::unique_ptr<NqModEngineBase> NqVantor_ModEngineHandler::createEngine (int typeId, bool onAudioThread) noexcept
{
    auto engine = buildQueue.takeReady (typeId);

    if (engine == nullptr)
    {
        // Not built in time by the message thread: build it here. On the
        // audio thread this allocates, once, in the block that applies the
        // list.
        if (engineFactory != nullptr && ! buildQueue.hasNoEngine (typeId))
            engine = engineFactory (typeId);

        if (engine == nullptr)
        {
            buildQueue.markNoEngine (typeId);
            return nullptr;
        }

        if (onAudioThread)
            ++audioThreadBuilds;

        engine->setModulationBlock (modulationBlock);
        engine->prepare (spec);
    }
    else
    {
        engine->setModulationBlock (modulationBlock);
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

std::unique_ptr<NqModEngineBase> NqVantor_ModEngineHandler::buildOffAudioThread (int typeId)
{
    if (engineFactory == nullptr)
        return nullptr;

    auto engine = engineFactory (typeId);

    if (engine == nullptr)
        return nullptr;

    // The audio thread writes the shared buffer while this runs, and an
    // engine may write its channels while it prepares, so it prepares on a
    // buffer of its own and gets the shared one when it joins.
    juce::HeapBlock<char> memory;
    const juce::dsp::AudioBlock<float> privateBlock (memory, modulationBlock.getNumChannels(),
                                                     modulationBlock.getNumSamples());
    privateBlock.clear();

    engine->setModulationBlock (privateBlock);
    engine->prepare (spec);
    engine->setModulationBlock ({});

    return engine;
}

void NqVantor_ModEngineHandler::dropEngine (std::unique_ptr<NqModEngineBase> engine, bool onAudioThread) noexcept
{
    if (engine == nullptr || ! onAudioThread)
        return; // freed here, off the audio thread

    const auto type = engine->getTypeId();

    if (buildQueue.retire (std::move (engine), type) != nullptr)
        ++audioThreadFrees;
}

int NqVantor_ModEngineHandler::findEngine (int typeId, int from) const noexcept
{
    for (auto i = static_cast<size_t> (juce::jmax (0, from)); i < engines.size(); ++i)
        if (engines[i]->getTypeId() == typeId)
            return static_cast<int> (i);

    return -1;
}

//==============================================================================
void NqVantor_ModEngineHandler::timerCallback()
{
    const juce::ScopedLock sl (builderLock);

    if (spec.sampleRate <= 0.0)
        return; // not prepared yet: nothing to prepare engines for

    buildQueue.service ([this] (int typeId) { return buildOffAudioThread (typeId); });
}
