// Base of the modulator engines that write the modulation buffer.
#pragma once

#include "engine/CurveTables.h"
#include "engine/ModulationSlotEvaluation.h"

#include <juce_dsp/juce_dsp.h>

class ModDataHandler;
class GateCtrlSeqData;

// A modulator engine writes its own channels of the 56-channel modulation
// block once per host block and may read the others. The modulation-engine
// handler calls, per engine: construction, setModulationBlock, prepare; then
// process once per block and publishDisplayState after all engines have run;
// reset when the rack is reset; restart when the host jumps back in a loop.
// syncToPosition is the engines' own alignment to the host position.
class NqModEngineBase : public juce::dsp::ProcessorBase
{
public:
    NqModEngineBase (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqModEngineBase() override;

    // Stores the process spec and opens the gate ramp fully (1.0) with its length.
    void prepare (const juce::dsp::ProcessSpec& newSpec) override;

    // Empty in the base; engines write their channels for the block's length.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Empty in the base.
    void reset() noexcept override {}

    // Level ramp: 512 steps (from 8 kHz up), gate ramp: floor(gateRampSeconds
    // x rate) steps, both starting at 0. Engines call it from their prepare.
    // Returns the gate ramp's step count.
    virtual int updateSmoothingLengths() noexcept;

    // Level and gate ramps jump to their targets.
    virtual void snapRamps() noexcept;

    // Engines copy display values (phase, output) into their unit record.
    virtual void publishDisplayState() noexcept {}

    // Tempo-following engines align their phase with the host position.
    virtual void syncToPosition (float ppqPosition, bool force) noexcept;

    // Sequencers start their pattern again at the next block.
    virtual void restart() noexcept {}

    //==========================================================================
    // The whole modulation block (not owned); set before prepare and again
    // whenever the processor reallocates the buffer.
    void setModulationBlock (const juce::dsp::AudioBlock<float>& block) noexcept { modulationBlock = block; }
    const juce::dsp::AudioBlock<float>& getModulationBlock() const noexcept { return modulationBlock; }

    int getTypeId() const noexcept { return typeId; }
    int getInstance() const noexcept { return instance; }
    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

    static constexpr int modulationReadIndex = 35;
    static constexpr double levelRampSamplesAt8k = 512.0;

    // Gates the engine's output by a control-sequencer track: block = the
    // engine's own channels, enabled = the sequencer runs and the unit has a
    // track. The gate ramp heads for 1 (track on) or 0 (off) from the track's
    // change position; samples before it are scaled by the ramp's held value.
    // A track outside 1..16 gates nothing; while nothing is gated the ramp
    // rests at 1, the level then heard.
    void applyTriggerGate (juce::dsp::AudioBlock<float> block, bool enabled, int track, int numSamples) noexcept;

protected:
    juce::SharedResourcePointer<CurveTableSet> curveTables;
    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTables;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> gateRamp{ 0.0f };
    const int typeId;
    const int instance; // the unit within its kind: type id minus the kind's first id
    juce::dsp::ProcessSpec spec{ 0.0, 0, 0 };
    juce::dsp::AudioBlock<float> modulationBlock;
    juce::SharedResourcePointer<SharedFxCurveTables> modSlotTables; // passed to evaluateModulationSlot
    bool restartRequested = false;
    bool resyncPending = true;
    double gateRampSeconds = 0.01;
    ModDataHandler& modData;
    GateCtrlSeqData& gateData;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> levelRamp{ 0.0f };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqModEngineBase)
};
