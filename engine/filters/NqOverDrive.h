// Saturation stage of the filter models: a soft clipper with a drive-dependent
// input gain and a compensating output gain.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

// Small signals keep roughly their level at low drive while high drive
// saturates hard. The owner sets a drive once per block (or per control
// sub-block); the stage glides to it one step per 64 samples, or per
// updateCurve call for owners that drive the curve themselves.
//
// Usable without prepare: the ramp then has no steps and a new drive applies
// at once. Memoryless per sample, so reset only snaps the ramp.
class NqOverDrive : public juce::dsp::ProcessorBase
{
public:
    NqOverDrive();
    ~NqOverDrive() override = default;

    // Ramp of floor(0.0005 x sample rate) steps, snapped to its target; the
    // gains are left as they are.
    void prepare (const juce::dsp::ProcessSpec& spec) override;

    // In place on one- or two-channel blocks; other channel counts and
    // bypassed contexts pass untouched.
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;

    // Snaps the ramp to its target; the gains are left as they are.
    void reset() noexcept override;

    // Drive 0..1; the ramp aims at 0.7 x drive. When the ramp is then idle the
    // curve is brought up to date at once.
    void setDrive (float drive) noexcept;

    // Target of the ramp in curve units (0.7 x drive), for owners that aim it
    // themselves and call updateCurve.
    void setCurveTarget (float target) noexcept;

    // One ramp step, then both gains recomputed from the new ramp value.
    void updateCurve() noexcept;

    bool isRamping() const noexcept { return driveRamp.isSmoothing(); }
    float getCurveValue() const noexcept { return driveRamp.getCurrentValue(); }
    float getPreGain() const noexcept { return preGain; }
    float getPostGain() const noexcept { return postGain; }

    // One sample through the current curve.
    float processSample (float x) const noexcept { return shape (preGain * x) * postGain; }

    // Rational tanh approximation, exactly +-1 beyond +-3 and continuous there.
    // The fraction is exactly +-1 at +-3, so clamping the input first gives
    // the same result as testing for the limits, without branches, and the
    // block loops vectorise.
    // Written once for float and for a pair of lanes (StereoPair).
    template <typename T> static T shapeOf (T u) noexcept
    {
        using std::max;
        using std::min;
        const T v = min (max (u, T (-3.0f)), T (3.0f));
        const T v2 = v * v;
        return v * (v2 + 27.0f) / (9.0f * v2 + 27.0f);
    }

    static float shape (float u) noexcept { return shapeOf (u); }

    static constexpr int curveStepSamples = 64;

private:
    void shapeRange (const juce::dsp::AudioBlock<float>& block, size_t start, size_t length) const noexcept;

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveRamp{ 0.0f };
    float preGain = 1.0f;
    float postGain = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqOverDrive)
};
