// The XY pad modulator: two knob positions as two bipolar modulation channels.
#pragma once

#include "engine/NqModEngineBase.h"

struct FxModSlot;

// Pad i writes its X position to channel 16 + 2i and its Y position to
// channel 17 + 2i, each in -0.5 .. +0.5. A moved knob glides to its new
// position over 512 samples (from 8 kHz up) so a jump on the pad does not
// click in whatever it modulates.
class NqXyEngine : public NqModEngineBase
{
public:
    NqXyEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqXyEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The glided positions as 0 .. 1, for the pad display.
    void publishDisplayState() noexcept override;

    // Both knobs with their modulation, read at one sample of the block.
    void updateParameters (int numSamples) noexcept;

    // Ramp length in samples at a sample rate: 512 from 8 kHz up, fewer below.
    static int glideLength (double sampleRate) noexcept;

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    void updateAxis (const FxModSlot& knob, Ramp& ramp, int numSamples) noexcept;
    static void renderAxis (Ramp& ramp, float* samples, int numSamples) noexcept;

    Ramp xRamp{ 0.5f };
    Ramp yRamp{ 0.5f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqXyEngine)
};
