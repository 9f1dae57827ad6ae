// The LFO modulator: a periodic waveform, free-running or locked to the host tempo.
#pragma once

#include "engine/NqModEngineBase.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/Phasor.h"
#include "engine/modulators/ModulatorRate.h"

struct LfoUnitRecord;

// LFO i writes channel i of the modulation buffer: one of eight shapes,
// optionally inverted, squared and saturated, moved by the offset knob,
// smoothed, scaled by the level, unipolar (0 .. 1) or bipolar (-0.5 .. +0.5)
// and gated by a control-sequencer track. A synced LFO follows the host
// position while the host plays; a new LFO starts at the phase the host
// position gives it, so two LFOs of the same rate line up.
class NqLfoEngine : public NqModEngineBase
{
public:
    NqLfoEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqLfoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Phase (without the phase knob's offset) and the block's first output.
    void publishDisplayState() noexcept override;

    // Aligns the phase with the host position (quarter notes): a synced LFO
    // always, a free one only on its first block or when forced.
    void syncToPosition (float ppqPosition, bool force) noexcept override;

    void updateRate (const juce::dsp::AudioBlock<float>& modulation, const LfoUnitRecord& unit, int numSamples) noexcept;
    void updateParameters (const juce::dsp::AudioBlock<float>& modulation, const LfoUnitRecord& unit,
                           int numSamples) noexcept;

private:
    LfoUnitRecord& record;
    float outputValue = 0.0f;
    OnePoleSmoother smoother;
    Phasor phasor;
    juce::dsp::LookupTableTransform<float> saturationTable;

    float phaseKnob = 0.0f;
    float offsetKnob = 0.5f;
    float smoothKnob = -1.0f; // the value the smoother was last set for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqLfoEngine)
};
