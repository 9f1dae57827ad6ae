// Mid/side stereo width with a level-compensated range up to double width.
#pragma once

#include "engine/dsp/UpdateStepRamp.h"

#include <juce_dsp/juce_dsp.h>

// Width w: 0 mono, 1 unchanged, 2 double side with both parts scaled by
// 1 / (1 + w). A new width glides over 44 steps of 64 samples whatever the
// host rate (the glide length is counted at 44100 Hz on purpose, so it is the
// same number of samples everywhere).
class NqStereoWidth
{
public:
    static constexpr int stepSamples = 64;

    NqStereoWidth();

    void reset() noexcept;

    void setWidth (float width) noexcept { ramp.setTarget (width); }
    float getCurrentWidth() const noexcept { return ramp.current; }
    bool isGliding() const noexcept { return ramp.isMoving(); }
    int getGlideSteps() const noexcept { return ramp.length; }

    struct Gains
    {
        float mid, side;
    };

    // The glide's next step and the gains for it: the new left is
    // (l + r) mid - (r - l) side, the new right (l + r) mid + (r - l) side.
    // One call per stepSamples samples (fewer at a block's end).
    Gains nextStep() noexcept
    {
        updateGains (ramp.step());
        return { mid, side };
    }

    // Channels 0 and 1 in place; a block of another channel count passes unchanged.
    void process (const juce::dsp::AudioBlock<float>& block) noexcept;

private:
    UpdateStepRamp ramp{ 0.5f };
    float mid = 0.5f, side = 0.0f;

    void updateGains (float width) noexcept;
};
