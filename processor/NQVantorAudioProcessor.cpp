#include "processor/NQVantorAudioProcessor.h"
#include "processor/HostLoadScope.h"
#include "processor/DenormalsFlushedForBlock.h"
#include "processor/FilterSectionPresetTree.h"
#include "processor/PluginStateXml.h"
#include "processor/ProcessorTimerId.h"
#include "engine/MainEngine.h"
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/widgets/FrameTimer.h"

#include <functional>

namespace
{
    // One block of `channels` x `samples` floats the way juce::dsp::AudioBlock's
    // heap constructor lays it out (channel pointers, then 16-byte aligned data),
    // zero-filled.
    juce::dsp::AudioBlock<float> allocateBlock (juce::HeapBlock<char>& memory, size_t channels, size_t samples)
    {
        memory.free();
        auto block = juce::dsp::AudioBlock<float> (memory, channels, samples, 16);
        block.clear();
        return block;
    }

    // The envelope followers switched to the sidechain (bit i for follower
    // i): where the key has to be copied, the processor copies it for them
    // when the block begins, and they read only the switch it saw.
    std::uint32_t followersOfTheSidechain (const ModDataHandler& modData) noexcept
    {
        static_assert (ModDataHandler::numUnitRecords <= 32, "one bit a follower");
        std::uint32_t followers = 0;
        for (size_t i = 0; i < modData.envfUnits.size(); ++i)
            followers |= static_cast<std::uint32_t> (modData.envfUnits[i].followSidechain.get()) << i;
        return followers;
    }

    // The host's position moved on by `offset` samples, for the later pieces
    // of a host block that is processed in pieces.
    juce::Optional<juce::AudioPlayHead::PositionInfo> positionAfter (
        const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int offset, double sampleRate) noexcept
    {
        if (offset == 0 || ! position.hasValue() || ! position->getIsPlaying())
            return position;

        auto moved = *position;
        const auto seconds = offset / sampleRate;

        if (const auto samples = moved.getTimeInSamples())
            moved.setTimeInSamples (*samples + offset);
        if (const auto time = moved.getTimeInSeconds())
            moved.setTimeInSeconds (*time + seconds);
        if (const auto ppq = moved.getPpqPosition())
            if (const auto bpm = moved.getBpm())
                moved.setPpqPosition (*ppq + seconds * *bpm / 60.0);

        return moved;
    }
}

NQVantorAudioProcessor::NQVantorAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)
                                .withInput ("Sidechain", juce::AudioChannelSet::mono(), true)),
      NqParamBase (static_cast<juce::AudioProcessor&> (*this))
{
    propertyBinder.undoManager = &undoManager;
    propertyBinder.guard = &instanceGuard;
    seqData.setCallbackGuard (&instanceGuard);
    steppedEcho.setCallbackGuard (&instanceGuard);
    takeBusChannels(); // the base class announced its buses before this class was there to hear it
    mainEngine = std::make_unique<MainEngine> (filterData, modData, fxData, seqData, scopeFifo);
    mainEngine->setOutputClip (outputClipLevel); // in the pass of its non-finite check

    createDefaultState();
    loadSettings();
    saveSettings();

    filterData.bindToTree (filterMainTree);
    modData.bindToTree (modMainTree);
    fxData.bindToTree (fxMainTree);
    seqData.bindToTree (trigSeqTree);

    // The defaults just built are no change to report through the change
    // marker: a host that has no state to give a new instance (a session
    // saved without one) would otherwise see it modified a second later.
    for (auto* handler : std::initializer_list<NqDataModelBase*>{ &filterData, &modData, &fxData, &seqData })
        handler->takeChanged();

    steppedEcho.attach (*this, parameterTable.discreteIndices);
    refreshProgramName();

    // The parameter state flushes the host parameters into its tree, through
    // the undo manager, from a timer of its own that no guard of ours could
    // wrap; the host watch runs that flush instead, under the guard.
    parameterStateTimer().stopTimer();

    startTimer (StartUp, 1000);
    startTimer (HostDirtyWatch, 1000);
    startTimer (UndoRedoState, 1000);
    startTimer (HostWatch, hostWatchMs);
}

NQVantorAudioProcessor::~NQVantorAudioProcessor()
{
    // A host may destroy the instance on a thread of its own while the
    // message thread runs its timers (Ardour does, on the thread that closes
    // the session; a VST3 instance on Linux has a message thread of the
    // plug-in's own). Stopping a timer does not wait for a callback that is
    // already running, so the teardown waits for it on the instance's own
    // guard, however long it runs; callbacks that start later return at once.
    instanceGuard.beginTeardown();

    for (auto id : { ModListWatch, StartUp, ActiveSourceWatch, HostDirtyWatch, EditorReload,
                     EditorPatternRefresh, ClearUndo, UndoRedoState, ReadyGate, HostWatch })
        stopTimer (id);

    steppedEcho.detach();

    mainEngine.reset();
}

void NQVantorAudioProcessor::prepareToPlay (double sampleRate, int maximumBlockSize)
{
    readyToProcess.store (false, std::memory_order_release);
    samplesPassedThrough.store (0, std::memory_order_relaxed);

    const auto newBlockSize = (juce::uint32) juce::jmax (1, maximumBlockSize);

    if (sampleRate != processSpec.sampleRate || newBlockSize != processSpec.maximumBlockSize)
    {
        processSpec.sampleRate = sampleRate;
        processSpec.maximumBlockSize = newBlockSize;

        scopeFifo.prepare ((int) newBlockSize, sampleRate);
        modulationBuffer = allocateBlock (modulationMemory, numModulationChannels, newBlockSize);
        sidechainBlock = allocateBlock (sidechainMemory, 1, newBlockSize);
        seqData.setSidechainBlock (sidechainBlock);

        mainEngine->setModulationBlock (modulationBuffer);
        mainEngine->prepare (processSpec);

        // The rack as prepared for the new settings; the host hears of later
        // changes at the next block.
        auto& rack = mainEngine->getFxEngineHandler();
        rack.latencyChanged = false;
        setLatencySamples (rack.latencySamples);
    }

    prepared.store (true, std::memory_order_release);
    startTimer (ReadyGate, 300);
}

bool NQVantorAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    if (layouts.inputBuses.isEmpty() || layouts.outputBuses.isEmpty())
        return false;

    const auto mainIn = layouts.getMainInputChannelSet().size();
    return (mainIn == 1 || mainIn == 2) && layouts.getMainOutputChannelSet().size() == 2;
}

void NQVantorAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    const DenormalsFlushedForBlock noDenormals;
    SteppedParameterEcho::markAudioThread();

    const auto numSamples = buffer.getNumSamples();
    const auto totalIn = busChannels.totalInputs.load (std::memory_order_relaxed);
    const auto totalOut = busChannels.totalOutputs.load (std::memory_order_relaxed);

    for (auto ch = totalIn; ch < totalOut; ++ch)
        buffer.clear (ch, 0, numSamples);

    const auto monoInput = busChannels.mainInputs.load (std::memory_order_relaxed) == 1 && buffer.getNumChannels() > 1;

    auto* hostPlayHead = getPlayHead();
    const auto position =
        hostPlayHead != nullptr ? hostPlayHead->getPosition() : juce::Optional<juce::AudioPlayHead::PositionInfo>{};

    if (! readyToProcess.load (std::memory_order_acquire))
    {
        // 300 ms of audio count as the gate's 300 ms when the message thread
        // has not run its timer by then (it may be the thread rendering).
        // Blocks before any prepare count nothing: the rate is not known yet.
        const auto counted = prepared.load (std::memory_order_acquire);
        const auto passed = counted ? samplesPassedThrough.fetch_add (numSamples, std::memory_order_relaxed) : 0;
        if (! counted || (double) passed < processSpec.sampleRate * readyGateSeconds)
        {
            if (monoInput)
                buffer.copyFrom (1, 0, buffer, 0, 0, numSamples);

            readyGateRequested.store (true, std::memory_order_release);
            return;
        }

        readyToProcess.store (true, std::memory_order_release);
    }

    if (numSamples <= 0)
        return;

    if (auto& rack = mainEngine->getFxEngineHandler(); rack.latencyChanged)
    {
        rack.latencyChanged = false;
        setLatencySamples (rack.latencySamples);
    }

    // The main output bus starts at channel 0.
    auto* const* channels = buffer.getArrayOfWritePointers();
    const juce::dsp::AudioBlock<float> output (
        channels, (size_t) busChannels.mainOutputs.load (std::memory_order_relaxed), (size_t) numSamples);

    // The followers read the sidechain in place, unless the mono input is
    // about to be copied over its first channel (JUCE puts the sidechain in
    // channel 1 when the main input is mono): then it is taken first.
    const auto keyChannels = busChannels.sidechains.load (std::memory_order_relaxed);
    const auto* const* key = channels + busChannels.sidechainOffset.load (std::memory_order_relaxed);
    const auto keyTaken = monoInput && busChannels.sidechainUnderRight.load (std::memory_order_relaxed);
    const auto keyFollowers = keyTaken ? followersOfTheSidechain (modData) : SidechainKey::allFollowers;

    // A host block longer than the prepared maximum is processed in pieces,
    // so no prepared buffer is ever overrun.
    const auto chunk = (int) processSpec.maximumBlockSize;
    for (int start = 0; start < numSamples; start += chunk)
    {
        const auto length = juce::jmin (chunk, numSamples - start);

        if (keyChannels > 0)
        {
            const auto* second = keyChannels > 1 ? key[1] + start : nullptr;
            if (! keyTaken)
                seqData.setSidechainKey (key[0] + start, second, length);
            else if (keyFollowers == 0)
                seqData.setSidechainKey (nullptr, nullptr, 0, 0);
            else
                takeSidechainKey (key[0] + start, second, length, keyFollowers);
        }

        if (monoInput)
            buffer.copyFrom (1, start, buffer, 0, start, length);

        // The engine limits its output to the clip level as it goes.
        processChunk (output.getSubBlock ((size_t) start, (size_t) length), start, position);
    }

    // Nothing reads the host's channels once its block is over.
    seqData.setSidechainKey (nullptr, nullptr, 0);
}

void NQVantorAudioProcessor::processorLayoutsChanged()
{
    takeBusChannels();
}

void NQVantorAudioProcessor::takeBusChannels() noexcept
{
    busChannels.totalInputs.store (getTotalNumInputChannels(), std::memory_order_relaxed);
    busChannels.totalOutputs.store (getTotalNumOutputChannels(), std::memory_order_relaxed);
    busChannels.mainInputs.store (getChannelCountOfBus (true, 0), std::memory_order_relaxed);
    busChannels.mainOutputs.store (getChannelCountOfBus (false, 0), std::memory_order_relaxed);

    const auto hasSidechain = getBusCount (true) > 1;
    busChannels.sidechainOffset.store (hasSidechain ? getChannelIndexInProcessBlockBuffer (true, 1, 0) : 0,
                                       std::memory_order_relaxed);
    busChannels.sidechains.store (hasSidechain ? getChannelCountOfBus (true, 1) : 0, std::memory_order_relaxed);

    const auto offset = busChannels.sidechainOffset.load (std::memory_order_relaxed);
    const auto count = busChannels.sidechains.load (std::memory_order_relaxed);
    busChannels.sidechainUnderRight.store (count > 0 && offset <= 1 && offset + count > 1, std::memory_order_relaxed);
}

void NQVantorAudioProcessor::takeSidechainKey (const float* first, const float* second, int length,
                                               std::uint32_t followers) noexcept
{
    auto* copy = sidechainBlock.getChannelPointer (0);
    const SidechainKey inPlace{ first, second, length };
    const auto copied = inPlace.read (copy, juce::jmin (length, (int) sidechainBlock.getNumSamples()));
    seqData.setSidechainKey (copy, nullptr, copied, followers);
}

void NQVantorAudioProcessor::processChunk (juce::dsp::AudioBlock<float> block, int startSample,
                                           const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept
{
    const juce::dsp::ProcessContextReplacing<float> context (block);

    // The first piece (usually the whole block) reads the host's position as it is, without a copy.
    if (startSample == 0)
        mainEngine->process (context, position);
    else
        mainEngine->process (context, positionAfter (position, startSample, processSpec.sampleRate));
}

juce::Timer& NQVantorAudioProcessor::parameterStateTimer() noexcept
{
    // The parameter state's timer is a private base of it; only its callback
    // (the flush) and its start and stop are used.
    return (juce::Timer&) valueTreeState;
}

void NQVantorAudioProcessor::flushParameterState()
{
    // The callback flushes and starts its timer again; it is stopped right
    // after, on this thread, so it never fires outside the guard.
    auto& timer = parameterStateTimer();
    timer.timerCallback();
    timer.stopTimer();
}

MainEngine& NQVantorAudioProcessor::getMainEngine() noexcept
{
    return *mainEngine;
}

juce::AudioProcessorEditor* NQVantorAudioProcessor::createEditor()
{
    return new NQVantorAudioProcessorEditor (*this, filterData, modData, fxData, seqData, scopeFifo,
                                             { modRackSignal, sharedValue2, activeSourceSignal, sharedValue4 },
                                             canUndo, canRedo, propertyBinder, mainTree);
}

void NQVantorAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Steps still waiting for the watch timer reach the host before it reads
    // the state, so what it then reads back from its parameters is what the
    // state holds (a VST3 host keeps its own copy of every value). The
    // wrapper sends parameter messages only from the message thread; a call
    // from a host thread tells the host through the host's own edit handler.
    if (juce::MessageManager::existsAndIsCurrentThread())
        steppedEcho.announcePending();
    else
        steppedEcho.tellHostNow (hostEdits);

    juce::XmlElement xml (stateTag);
    {
        const InstanceGuard::StateCall stateCall (instanceGuard);
        steppedEcho.settleBeforeSave();
        writeStateToXml (xml);
    }
    hostStateCallSinceTick.store (true, std::memory_order_release);
    copyXmlToBinary (xml, destData);
}

void NQVantorAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Data that does not unwrap to an element leaves everything as it was.
    // The chunk is parsed before the timer callbacks are held off. No exception
    // may reach the host: a chunk too large for memory is refused like any
    // damaged one.
    try
    {
        const auto read = PluginStateXml::readBinary (data, sizeInBytes);
        const auto& xml = read.xml;
        if (xml == nullptr)
        {
            // Nothing given is nothing to report; anything else refused is
            // told over the editor, now or when it next opens, so a session
            // that comes back with defaults says why.
            if (read.outcome == PluginStateXml::XmlRead::Outcome::refused && sizeInBytes > 0)
            {
                {
                    const juce::SpinLock::ScopedLockType lock (hostStateNoticeLock);
                    hostStateNotice = "The state the host gave could not be read. " + read.refusal
                                      + " The plug-in kept the settings it had.";
                }
                if (auto* editor = getActiveEditor())
                    editor->postCommandMessage (editorStateNoticeCommand);
            }
            return;
        }

        {
            const InstanceGuard::StateCall stateCall (instanceGuard);
            {
                // The host knows what it loads, editor open or not; an open
                // editor's controls read the loaded values once the load is in.
                const HostLoadScope hostLoad;
                loadStateFromXml (xml.get(), {});
            }

            // What the host loaded is what it knows: the load's own changes are
            // no news to report through the change marker.
            for (auto* handler : std::initializer_list<NqDataModelBase*>{ &filterData, &modData, &fxData, &seqData })
                handler->takeChanged();

            steppedEcho.afterHostLoad();
            hostStateCallSinceTick.store (true, std::memory_order_release);
        }

        // Outside the guard: JUCE builds an editor holding the lock that
        // getActiveEditor takes, and the editor's controls take the guard as
        // they bind, so asking for the editor under the guard on a host
        // thread could deadlock with an editor being opened.
        if (auto* editor = getActiveEditor())
            editor->postCommandMessage (editorFollowParametersCommand);
    }
    catch (const std::exception&)
    {
    }
}

void NQVantorAudioProcessor::noteOpenEditor (juce::AudioProcessorEditor& editor)
{
    openEditor = &editor;
}

juce::String NQVantorAudioProcessor::takeHostStateNotice()
{
    const juce::SpinLock::ScopedLockType lock (hostStateNoticeLock);
    return std::exchange (hostStateNotice, {});
}

const juce::String NQVantorAudioProcessor::getProgramName (int)
{
    const juce::SpinLock::ScopedLockType lock (programNameLock);
    return programName;
}

void NQVantorAudioProcessor::refreshProgramName()
{
    // The host watch asks every tick: an identifier made from the text each
    // time would look it up in JUCE's string pool, under its lock.
    static const juce::Identifier presetNameId ("presetname");
    auto name = filterMainTree.getProperty (presetNameId).toString();
    if (name.isEmpty())
        name = "Default"; // hosts and validators expect every program to have a name

    const juce::SpinLock::ScopedLockType lock (programNameLock);
    if (programName != name)
        programName = name;
}

void NQVantorAudioProcessor::writeStateToXml (juce::XmlElement& element)
{
    PluginStateXml::write (*this, element);
}

juce::XmlElement NQVantorAudioProcessor::createPresetXml()
{
    const InstanceGuard::Callback read (instanceGuard);
    juce::XmlElement xml (stateTag);
    writeStateToXml (xml);
    return xml;
}

void NQVantorAudioProcessor::loadStateFromXml (const juce::XmlElement* element, const juce::String& presetNameToSet)
{
    // A preset the editor loads is an edit like any other; a host's load
    // already holds the guard (it is recursive).
    const InstanceGuard::Callback edit (instanceGuard);
    PluginStateXml::load (*this, element, presetNameToSet);

    // The sequencer's stored patterns reach the engine now, not when the
    // load's re-read timers fire: a host may render a fresh instance at once
    // on the message thread (an offline export does), and those timers would
    // get no turn before the render ends. They stay as a harmless re-read.
    seqData.readPatterns();
    mainEngine->requestSignalReset(); // nothing the previous state left in the engines outlives it

    // The name is the loaded file's whatever sections the file holds (one
    // without a filter section would otherwise keep the previous name).
    if (presetNameToSet.isNotEmpty() && element != nullptr && element->hasTagName (stateTag))
        filterMainTree.setProperty ("presetname", presetNameToSet, nullptr);
    refreshProgramName();
}

void NQVantorAudioProcessor::writeFilterSectionToTree (juce::ValueTree tree)
{
    FilterSectionPresetTree::write (*this, tree);
}

void NQVantorAudioProcessor::migrateDelayUnits (juce::ValueTree fxMain)
{
    PluginStateXml::migrateDelayUnits (fxMain);
}

void NQVantorAudioProcessor::timerCallback (int timerId)
{
    // Apart from the host's state calls, and nothing once the teardown began.
    const InstanceGuard::Callback callback (instanceGuard);
    if (! callback)
        return;

    // Every toggle changes the value, so the listeners always hear it.
    const auto toggle = [] (juce::Value& value) { value = 1 - (int) value.getValue(); };

    switch (timerId)
    {
        case ModListWatch:
            if (modData.sourceStateChanged.exchange (false, std::memory_order_acq_rel))
                toggle (modRackSignal);
            break;

        case StartUp:
            stopTimer (StartUp);
            toggle (modRackSignal);
            // From here on the host watch also takes the modulation rack's
            // flags: one wake-up for every watch, not one per flag.
            modRackWatched = true;
            break;

        case ActiveSourceWatch:
            if (modData.moduleListChanged.exchange (false, std::memory_order_acq_rel))
            {
                activeModSources = modData.wantedModules;
                toggle (activeSourceSignal);
            }
            break;

        case HostDirtyWatch:
            if (hostStateCallSinceTick.exchange (false, std::memory_order_acq_rel) && ! markerTickPassedOver)
            {
                markerTickPassedOver = true;
                break;
            }
            markerTickPassedOver = false;

            // One handler's change per tick: the flags after the first set one
            // stay set for the following ticks.
            if (filterData.takeChanged() || modData.takeChanged() || fxData.takeChanged() || seqData.takeChanged())
            {
                const auto toggled = 1.0f - getParameterValue (changeMarkerRow); // 0..1: plain is normalised
                steppedEcho.noteAnnounced (changeMarkerRow, toggled);
                setParameterValue (changeMarkerRow, toggled);
                // The marker only tells the host that the state changed: its
                // value reaches the state tree here, past the undo history, so
                // the parameter's own later write finds nothing to record. As
                // an undo step it would cut the redo list a tick after an undo.
                valueTreeState.state.getChildWithProperty ("id", parameterIds[changeMarkerRow])
                    .setProperty ("value", toggled, nullptr);
            }
            break;

        case EditorReload:
            stopTimer (EditorReload);
            if (auto* editor = openEditor.getComponent())
                editor->postCommandMessage (editorReloadCommand);
            break;

        case EditorPatternRefresh:
            stopTimer (EditorPatternRefresh);
            if (auto* editor = openEditor.getComponent())
                editor->postCommandMessage (editorPatternCommand);
            break;

        case ClearUndo:
            stopTimer (ClearUndo);
            undoManager.clearUndoHistory();
            break;

        case UndoRedoState:
            updateUndoRedoState();
            break;

        case ReadyGate:
            stopTimer (ReadyGate);
            readyToProcess.store (true, std::memory_order_release);
            break;

        case HostWatch:
            if (readyGateRequested.exchange (false, std::memory_order_acq_rel)
                && ! readyToProcess.load (std::memory_order_acquire) && ! isTimerRunning (ReadyGate))
                startTimer (ReadyGate, 300);

            steppedEcho.announcePending();
            refreshProgramName();
            flushParameterState();

            // The modulation rack's flags every other tick: their 100 ms.
            if (modRackWatched && (++hostWatchTicks % 2) == 0)
            {
                timerCallback (ModListWatch);
                timerCallback (ActiveSourceWatch);
            }
            break;

        default:
            break;
    }
}

void NQVantorAudioProcessor::parameterChanged (const juce::String& parameterId, float newValue)
{
    // The first letter of the ID names the data handler that owns the parameter.
    switch (parameterId[0])
    {
        case 'A': filterData.handleParameterChange (parameterId, newValue); break;
        case 'M': modData.applyMacroProperty (parameterId, newValue); break;
        case 'S': seqData.handleParameterChange (parameterId, newValue); break;
        default: break;
    }
}

void NQVantorAudioProcessor::setPresetName (const juce::String& name)
{
    if (name.isNotEmpty())
    {
        const InstanceGuard::Callback edit (instanceGuard);
        filterMainTree.setProperty ("presetname", name, nullptr);
        refreshProgramName();
    }
}

juce::String NQVantorAudioProcessor::getPresetName() const
{
    const InstanceGuard::Callback read (instanceGuard);
    return filterMainTree.getProperty ("presetname", "Preset").toString();
}

void NQVantorAudioProcessor::copySequencerPattern (int sourcePattern, int targetPattern)
{
    const InstanceGuard::Callback edit (instanceGuard);
    auto& tree = trigSeqTree;
    const juce::String gridPrefix ("gridptrn");
    const auto source = tree.getChildWithName (gridPrefix + juce::String (sourcePattern + 1));
    auto target = tree.getChildWithName (gridPrefix + juce::String (targetPattern + 1));

    if (! target.isValid())
    {
        target = juce::ValueTree (gridPrefix + juce::String (targetPattern + 1));
        tree.appendChild (target, nullptr);
    }

    if (! source.isValid())
        tree.removeChild (target, nullptr);
    else if (target != source)
        target.copyPropertiesFrom (source, nullptr);

    if (auto probabilities = tree.getChildWithName ("probptrn"); probabilities.isValid())
    {
        const auto sourceRow = probabilities.getChildWithName ("ptrn" + juce::String (sourcePattern + 1));
        auto targetRow = probabilities.getChildWithName ("ptrn" + juce::String (targetPattern + 1));
        const auto appendRow = sourceRow.isValid() && ! targetRow.isValid();

        if (appendRow)
            targetRow = juce::ValueTree ("ptrn" + juce::String (targetPattern + 1));

        if (targetRow.isValid())
            for (int k = 1; k <= 16; ++k)
            {
                const juce::Identifier key ("prob" + juce::String (k));
                targetRow.setProperty (key, sourceRow.isValid() ? sourceRow.getProperty (key, 1.0) : juce::var (1.0),
                                       nullptr);
            }

        if (appendRow)
            probabilities.appendChild (targetRow, nullptr);
    }

    seqData.readPatterns();
    startTimer (EditorPatternRefresh, 50);
}

bool NQVantorAudioProcessor::isModSourceInActiveList (int sourceId) const
{
    const auto contains = [this] (int unitType) {
        return std::find (activeModSources.begin(), activeModSources.end(), unitType) != activeModSources.end();
    };

    if (activeModSources.empty())
        return false;

    // XY pads and 2-D LFOs give two sources per unit.
    if (sourceId >= 16 && sourceId <= 23)
        return contains (16 + (sourceId - 16) / 2);
    if (sourceId >= 32 && sourceId <= 39)
        return contains (32 + (sourceId - 32) / 2);

    // A macro unit offers as many sources as its count shows.
    if (sourceId >= 40 && sourceId <= 43)
        return contains (40) && modData.macros[0].count.get() >= sourceId - 40;
    if (sourceId >= 44 && sourceId <= 47)
        return contains (41) && modData.macros[4].count.get() >= sourceId - 44;

    return contains (sourceId);
}

namespace
{
    // Ticks the host watch on the frames of the editor's window.
    class EditorHostWatch final : public FrameMultiTimer
    {
    public:
        EditorHostWatch (juce::Component& editor, NQVantorAudioProcessor& processorToWatch, std::function<void()> onEnd)
            : FrameMultiTimer (&editor)
            , processor (processorToWatch)
            , ended (std::move (onEnd))
        {
            startTimer (HostWatch, NQVantorAudioProcessor::hostWatchMs);
        }

        ~EditorHostWatch() override
        {
            stopTimer (HostWatch);
            ended();
        }

        void timerCallback (int timerId) override { processor.timerCallback (timerId); }

    private:
        NQVantorAudioProcessor& processor;
        std::function<void()> ended;
    };
} // namespace

std::unique_ptr<FrameMultiTimer> NQVantorAudioProcessor::rideHostWatchOn (juce::Component& editor)
{
    if (editorHostWatches++ == 0)
        stopTimer (HostWatch);

    return std::make_unique<EditorHostWatch> (editor, *this,
                                              [this]
                                              {
                                                  if (--editorHostWatches == 0)
                                                      startTimer (HostWatch, hostWatchMs);
                                              });
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new NQVantorAudioProcessor();
}
