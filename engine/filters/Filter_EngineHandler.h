// The filter section's rack unit: one filter model with power, gating, mix, pan and level around it.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/common/WholeSampleDryWetMixer.h"
#include "engine/filters/Filter_EngineBase.h"
#include "engine/filters/NqVantor_AmpEngine.h"

#include <array>
#include <functional>
#include <memory>

class FilterEngineData;

// Effect type 0. It does not filter by itself: it runs the model chosen by
// the filter type and gives all models the same surroundings.
//
// The filter type is a host parameter, so it can change inside any block.
// Every model that exists is therefore built and prepared with the section,
// and a switch only points at another, already prepared model (restarted, so it
// starts fresh): nothing is allocated or freed on the audio thread. The new
// model's latency is reported from the next block on; the section's dry
// paths (the mixer's and the bypass copy) are delayed by the same amount so
// that dry and wet stay in time whatever the mix, the power or the gate.
class Filter_EngineHandler : public NqFxEngineBase
{
public:
    static constexpr int numFilterModels = 6;
    static constexpr int maxModelLatency = 128;

    // Builds the model of a filter type, or nullptr for a type without one.
    using ModelFactory = std::function<std::unique_ptr<Filter_EngineBase> (int filterType)>;

    Filter_EngineHandler (int typeId, FilterEngineData& filterData, FxDataHandler& fxData, ModDataHandler& modData,
                          GateCtrlSeqData& gateData);

    // With another set of models (tests and measurements); the factory is
    // called once per filter type, here.
    Filter_EngineHandler (int typeId, FilterEngineData& filterData, FxDataHandler& fxData, ModDataHandler& modData,
                          GateCtrlSeqData& gateData, const ModelFactory& modelFactory);
    ~Filter_EngineHandler() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // reset, then restarts the current model from empty states.
    void clearSignalState() noexcept override;

    void setModulationBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;
    int getLatencyInSamples() const noexcept override;

    // Known after a settled block: its output is the bypass copy of samples
    // the section scanned as they came in.
    float getOutputPeak() const noexcept override { return outputPeak; }

    // After a settled block (power off), while the power, the model and every
    // knob the model and the output stage read are as they were: a block is
    // then the bypass delay and the input scan alone.
    bool restsWhole() const noexcept override;

    bool processResting (const juce::dsp::AudioBlock<float>& block) noexcept override;
    const LatencyDelayLine* getRestingInputLine() const noexcept override { return &bypassDelay; }

    // The model for a filter type, or nullptr while that model does not exist.
    static std::unique_ptr<Filter_EngineBase> createFilterModel (int filterType, FilterEngineData& filterData,
                                                                 ModDataHandler& modData, FxDataHandler& fxData,
                                                                 GateCtrlSeqData& gateData);

    // Always takes the full path, with whole-block dry writes and JUCE's own
    // output stage, also where the shorter ways give the same output (for
    // tests that compare the two).
    void useFullPathOnly (bool fullOnly) noexcept
    {
        fullPathOnly = fullOnly;
        restingSettled = false;
        outputStage.usePlainStage (fullOnly);
        sectionMixer.setRestShortcuts (! fullOnly);
    }

    // Blocks that took the settled path since construction.
    int getSettledBlockCount() const noexcept { return settledBlocks; }

    int getCurrentFilterType() const noexcept { return currentFilterType; }
    Filter_EngineBase* getFilterEngine() const noexcept { return filterEngine; }

private:
    // Switches to the model of the current filter type when it changed and
    // sets the section mix for this block.
    // Switches to the model the filter type names, when it changed.
    void selectFilterModel() noexcept;
    void updateFilterEngine (bool powerOn, int numSamples) noexcept;
    void applyLatency() noexcept;
    void silenceBlownModel (const juce::dsp::AudioBlock<float>& block) noexcept;
    bool processSettledOff (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;
    bool fitsSettledPass (const juce::dsp::AudioBlock<float>& block) const noexcept;
    bool passSettled (const juce::dsp::AudioBlock<float>& block) noexcept;
    void writeDeferredMuted() noexcept;
    bool gateRestsOff() const noexcept;

    int currentFilterType = -1;
    Filter_EngineBase* filterEngine = nullptr; // one of models, or none
    std::array<std::unique_ptr<Filter_EngineBase>, numFilterModels> models;
    NqVantor_AmpEngine outputStage;
    WholeSampleDryWetMixer sectionMixer{ maxModelLatency };
    LatencyDelayLine bypassDelay{ maxModelLatency };
    int modelLatency = 0;

    // How many of the newest samples both dry lines hold as the settled path
    // needs them: the bypass line normal numbers or +0, the mixer's dry line
    // zeros (the input muted). Capped at the longest latency, beyond which
    // nothing reads.
    int mutedHistory = 0;

    // How many of the newest muted samples the settled blocks left out of
    // the mixer's dry line (at most the longest latency); the bypass line
    // holds them unmuted, and the next block that leaves the settled path
    // writes them first.
    int deferredMuted = 0;

    // The largest input magnitude of the newest samples the bypass line
    // holds, as far as the settled blocks scanned them: the samples since
    // the last roll-over, and the (at least maxModelLatency) before it.
    struct RecentPeaks
    {
        float recent = 0.0f, older = 0.0f;
        int recentCount = 0;
        bool olderComplete = true; // lines cleared to +0 count as scanned

        void forget() noexcept { *this = { 0.0f, 0.0f, 0, false }; }

        // Adds a scanned block; the peak of it and of at least `reach`
        // samples before it, or -1 when those were not all scanned.
        float add (float blockPeak, int numSamples, int reach) noexcept;
    };
    RecentPeaks recentPeaks;
    float outputPeak = -1.0f;
    static constexpr int maxScratchChannels = 8;
    juce::HeapBlock<float> mutedScratch;
    int settledBlocks = 0;
    bool restingSettled = false; // the last block took the settled path
    bool fullPathOnly = false;
    FilterEngineData* filterData;
    FxDataHandler* fxData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_EngineHandler)
};
