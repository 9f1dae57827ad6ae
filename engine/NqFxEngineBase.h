// Base of every engine of the effect rack.
#pragma once

#include "engine/CurveTables.h"
#include "engine/KnobMappingCache.h"
#include "engine/effects/common/FxDryWetMixer.h"
#include "engine/effects/common/LatencyDelayLine.h"

#include <juce_dsp/juce_dsp.h>

class FxDataHandler;
class ModDataHandler;
class GateCtrlSeqData;
struct FxModSlot;

// An engine runs one rack unit, in place on the rack's stereo block, on the
// audio thread. The effect-engine handler talks to engines only through the
// virtual operations below, in this order: construction, setModulationBlock,
// setScratchBlock, setWorkBlocks, prepare, then process once per block and
// afterBlock once the whole rack has run; reset when the rack is reset;
// getLatencyInSamples after a rebuild.
//
// prepare allocates, reset clears, process is noexcept and never allocates;
// settings are read once per block (readModulatedKnob) and ramped inside.
//
// The control-sequencer gate of an assigned track wraps an engine's own work:
//     const bool gated = beginTriggerGate (block, record.track);  // or beginPowerGate
//     ... settings, dry push, the unit, wet mix ...
//     endTriggerGate (block);
// A gate switch is an 8 ms crossfade, starting at the track's change position,
// between the unit (which gets the input) and a dry copy around it.
class NqFxEngineBase : public juce::dsp::ProcessorBase
{
public:
    NqFxEngineBase (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqFxEngineBase() override;

    // The base stores the process spec. Engines override it: store the process spec, call
    // updateSmoothingLengths, prepare their units and mixer, call reset, set
    // prepared.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    // Empty in the base.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // The base snaps both gate ramps to their targets.
    void reset() noexcept override;

    // Drops every trace of the signal played so far, as after a state load.
    // For most engines that is what reset does; an engine whose reset keeps
    // its signal state playing overrides it.
    virtual void clearSignalState() noexcept { reset(); }

    // Gives both gate ramps floor(0.008 x sample rate) steps and snaps them.
    virtual void updateSmoothingLengths() noexcept;

    // Called on every engine after the whole rack has processed a block.
    virtual void afterBlock() noexcept {}

    // The 56-channel modulation block of the current host block (not owned).
    virtual void setModulationBlock (const juce::dsp::AudioBlock<float>& block) noexcept;

    // The handler's first shared scratch block (channels x maximum block
    // size). Empty in the base; engines that own an FxDryWetMixer make it
    // that mixer's dry store.
    virtual void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Added latency in samples; 0 unless the engine oversamples.
    virtual int getLatencyInSamples() const noexcept { return 0; }

    // The largest magnitude in the block the last process left, when the
    // engine knows every sample of it to be finite; -1 when it does not.
    virtual float getOutputPeak() const noexcept { return -1.0f; }

    // The instance's rest: the last block left the engine in a state in
    // which a block only delays its input (into a line whose newest samples
    // are that input), and nothing the engine reads has moved since, so
    // processResting does everything process would. The base never rests.
    virtual bool restsWhole() const noexcept { return false; }

    // Only where restsWhole: a block of process in that state, in place.
    // False where this block needs process after all (the block and the
    // engine are then as they were).
    virtual bool processResting (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        juce::ignoreUnused (block);
        return false;
    }

    // While it rests: the line that holds the engine's newest input samples.
    virtual const LatencyDelayLine* getRestingInputLine() const noexcept { return nullptr; }

    //==========================================================================
    // Handler: its second, third and fourth shared scratch blocks become the
    // spare work block, the gate's dry copy and the base mixer's dry store.
    void setWorkBlocks (const juce::dsp::AudioBlock<float>& aux, const juce::dsp::AudioBlock<float>& gateDry,
                        const juce::dsp::AudioBlock<float>& baseMixerDry) noexcept;

    int getTypeId() const noexcept { return typeId; }

    // Set at the end of an engine's own prepare; the handler prepares again,
    // after a rebuild, the engines whose flag is still clear.
    bool isPrepared() const noexcept { return prepared; }

    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

    static constexpr int modulationReadIndex = 128;

protected:
    //==========================================================================
    // Trigger gate, first half. Acts only while the control sequencer runs and
    // track names one of its 16 tracks: copies the block into gateDryBlock,
    // then fades the copy and the block against each other by the track's
    // gate from its change position on. Returns whether it acted. In a block
    // in which it does not act the ramps rest at "unit in", so the next gated
    // block fades from there.
    bool beginTriggerGate (const juce::dsp::AudioBlock<float>& block, int track) noexcept;

    // The same for engines that bypass through the gate while powered off:
    // with the power off the gate acts from sample 0 in its off state, so the
    // unit fades to silence and the input passes around it.
    bool beginPowerGate (const juce::dsp::AudioBlock<float>& block, int track, bool powerOn) noexcept;

    // Trigger gate, second half: adds the dry copy to the block when the
    // first half acted in this block.
    void endTriggerGate (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Power switch of the settings step: returns powerOn. Off sets offFlag;
    // the first powered block after that calls reset and clears it, so no
    // stale tail comes back when the unit is switched on again.
    bool takePowerSwitch (bool powerOn) noexcept;

    // A modulatable knob for this block: its value plus the modulation of its
    // rows (both rows, amounts shaped by the chosen effect curve table) read
    // at sample min(numSamples - 1, 128), limited to low..high. A value that
    // is not a number reads as low.
    float readModulatedKnob (const FxModSlot& slot, int numSamples, float low, float high,
                             int curveType = 0) const noexcept;

    //==========================================================================
    juce::SharedResourcePointer<CurveTableSet> curveTables;
    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTablesHold;
    const int typeId;
    bool prepared = false;
    bool firstBlock = true; // engines that glide their settings apply them at once while set
    bool offFlag = false;   // the unit was powered off; the next powered block resets first
    juce::dsp::ProcessSpec spec{ 0.0, 0, 0 };
    float tempo = 120.0f;
    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTables; // shapes modulation amounts
    FxDataHandler* dataHandler;
    ModDataHandler* modData;
    GateCtrlSeqData* gateData;
    juce::dsp::AudioBlock<float> auxBlock;     // spare work space, valid inside process only
    juce::dsp::AudioBlock<float> gateDryBlock; // the gate's dry copy
    juce::dsp::AudioBlock<float> modulationBlock;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gateBypassRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gateInputRamp{ 0.0f };
    FxDryWetMixer baseMixer{ 0 };
    double rampSeconds = 0.01;
    double shortRampSeconds = 0.001;

private:
    bool beginGate (const juce::dsp::AudioBlock<float>& block, bool gateOn, int position) noexcept;
    void leaveGateOpen() noexcept;

    size_t gatedSamples = 0; // samples of this block whose dry copy the second half adds, 0 when not gated

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqFxEngineBase)
};
