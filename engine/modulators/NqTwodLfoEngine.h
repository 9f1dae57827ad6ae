// The 2-D LFO modulator: a point running round a closed figure as two modulation channels.
#pragma once

#include "engine/NqModEngineBase.h"
#include "engine/dsp/Phasor.h"

struct TwodLfoUnitRecord;

// Unit i writes the point's X to channel 32 + 2i and its Y to channel 33 + 2i,
// each in -0.5 .. +0.5 times "Size". One phase, free or tempo-synced, drives
// the point; "Shape" bends the figure (gliding over 512 samples from 8 kHz
// up) and "Size" scales it without a ramp.
class NqTwodLfoEngine : public NqModEngineBase
{
public:
    static constexpr int numFigures = 6;

    NqTwodLfoEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqTwodLfoEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    // The last point of the block before halving (-1 .. +1 times "Size").
    void publishDisplayState() noexcept override;

    // Aligns the phase with the host position (quarter notes): a synced unit
    // follows the position; a free one is placed once, after construction or
    // when forced.
    void syncToPosition (float ppqPosition, bool force) noexcept override;

    // The phase increment from the free rate or the synced division, with
    // the free-rate knob's modulation.
    void updateRate (int numSamples) noexcept;

    // "Shape" (ramped) and "Size" with their modulation.
    void updateParameters (int numSamples) noexcept;

    // How far "Shape" at its top bends figure k, in radians.
    static float bendRange (int figure) noexcept;

    float getPhase() const noexcept { return phasor.phase; }
    float getIncrementTarget() const noexcept { return phasor.increment.getTargetValue(); }

private:
    using Ramp = juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear>;

    TwodLfoUnitRecord& record() const noexcept;
    float unmodulatedRate() const noexcept;

    float displayX = 0.0f;
    float displayY = 0.0f;
    Phasor phasor;
    Ramp shapeRamp{ 0.0f };
    float size = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqTwodLfoEngine)
};
