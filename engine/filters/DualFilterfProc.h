// One filter of the Dual model: a morphing state-variable filter or a ladder, with a drive before it.
#pragma once

#include "engine/CurveTables.h"
#include "engine/filters/LadderFilterCore.h"
#include "engine/filters/NqOverDrive.h"
#include "engine/filters/TptSvfKernel.h"

#include <juce_dsp/juce_dsp.h>

class FilterEngineData;
struct FxModSlot;

// Reads its own set of the Dual model's controls (F1 or F2, by filterIndex)
// plus the shared offset, smoothing and cutoff shift once per block, then
// runs on the oversampled signal in control sub-blocks, recomputing its
// coefficients before each.
//
// Mode 0 is the state-variable kernel with its continuous LP-BP-HP morph;
// mode 1 the ladder core with a type (LP, BP, HP) and a slope (12, 18 or
// 24 dB/oct). Both are prepared with the host rate while they run at the
// oversampled rate, so their corners lie at twice the mapped cutoff.
class DualFilterfProc
{
public:
    enum Mode
    {
        svfMode = 0,
        ladderMode = 1
    };

    DualFilterfProc();

    // Host rate and block size: prepares both filters and builds the tables.
    void prepare (const juce::dsp::ProcessSpec& hostSpec);

    // Ramp lengths (steps of one sub-block) and snap; clears both filters and
    // restarts the cutoff glide from the bottom of the range.
    void reset() noexcept;

    // Ramp lengths and snap only: the filter states and the cutoff glide
    // carry on.
    void snapRamps() noexcept;

    // This filter's controls for the block (called only while it is on).
    void updateControls (const juce::dsp::AudioBlock<float>& modulationBlock, int numSamples,
                         const FilterEngineData& data) noexcept;

    // In place on the oversampled block (at most two channels are filtered).
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // For an owner that runs the state-variable mode one stereo sample at a
    // time (between an oversampler's up and down steps): stepControls is the
    // control step process takes before each sub-block, then a SvfSteps made
    // after it runs the drive and the kernel on one sample at a time, the
    // same operations as process, and finish ends the sub-block.
    void stepControls() noexcept;

    class SvfSteps
    {
    public:
        // Defined here, as the kernel's steps are, so that an owner's loop
        // keeps the states of a local SvfSteps in registers.
        explicit SvfSteps (DualFilterfProc& owner) noexcept
            : pre (owner.drive.getPreGain())
            , post (owner.drive.getPostGain())
            , filter (owner.kernel)
        {
            // The drive is never prepared, so it never ramps inside a sub-block:
            // its block pass would apply these two gains throughout.
            jassert (! owner.drive.isRamping());
        }

        StereoPair tick (StereoPair x) noexcept { return filter.tick (drive (x)); }

        // tick in its two parts, for an owner that runs the drive ahead.
        StereoPair drive (StereoPair x) const noexcept { return NqOverDrive::shapeOf (pre * x) * post; }
        StereoPair filterDriven (StereoPair x) noexcept { return filter.tick (x); }
        void finish() noexcept { filter.finish(); }

    private:
        StereoPair pre, post;
        TptSvfKernel::StereoSteps filter;
    };

    // True when what the display shows (type, morph, reso, cutoff) moved
    // since the last call, which takes the current values as shown.
    bool takeDisplayChange() noexcept;

    struct DisplayValues
    {
        int mode = svfMode;
        int type = 0;
        float morph = 0.0f, reso = 0.0f, cutoff = 0.0f;
    };
    const DisplayValues& getPublishedDisplay() const noexcept { return published; }

    // The ladder mode of a type (0 LP, 1 BP, 2 HP) and a pole choice (0 12,
    // 1 18, 2 24 dB/oct); the ladder has no 18 dB band-pass, so BP with
    // pole choice 1 is the 24 dB band-pass. Out-of-range choices are clamped.
    static int ladderModeFor (int type, int poles) noexcept;

    // Resonance knob 0..1 to the state-variable amount 0..1 (and, on the
    // display, to the Q of its biquad).
    static float resonanceCurve (float x) noexcept;

    // Cutoff knob 0..1 to Hz: 20 Hz up to min(22000, max(8000, host rate / 2)).
    static float cutoffCurve (float x, double hostRate) noexcept;

    int filterIndex = 0;
    float processingRate = 44100.0f;
    int controlBlockSize = 64;

    const TptSvfKernel& getKernel() const noexcept { return kernel; }
    const LadderFilterCore& getLadder() const noexcept { return ladder; }
    float getSmoothedCutoff() const noexcept { return smoothedCutoff; }
    int getMode() const noexcept { return mode; }

private:
    float readKnob (const FxModSlot& slot, const juce::dsp::AudioBlock<float>& modulationBlock,
                    int numSamples) const noexcept;
    void filterSubBlock (juce::dsp::AudioBlock<float> subBlock) noexcept;

    juce::SharedResourcePointer<SharedFxCurveTables> fxCurveTables;
    juce::dsp::ProcessSpec spec{ 44100.0, 512, 2 };
    TptSvfKernel kernel;
    LadderFilterCore ladder;
    NqOverDrive drive;
    int mode = svfMode;
    int type = 0;
    float cutoffKnob = 1.0f;
    float smoothedCutoff = 0.0f;
    float smoothingCoefficient = 1.0f;
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> morphRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> resoRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> driveRamp{ 0.0f };
    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> offsetRamp{ 0.5f };
    juce::dsp::LookupTableTransform<float> cutoffTable;
    juce::dsp::LookupTableTransform<float> resoTable;
    DisplayValues published{ -1, -1, -1.0f, -1.0f, -1.0f };
    DisplayValues current;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DualFilterfProc)
};
