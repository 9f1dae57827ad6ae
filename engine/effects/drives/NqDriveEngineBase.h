// Frame shared by the lo-fi and drive engines: their mixer, a dry path that
// matches the unit's latency, and the gate's dry copy lined up the same way.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/common/WholeSampleDelay.h"
#include "engine/effects/common/AlignedGateCopy.h"

// An engine whose unit adds latency (the 2x oversampler) delays everything
// that bypasses the unit by the same whole samples: the dry signal that its
// mixer adds back and the control-sequencer gate's dry copy. Without that,
// a mix below 1 or a gate crossfade would sum two copies a few samples apart
// and comb-filter the highs.
class NqDriveEngineBase : public NqFxEngineBase
{
public:
    NqDriveEngineBase (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqDriveEngineBase() override;

    // Gate, settings, then in parts of at most the prepared block size: dry
    // push (delayed by the latency), the unit, wet mix; then the gate's copy.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept final;

    // The handler's first scratch block is the mixer's dry store.
    void setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept override;

    int getLatencyInSamples() const noexcept override { return latency; }

    const FxDryWetMixer& getMixer() const noexcept { return mixer; }

    // Mix knob plus modulation to the wet proportion: clamp(m, 0, 1)^1.5.
    static float wetProportionForKnob (float mix) noexcept;

protected:
    // The control-sequencer track of the unit's record.
    virtual int getTrack() const noexcept = 0;

    // Reads the unit's record once per block (power switch included).
    virtual void updateParameters (int numSamples) noexcept = 0;

    // Runs the unit and its output stages in place on one part of the block.
    virtual void processUnit (juce::dsp::AudioBlock<float>& part) noexcept = 0;

    // The engine's prepare calls it after preparing its unit: mixer prepared,
    // latency stored, delays set to it and the dry buffer sized (allocates).
    void prepareFrame (int latencySamples);

    // Mixer reset and both delays cleared.
    void resetFrame() noexcept;

    // Trigger gate, first half, with the gate's dry copy delayed by the
    // latency. Returns whether the gate acted.
    bool beginAlignedGate (const juce::dsp::AudioBlock<float>& block, int track) noexcept;

    // Pushes the block, delayed by the latency, as the mixer's dry signal.
    // At most the prepared maximum block size.
    void pushAlignedDry (const juce::dsp::AudioBlock<float>& block) noexcept;

    void setWetFromKnob (float mix) noexcept { mixer.setWetMixProportion (wetProportionForKnob (mix)); }

    FxDryWetMixer mixer{ 0 };

private:
    size_t partLength() const noexcept { return std::max<size_t> (spec.maximumBlockSize, 1); }

    AlignedGateCopy<WholeSampleDelay> gateCopy;
    WholeSampleDelay dryDelay;
    juce::AudioBuffer<float> dryBuffer;
    int latency = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqDriveEngineBase)
};
