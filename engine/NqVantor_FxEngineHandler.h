// Owns the engines of the effect rack and runs them in series on the host block.
#pragma once

#include "engine/FxEngineFactory.h"
#include "engine/NqFxEngineBase.h"
#include "engine/RackEngineList.h"
#include "engine/effects/common/WholeSampleDryWetMixer.h"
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
// A new rack order is applied at the start of a block by RackEngineList,
// which builds and frees the engines off the audio thread; the old rack keeps
// playing meanwhile. prepare applies a waiting rack order at once, so a
// freshly prepared rack processes without allocating.
//
// The rack latency is re-summed every block and latencyChanged is raised when
// it moves; the host learns it through the processor, and the rack's own dry
// path is delayed by it so that switching the rack off stays in time.
class NqVantor_FxEngineHandler : public juce::dsp::ProcessorBase,
                                 private RackEngineList<NqFxEngineBase, FxDataHandler::numUnitTypes>::Owner
{
    using EngineList = RackEngineList<NqFxEngineBase, FxDataHandler::numUnitTypes>;

public:
    using EngineFactory = EngineList::EngineFactory;

    static constexpr int maxRackLatency = 128; // as far as the master dry path can follow
    static constexpr double maxBuildWaitSeconds = EngineList::maxBuildWaitSeconds;
    static constexpr int builderIntervalMs = EngineList::builderIntervalMs;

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

    // The same, but every engine also drops its signal state (after a state
    // load), where a reset lets a filter that is playing carry on.
    void clearSignalState() noexcept;

    // The same in steps, for a caller that spreads the work over blocks in
    // which the rack does not run: step 0 clears the modulation buffer and
    // the rack mixer, step i > 0 the signal state of engine i - 1.
    int getNumClearSteps() const noexcept { return 1 + static_cast<int> (engineList.getEngines().size()); }
    void clearSignalStateStep (int step) noexcept;

    // Sums the engines' latencies; a change is stored and flagged.
    void updateLatency() noexcept;

    // The instance's rest: one engine in the rack, resting whole (see
    // NqFxEngineBase::restsWhole), no rack order waiting, the rack mix
    // resting fully wet as set for the switch as it stands. A block of
    // process then takes the rack's settings as they are, stores nothing for
    // the rack's dry path (it reads the master's line) and has its engine
    // delay the input: processResting does just that. It takes the two tests
    // below.
    //
    // The part of it that only this handler's own blocks change (the
    // engine list as swapped in, the latency, the rack mixer, the shortcuts
    // switch): it holds from the block of process that left it until the
    // next block of process, a reset or a prepare.
    bool restsSteady() const noexcept
    {
        return restShortcuts && engineList.getNumEngines() == 1 &&
               appliedMixSetting.latency == juce::jlimit (0, maxRackLatency, latencySamples) &&
               rackMixer.isRestingFullyWet();
    }

    // The rest of it, which other threads can end at any block: a rack order
    // waiting, the rack switch, the resting engine's own inputs. Only while
    // restsSteady holds.
    bool restsStill() const noexcept
    {
        return ! fxData.isRebuildPending() && ! engineList.isRebuildWaiting() &&
               fxData.rackOn.get() == appliedMixSetting.rackOn && engineList.getEngine (0)->restsWhole();
    }

    // Only where restsSteady and restsStill; false where the block needs
    // process after all (the block and the rack are then as they were).
    bool processResting (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        auto* engine = engineList.getEngine (0);
        if (! engine->processResting (block))
            return false;

        outputPeak = engine->getOutputPeak();
        return true;
    }

    // While it rests whole: the line whose newest samples are the rack's input.
    const LatencyDelayLine* getRestingInputLine() const noexcept
    {
        return engineList.getEngine (0)->getRestingInputLine();
    }

    // On by default: a rack mix that is fully wet with its gains at rest keeps
    // only the dry history its latency line can read, and its mix pass (which
    // would add the dry signal times 0) is skipped. Off, every block takes
    // the full path, for tests that compare the two.
    void setRestShortcuts (bool enabled) noexcept
    {
        restShortcuts = enabled;
        rackMixer.setRestShortcuts (enabled);
    }

    // The rack's dry path reads the owner mixer's history instead of storing
    // it again: the owner must be pushed, every block just before process,
    // the block process is given (see WholeSampleDryWetMixer::readDryLineOf).
    // nullptr: a history of its own. Call while no block is processed.
    void readDryHistoryOf (WholeSampleDryWetMixer* owner) noexcept { rackMixer.readDryLineOf (owner); }

    // Replaces the type-to-engine mapping (FxEngineFactory by default). It
    // runs on the message thread, in prepare, or on the audio thread when a
    // build is overdue. Call while no block is processed.
    void setEngineFactory (EngineFactory newFactory);

    int getNumEngines() const noexcept { return engineList.getNumEngines(); }
    NqFxEngineBase* getEngine (int index) const noexcept { return engineList.getEngine (index); }

    // Whether a rack order has been taken and waits for its engines.
    bool isRebuildWaiting() const noexcept { return engineList.isRebuildWaiting(); }

    // Engines the audio thread had to build or free itself since
    // construction (0 when the message thread kept up).
    int getAudioThreadBuildCount() const noexcept { return engineList.getAudioThreadBuildCount(); }
    int getAudioThreadFreeCount() const noexcept { return engineList.getAudioThreadFreeCount(); }

    // Whether the message thread's engine builder is ticking (for tests).
    bool isBuilderRunning() const noexcept { return engineList.isBuilderRunning(); }

    //==========================================================================
    // Audio thread: the rack latency for the host; the main engine clears the
    // flag once it has passed the value on.
    int latencySamples = 0;
    bool latencyChanged = false;

    // After process: the largest magnitude of the block it left, when every
    // sample of it is known to be finite (the rest shortcuts on); -1 when not.
    float outputPeak = -1.0f;

private:
    void connectEngine (NqFxEngineBase& engine) noexcept override;
    void prepareOffAudioThread (NqFxEngineBase& engine, const juce::dsp::ProcessSpec& spec) override;
    void enginesRebuilt() noexcept override;
    bool isListPublished() const noexcept override { return fxData.isRebuildPending(); }

    void takeWaitingRackOrder() noexcept;
    void resetRack (bool clearSignals) noexcept;

    WholeSampleDryWetMixer rackMixer{ maxRackLatency };
    bool restShortcuts = true;

    // What the rack mixer was last set from; none until the first block.
    struct MixSetting
    {
        int latency = -1;
        bool rackOn = false;
        bool operator== (const MixSetting& other) const noexcept
        {
            return latency == other.latency && rackOn == other.rackOn;
        }
    };
    MixSetting appliedMixSetting;
    FilterEngineData& filterData;
    ModDataHandler& modData;
    FxDataHandler& fxData;
    std::array<juce::HeapBlock<char>, 4> scratchMemory;
    std::array<juce::dsp::AudioBlock<float>, 4> scratchBlocks;
    GateCtrlSeqData& gateData;
    ScopeFifo* scopeFifo;

    FxDataHandler::WantedTypes wantedTypes; // the rack order being applied

    // Last, so its engines go (and its builder stops) before the blocks and
    // data they use.
    EngineList engineList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVantor_FxEngineHandler)
};
