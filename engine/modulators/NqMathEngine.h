// The math modulator: up to three modulation sources combined into one channel.
#pragma once

#include "shared/ModSourceId.h"
#include "engine/NqModEngineBase.h"
#include "engine/dsp/OnePoleSmoother.h"

#include <limits>

// Unit i writes channel 52 + i: amount A x source A, then source B and source
// C (each times its amount) added, subtracted or multiplied in turn, clipped
// to -1 .. +1, smoothed and scaled by the level knob. Sources are read as the
// buffer holds them when the unit runs, so a source later in the module list
// is seen with its value held from the previous block.
class NqMathEngine : public NqModEngineBase
{
public:
    // The last source row a slot may name: every source but the math units'
    // own outputs (rows 53 to 56), so no unit reads itself or another math unit.
    static constexpr int lastSourceRow = ModSourceId::mathFirst;

    enum Operation
    {
        add = 0,
        subtract = 1,
        multiply = 2
    };

    NqMathEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqMathEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;

    const OnePoleSmoother& getSmoother() const noexcept { return smoother; }

private:
    // The source channel a stored row names, or nullptr for none: a row of 0,
    // a math unit's output, or one outside 1..lastSourceRow that only a
    // damaged state or an old preset can carry.
    const float* sourceChannel (int row) const noexcept;
    void updateSmoothing (float smoothValue) noexcept;

    OnePoleSmoother smoother;
    // The smooth value the coefficients were set for; NaN (never equal) until the first block.
    float smoothingFor = std::numeric_limits<float>::quiet_NaN();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqMathEngine)
};
