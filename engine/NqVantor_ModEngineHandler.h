// Owns the modulator engines and fills the modulation buffer once per block.
#pragma once

#include "engine/EngineBuildQueue.h"
#include "engine/ModSourceId.h"
#include "engine/NqModEngineBase.h"
#include "model/ModDataHandler.h"

#include <juce_dsp/juce_dsp.h>

#include <functional>
#include <memory>
#include <vector>

class GateCtrlSeqData;

// Keeps one engine per modulator of the module list, in list order, and runs
// them before the effect rack so every knob reads this block's modulation.
// Each block starts by holding every channel at the last value of the
// previous block; engines then overwrite their own channels. An engine that
// reads a source later in the list therefore sees its value held from the
// previous block, and the channel of a removed modulator keeps its last value.
//
// A new module list is applied at the start of a block: missing engines are
// added, unwanted ones dropped, the rest (with their state) put in order.
// Engines are built and freed by the message thread (a timer) so the audio
// thread neither allocates nor frees for a list change: the old engines keep
// running until the new ones are ready, at most maxBuildWaitSeconds of audio,
// after which the audio thread builds the missing ones itself. prepare
// applies a waiting list at once.
class NqVantor_ModEngineHandler : public juce::dsp::ProcessorBase, private juce::Timer
{
public:
    using EngineFactory = std::function<std::unique_ptr<NqModEngineBase> (int typeId)>;

    static constexpr double maxBuildWaitSeconds = 0.2;
    static constexpr int builderIntervalMs = 20;

    NqVantor_ModEngineHandler (ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqVantor_ModEngineHandler() override;

    // The processor's modulation buffer (not owned), also given to every
    // engine. Call while no block is processed.
    void setModulationBlock (const juce::dsp::AudioBlock<float>& block);

    // Prepares every engine, applies a waiting module list, then resets.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Forgets the previous block's length (no hold in the next block) and
    // resets every engine.
    void reset() noexcept override;

    // Every engine in list order; the main engine calls it when the host
    // jumps back inside a loop.
    void restartEngines() noexcept;

    // Fills every channel over the whole buffer with its last sample of a
    // previous block of the given length. Nothing happens for a length of 0.
    void holdLastValues (int previousBlockLength) noexcept;

    // Replaces the type-to-engine mapping (ModEngineFactory by default). It
    // runs on the message thread, in prepare, or on the audio thread when a
    // build is overdue. Call while no block is processed.
    void setEngineFactory (EngineFactory newFactory);

    int getNumEngines() const noexcept { return static_cast<int> (engines.size()); }
    NqModEngineBase* getEngine (int index) const noexcept;

    bool isRebuildWaiting() const noexcept { return rebuildWaiting; }
    int getAudioThreadBuildCount() const noexcept { return audioThreadBuilds; }
    int getAudioThreadFreeCount() const noexcept { return audioThreadFrees; }

private:
    using BuildQueue = EngineBuildQueue<NqModEngineBase, ModSourceId::numSources>;

    void timerCallback() override;

    void takeWaitingModuleList() noexcept;
    void applyWhenBuilt (int numSamples) noexcept;
    std::uint64_t missingTypes() const noexcept;
    bool isWanted (int typeId) const noexcept;
    void rebuildEngines (bool onAudioThread) noexcept;
    std::unique_ptr<NqModEngineBase> createEngine (int typeId, bool onAudioThread) noexcept;
    std::unique_ptr<NqModEngineBase> buildOffAudioThread (int typeId);
    void dropEngine (std::unique_ptr<NqModEngineBase> engine, bool onAudioThread) noexcept;
    int findEngine (int typeId, int from = 0) const noexcept;

    juce::dsp::ProcessSpec spec{ 0.0, 0, 0 };
    std::vector<std::unique_ptr<NqModEngineBase>> engines;
    juce::dsp::AudioBlock<float> modulationBlock;
    ModDataHandler& modData;
    GateCtrlSeqData& gateData;

    EngineFactory engineFactory;
    BuildQueue buildQueue;
    juce::CriticalSection builderLock; // message thread and prepare only, never the audio thread

    WantedModuleList wantedModules; // the module list being applied
    bool rebuildWaiting = false;
    int waitedSamples = 0;
    int audioThreadBuilds = 0;
    int audioThreadFrees = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVantor_ModEngineHandler)
};
