#include "engine/NqVantor_FxEngineHandler.h"

#include "model/ModDataHandler.h"

#include <algorithm>
#include <utility>

NqVantor_FxEngineHandler::NqVantor_FxEngineHandler (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                                    FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse,
                                                    ScopeFifo* scopeFifoToUse)
    : filterData (filterDataToUse)
    , modData (modDataToUse)
    , fxData (fxDataToUse)
    , gateData (gateDataToUse)
    , scopeFifo (scopeFifoToUse)
    , engineList (*this,
                  [this] (int typeId) {
                      return FxEngineFactory::create (typeId, { filterData, fxData, modData, gateData, scopeFifo });
                  })
{
    rackMixer.setMixingRule (juce::dsp::DryWetMixingRule::squareRoot3dB);
    rackMixer.setWetMixProportion (1.0f);

    // A published rack order wakes the builder, which sleeps while idle.
    fxData.publishHook.install (this, [this] { engineList.wake(); });
}

NqVantor_FxEngineHandler::~NqVantor_FxEngineHandler()
{
    fxData.publishHook.remove (this);
}

//==============================================================================
void NqVantor_FxEngineHandler::setModulationBlock (const juce::dsp::AudioBlock<float>& block)
{
    engineList.setModulationBlock (block);
}

void NqVantor_FxEngineHandler::setEngineFactory (EngineFactory newFactory)
{
    engineList.setEngineFactory (std::move (newFactory));
}

//==============================================================================
void NqVantor_FxEngineHandler::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    const juce::ScopedLock sl (engineList.getBuilderLock());
    engineList.beginPrepare (newSpec);
    const auto& spec = engineList.getSpec();

    for (size_t i = 0; i < scratchBlocks.size(); ++i)
    {
        scratchBlocks[i] = juce::dsp::AudioBlock<float> (scratchMemory[i], spec.numChannels, spec.maximumBlockSize);
        scratchBlocks[i].clear();
    }

    rackMixer.prepare (spec);
    appliedMixSetting = {};

    for (auto& engine : engineList.getEngines())
    {
        connectEngine (*engine);
        engine->prepare (spec);
    }

    // No block runs now, so a waiting rack order is applied here rather than
    // by a block that would have to build its engines.
    takeWaitingRackOrder();
    engineList.applyWaitingNow (wantedTypes);

    updateLatency();
}

void NqVantor_FxEngineHandler::reset() noexcept
{
    resetRack (false);
}

void NqVantor_FxEngineHandler::clearSignalState() noexcept
{
    resetRack (true);
}

void NqVantor_FxEngineHandler::clearSignalStateStep (int step) noexcept
{
    const auto& engines = engineList.getEngines();

    if (step == 0)
    {
        modData.previousBlockLength = 0;
        engineList.getModulationBlock().clear();
        rackMixer.reset();
    }
    else if (step > 0 && static_cast<size_t> (step - 1) < engines.size())
    {
        engines[static_cast<size_t> (step - 1)]->clearSignalState();
    }
}

void NqVantor_FxEngineHandler::resetRack (bool clearSignals) noexcept
{
    modData.previousBlockLength = 0;
    engineList.getModulationBlock().clear();

    for (auto& engine : engineList.getEngines())
    {
        if (clearSignals)
            engine->clearSignalState();
        else
            engine->reset();
    }

    rackMixer.reset();
}

void NqVantor_FxEngineHandler::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    takeWaitingRackOrder();

    if (engineList.isRebuildWaiting())
        engineList.applyWhenBuilt (wantedTypes, static_cast<int> (context.getOutputBlock().getNumSamples()));

    // Checked every block: an engine's latency can change without a rebuild
    // (a filter model created at its first block, an oversampling switch).
    updateLatency();

    // The dry path waits as long as the engines do, so the rack switched off
    // stays in time with the latency the host compensates.
    // Setting either to the value it has changes nothing, so a block in which
    // neither moved leaves the mixer as it is.
    const auto mixSetting = MixSetting{ juce::jlimit (0, maxRackLatency, latencySamples), fxData.rackOn.get() };
    if (! restShortcuts || ! (mixSetting == appliedMixSetting))
    {
        rackMixer.setWetLatency (static_cast<float> (mixSetting.latency));
        rackMixer.setWetMixProportion (mixSetting.rackOn ? 1.0f : 0.0f);
        appliedMixSetting = mixSetting;
    }

    // Fully wet with its gains at rest, the mix would add the dry signal
    // times 0: the mixer keeps only the history its latency line may read
    // later, so the dry path that fades in when the rack is switched off
    // starts from the right input, and the mix pass is skipped.
    const auto dryResting = restShortcuts && rackMixer.isRestingFullyWet();
    rackMixer.pushDrySamples (context.getInputBlock());

    // In place, so each engine processes the output of the one before it.
    for (auto& engine : engineList.getEngines())
        engine->process (context);

    for (auto& engine : engineList.getEngines())
        engine->afterBlock();

    if (! dryResting)
        rackMixer.mixWetSamples (context.getOutputBlock());

    // Unmixed, the rack's output is what its last engine left.
    const auto numEngines = engineList.getNumEngines();
    outputPeak = dryResting && numEngines > 0 ? engineList.getEngine (numEngines - 1)->getOutputPeak() : -1.0f;
}

void NqVantor_FxEngineHandler::updateLatency() noexcept
{
    int total = 0;

    for (const auto& engine : engineList.getEngines())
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
        engineList.startWaiting();
}

void NqVantor_FxEngineHandler::enginesRebuilt() noexcept
{
    const auto& spec = engineList.getSpec();

    for (auto& engine : engineList.getEngines())
        if (! engine->isPrepared())
            engine->prepare (spec);

    updateLatency();
}

void NqVantor_FxEngineHandler::prepareOffAudioThread (NqFxEngineBase& engine, const juce::dsp::ProcessSpec& spec)
{
    // The rack's blocks are in use by the audio thread while this runs, and
    // an engine may clear or fill its blocks while it prepares, so it
    // prepares on blocks of its own and gets the rack's when it joins.
    juce::HeapBlock<char> modulationMemory;
    std::array<juce::HeapBlock<char>, 4> scratchCopyMemory;
    const auto& modulationBlock = engineList.getModulationBlock();
    const juce::dsp::AudioBlock<float> privateModulation (modulationMemory, modulationBlock.getNumChannels(),
                                                          modulationBlock.getNumSamples());
    std::array<juce::dsp::AudioBlock<float>, 4> privateScratch;

    for (size_t i = 0; i < privateScratch.size(); ++i)
        privateScratch[i] =
            juce::dsp::AudioBlock<float> (scratchCopyMemory[i], spec.numChannels, spec.maximumBlockSize);

    privateModulation.clear();
    for (auto& block : privateScratch)
        block.clear();

    engine.setModulationBlock (privateModulation);
    engine.setScratchBlock (privateScratch[0]);
    engine.setWorkBlocks (privateScratch[1], privateScratch[2], privateScratch[3]);
    engine.prepare (spec);

    // That memory goes away now; connectEngine gives the engine the rack's.
    engine.setModulationBlock ({});
    engine.setScratchBlock ({});
    engine.setWorkBlocks ({}, {}, {});
}

void NqVantor_FxEngineHandler::connectEngine (NqFxEngineBase& engine) noexcept
{
    engine.setModulationBlock (engineList.getModulationBlock());
    engine.setScratchBlock (scratchBlocks[0]);
    engine.setWorkBlocks (scratchBlocks[1], scratchBlocks[2], scratchBlocks[3]);
}
