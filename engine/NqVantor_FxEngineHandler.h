// Owns the engines of the effect rack and runs them in series on the host block.
#pragma once

#include "engine/EngineBuildQueue.h"
#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "model/FxDataHandler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class FilterEngineData;
class ModDataHandler;
class GateCtrlSeqData;
class ScopeFifo;

// Keeps one engine per effect type of the rack order, in that order, and runs
// them in place one after the other behind a rack-wide dry/wet mixer that
// switches the whole rack in and out without clicks.
//
// A new rack order is applied at the start of a block: missing engines are
// added, unwanted ones dropped, the rest (with their state) put in order.
// Engines are built and freed by the message thread (a timer) so the audio
// thread neither allocates nor frees for a rack change: the old rack keeps
// playing until the new engines are ready, at most maxBuildWaitSeconds of
// audio, after which the audio thread builds the missing ones itself (a
// blocked message thread, an offline render). prepare applies a waiting rack
// order at once, so a freshly prepared rack processes without allocating.
//
// The rack latency is re-summed every block and latencyChanged is raised when
// it moves; the host learns it through the processor, and the rack's own dry
// path is delayed by it so that switching the rack off stays in time.
class NqVantor_FxEngineHandler : public juce::dsp::ProcessorBase, private juce::Timer
{
public:
    using EngineFactory = std::function<std::unique_ptr<NqFxEngineBase> (int typeId)>;

    static constexpr int maxRackLatency = 128; // as far as the master dry path can follow
    static constexpr double maxBuildWaitSeconds = 0.2;
    static constexpr int builderIntervalMs = 20;

    NqVantor_FxEngineHandler (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                              GateCtrlSeqData& gateData, ScopeFifo* scopeFifo);
    ~NqVantor_FxEngineHandler() override;

    // The processor's modulation buffer (not owned), passed on to every
    // engine. Call while no block is processed.
    void setModulationBlock (const juce::dsp::AudioBlock<float>& block);

    // Allocates the shared scratch blocks and prepares the rack mixer and
    // every engine; a rack order that is waiting is applied here.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Clears the modulation buffer and the hold length of the modulation
    // rack, resets every engine and the rack mixer.
    void reset() noexcept override;

    // Sums the engines' latencies; a change is stored and flagged.
    void updateLatency() noexcept;

    // Replaces the type-to-engine mapping (FxEngineFactory by default). It
    // runs on the message thread, in prepare, or on the audio thread when a
    // build is overdue. Call while no block is processed.
    void setEngineFactory (EngineFactory newFactory);

    int getNumEngines() const noexcept { return static_cast<int> (engines.size()); }
    NqFxEngineBase* getEngine (int index) const noexcept;

    // Whether a rack order has been taken and waits for its engines.
    bool isRebuildWaiting() const noexcept { return rebuildWaiting; }

    // Engines the audio thread had to build or free itself since
    // construction (0 when the message thread kept up).
    int getAudioThreadBuildCount() const noexcept { return audioThreadBuilds; }
    int getAudioThreadFreeCount() const noexcept { return audioThreadFrees; }

    //==========================================================================
    // Audio thread: the rack latency for the host; the main engine clears the
    // flag once it has passed the value on.
    int latencySamples = 0;
    bool latencyChanged = false;

private:
    using BuildQueue = EngineBuildQueue<NqFxEngineBase, FxDataHandler::numUnitTypes>;

    void timerCallback() override;

    void takeWaitingRackOrder() noexcept;
    void applyWhenBuilt (int numSamples) noexcept;
    std::uint64_t missingTypes() const noexcept;
    void rebuildEngines (bool onAudioThread) noexcept;
    std::unique_ptr<NqFxEngineBase> createEngine (int typeId, bool onAudioThread) noexcept;
    std::unique_ptr<NqFxEngineBase> buildOffAudioThread (int typeId);
    void connectBlocks (NqFxEngineBase& engine) const noexcept;
    void dropEngine (std::unique_ptr<NqFxEngineBase> engine, bool onAudioThread) noexcept;
    int findEngine (int typeId, int from = 0) const noexcept;

    juce::dsp::ProcessSpec spec{ 0.0, 0, 0 };
    juce::dsp::DryWetMixer<float> rackMixer{ maxRackLatency };
    std::vector<std::unique_ptr<NqFxEngineBase>> engines;
    juce::dsp::AudioBlock<float> modulationBlock;
    FilterEngineData& filterData;
    ModDataHandler& modData;
    FxDataHandler& fxData;
    std::array<juce::HeapBlock<char>, 4> scratchMemory;
    std::array<juce::dsp::AudioBlock<float>, 4> scratchBlocks;
    GateCtrlSeqData& gateData;
    ScopeFifo* scopeFifo;

    EngineFactory engineFactory;
    BuildQueue buildQueue;
    juce::CriticalSection builderLock; // message thread and prepare only, never the audio thread

    FxDataHandler::WantedTypes wantedTypes; // the rack order being applied
    bool rebuildWaiting = false;
    int waitedSamples = 0;
    int audioThreadBuilds = 0;
    int audioThreadFrees = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVantor_FxEngineHandler)
};
