// Rack engine of the phaser unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/PhaserUnit.h"

// Reads the phaser record once per block and drives its PhaserUnit. The LFO
// runs free (0.05 .. 40 Hz) or at a note length of the host tempo (up to
// 40 Hz); synced and unmodulated, it follows the host's song position.
class NqPhaserEngine : public NqFxEngineBase
{
public:
    NqPhaserEngine (int typeId, FxDataHandler& fxData, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqPhaserEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // Free rate knob 0..1 (modulation included) to Hz: 0.05 .. 40 Hz.
    static float rateCurve (float x) noexcept;

    const PhaserUnit& getUnit() const noexcept { return phaser; }

private:
    void updateParameters (int numSamples) noexcept;

    PhaserUnit phaser;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqPhaserEngine)
};
