// Owns the modulator engines and fills the modulation buffer once per block.
#pragma once

#include "shared/ModSourceId.h"
#include "engine/NqModEngineBase.h"
#include "engine/RackEngineList.h"
#include "model/ModDataHandler.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <functional>
#include <memory>
#include <vector>

class GateCtrlSeqData;

// Keeps one engine per modulator of the module list, in list order, and runs
// them before the effect rack so every knob reads this block's modulation.
// Each block starts by holding the channels that engines wrote in the
// previous block at their last value; engines then overwrite their own
// channels. An engine that reads a source later in the list therefore sees
// its value held from the previous block, and the channel of a removed
// modulator is held once more in the block after its removal and then keeps
// that constant value. A channel no engine wrote is already constant (held
// before, cleared, or never written), so it costs nothing.
//
// A new module list is applied at the start of a block by RackEngineList,
// which builds and frees the engines off the audio thread; the old engines
// keep running meanwhile. prepare applies a waiting list at once.
class NqVantor_ModEngineHandler : public juce::dsp::ProcessorBase,
                                  private RackEngineList<NqModEngineBase, ModSourceId::numSources>::Owner
{
    using EngineList = RackEngineList<NqModEngineBase, ModSourceId::numSources>;

public:
    using EngineFactory = EngineList::EngineFactory;

    static constexpr double maxBuildWaitSeconds = EngineList::maxBuildWaitSeconds;
    static constexpr int builderIntervalMs = EngineList::builderIntervalMs;

    NqVantor_ModEngineHandler (ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqVantor_ModEngineHandler() override;

    // The processor's modulation buffer (not owned), also given to every
    // engine. Call while no block is processed.
    void setModulationBlock (const juce::dsp::AudioBlock<float>& block);

    // Prepares every engine, applies a waiting module list, then resets.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // The instance's rest: an empty rack with no list waiting that held
    // nothing in the block before (or is off and cleared), so a block of
    // process would only hand over the block length: processResting. It
    // takes the two tests below.
    //
    // The part of it that only this rack's own blocks change (the
    // engine list as swapped in, what the last block wrote): it holds until
    // the next block of process, a reset or a prepare.
    bool restsSteady() const noexcept { return engineList.getNumEngines() == 0 && ! anyWrittenLastBlock; }

    // The rest of it, which other threads can end at any block: a module list
    // published or waiting, the rack switched off before its buffer was
    // cleared. Only while restsSteady holds.
    bool restsStill() const noexcept
    {
        return ! modData.rebuildPending.load (std::memory_order_relaxed) && ! engineList.isRebuildWaiting() &&
               (modData.modulationOn.get() || clearedWhileOff);
    }

    void processResting (int numSamples) noexcept
    {
        if (! modData.modulationOn.get())
            return;

        clearedWhileOff = false;
        modData.previousBlockLength = numSamples;
    }

    // Forgets the previous block's length (no hold in the next block) and
    // resets every engine.
    void reset() noexcept override;

    // The same in steps, for a caller that spreads the work over blocks in
    // which the rack does not run: step 0 forgets the previous block's
    // length, step i > 0 resets engine i - 1.
    int getNumResetSteps() const noexcept { return 1 + static_cast<int> (engineList.getEngines().size()); }
    void resetStep (int step) noexcept;

    // Every engine in list order; the main engine calls it when the host
    // jumps back inside a loop.
    void restartEngines() noexcept;

    // Fills every channel over the whole buffer with its last sample of a
    // previous block of the given length. Nothing happens for a length of 0.
    void holdLastValues (int previousBlockLength) noexcept;

    // Whether an engine wrote the channel in the last processed block.
    bool wasWrittenLastBlock (int channel) const noexcept;

    // Replaces the type-to-engine mapping (ModEngineFactory by default). It
    // runs on the message thread, in prepare, or on the audio thread when a
    // build is overdue. Call while no block is processed.
    void setEngineFactory (EngineFactory newFactory);

    int getNumEngines() const noexcept { return engineList.getNumEngines(); }
    NqModEngineBase* getEngine (int index) const noexcept { return engineList.getEngine (index); }

    bool isRebuildWaiting() const noexcept { return engineList.isRebuildWaiting(); }
    int getAudioThreadBuildCount() const noexcept { return engineList.getAudioThreadBuildCount(); }
    int getAudioThreadFreeCount() const noexcept { return engineList.getAudioThreadFreeCount(); }

    // Whether the message thread's engine builder is ticking (for tests).
    bool isBuilderRunning() const noexcept { return engineList.isBuilderRunning(); }

private:
    void connectEngine (NqModEngineBase& engine) noexcept override;
    void prepareOffAudioThread (NqModEngineBase& engine, const juce::dsp::ProcessSpec& spec) override;
    bool isListPublished() const noexcept override { return modData.rebuildPending.load(); }

    void takeWaitingModuleList() noexcept;
    void holdChannels (int previousBlockLength, const std::array<bool, ModSourceId::numSources>& which) noexcept;
    void noteWrittenChannels() noexcept;

    ModDataHandler& modData;
    GateCtrlSeqData& gateData;

    WantedModuleList wantedModules; // the module list being applied
    std::array<bool, ModSourceId::numSources> writtenLastBlock{};
    bool anyWrittenLastBlock = false; // with no engine, writtenLastBlock is all false
    bool clearedWhileOff = false;     // the rack is off and its buffer was cleared since

    // Last, so its engines go (and its builder stops) before the data they use.
    EngineList engineList;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqVantor_ModEngineHandler)
};
