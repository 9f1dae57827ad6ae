// Base of the six filter-model engines of the filter section.
#pragma once

#include "engine/CurveTables.h"

#include <juce_dsp/juce_dsp.h>

class FilterEngineData;
class ModDataHandler;
class FxDataHandler;
class GateCtrlSeqData;

// The filter-section unit owns exactly one model engine and drives it through
// these operations: construction, prepare with the section's rate and block size,
// setModulationBlock, then process in place once per block, reset with the
// section, restart when the section switches to it, and getLatencyInSamples
// after each switch of model. A model reads its fields of FilterEngineData at
// the start of every block.
//
// reset comes with every rack reset, so also at every transport start: it
// only snaps ramps, and what is playing (filter states, glides) carries on.
// restart is the fresh start of a newly chosen model.
class Filter_EngineBase : public juce::dsp::ProcessorBase
{
public:
    Filter_EngineBase (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData,
                       GateCtrlSeqData& gateData);
    ~Filter_EngineBase() override;

    void prepare (const juce::dsp::ProcessSpec&) override {}
    void process (const juce::dsp::ProcessContextReplacing<float>&) noexcept override {}
    void reset() noexcept override {}

    // Starts the model afresh, as after a switch to it: clears its filter
    // states and lets what glides start from its initial value. The base
    // only resets; models with states of their own override it.
    virtual void restart() noexcept { reset(); }

    // Whether the model rests: its filter states hold only zeros, so a block
    // of silence (zeros of either sign) would leave the audio as it is and
    // change nothing but the model's glides. The base never says so; a model
    // that can tell overrides it, with processSilence.
    virtual bool isAtRest() const noexcept { return false; }

    // While the model rests: what process does with a block of silence, less
    // the audio (the knobs read, the glides moved on, the editor's values
    // published), so the section need not hand it the block.
    virtual void processSilence (int numSamples) noexcept { juce::ignoreUnused (numSamples); }

    // While the model rests: processSilence would change nothing at all (the
    // stored knob values as it last read them, none modulated, its glides at
    // rest), so a block may skip it. The base never says so.
    virtual bool restsOnHeldInputs() const noexcept { return false; }

    // Whole samples of latency the model adds (its oversampler's, truncated).
    virtual int getLatencyInSamples() const noexcept { return 0; }

    // The 56-channel modulation block of the current host block (not owned).
    void setModulationBlock (const juce::dsp::AudioBlock<float>& block) noexcept { modulationBlock = block; }
    const juce::dsp::AudioBlock<float>& getModulationBlock() const noexcept { return modulationBlock; }

    const juce::dsp::ProcessSpec& getSpec() const noexcept { return spec; }

protected:
    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTables;
    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTablesHold;
    juce::SharedResourcePointer<CurveTableSet> curveTables;
    juce::dsp::ProcessSpec spec{ 1000.0, 10, 2 }; // overwritten by the model's prepare
    bool firstBlock = true;                       // the model clears it after its first block
    float smoothingCoefficient = 1.0f;            // one-pole glide of control values; 1 = none
    float processingRate = 44100.0f;              // rate of the kernel: the host rate, or twice it when oversampling
    int controlBlockSize = 64;                    // samples (at the processing rate) between coefficient updates
    juce::dsp::AudioBlock<float> modulationBlock;
    ModDataHandler* modData;
    FilterEngineData* filterData;
    FxDataHandler* fxData;
    GateCtrlSeqData* gateData;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Filter_EngineBase)
};
