/*
 * Turns knob values and modulation into filter settings and runs one chain of drive, then filter,
 * in place. updateControls works once per block and mostly sets targets; stepControls then moves
 * the ramps and the cutoff glide one step towards them before each control sub-block and sets the
 * active filter from the result. prepare has to come first, because it builds the lookup tables
 * that stepControls reads. The values for the display collect in current on the way, and
 * takeDisplayChange compares them with those last shown.
 */
#include "engine/filters/DualFilterfProc.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/dsp/CurveFunctions.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/filters/FilterModelHelpers.h"
#include "engine/filters/HalfLifeRate.h"
#include "model/FilterEngineData.h"

#include <algorithm>
#include <cmath>

namespace
{
    // The ramps step once per control sub-block; these are their lengths in
    // seconds of host time, counted in sub-blocks (as in the SVF model).
    constexpr double morphRampSeconds = 0.0005;
    constexpr double resoRampSeconds = 0.0001;
    constexpr double driveRampSeconds = 0.0005;
    constexpr double offsetRampSeconds = 0.0015625;

    constexpr int ladderResonanceCurve = 4; // 3x^3.2 - 2x^4.8

    using FilterModelHelpers::limitKnob;
} // namespace

DualFilterfProc::DualFilterfProc()
{
    // The drive knob acts on the separate drive stage, so the ladder's own drive stays at this
    // value.
    ladder.setDrive (1.0f);
}

int DualFilterfProc::ladderModeFor (int type, int poles) noexcept
{
    static constexpr int modes[3][3] = {
        { LadderFilterCore::lowPass12, LadderFilterCore::lowPass18, LadderFilterCore::lowPass24 },
        { LadderFilterCore::bandPass12, LadderFilterCore::bandPass24, LadderFilterCore::bandPass24 },
        { LadderFilterCore::highPass12, LadderFilterCore::highPass18, LadderFilterCore::highPass24 },
    };
    return modes[juce::jlimit (0, 2, type)][juce::jlimit (0, 2, poles)];
}

float DualFilterfProc::resonanceCurve (float x) noexcept
{
    // The curve rises steeply: 0.5 gives about 0.715. It also peaks slightly above 1 near v =
    // 0.97, which is why the result is limited again.
    const auto v = limitKnob (x, 0.0f, 1.0f);
    return juce::jlimit (0.0f, 1.0f, 3.0f * std::pow (v, 1.3f) - 2.0f * std::pow (v, 1.99f));
}

float DualFilterfProc::cutoffCurve (float x, double hostRate) noexcept
{
    // At 44100 Hz half the rate is 22050, so fmax is 22000 and x = 0.5 gives 20 x sqrt(1100),
    // about 663 Hz.
    const auto fmax = std::min (22000.0, std::max (8000.0, 0.5 * hostRate));
    return static_cast<float> (20.0 * std::pow (fmax / 20.0, static_cast<double> (x)));
}

void DualFilterfProc::prepare (const juce::dsp::ProcessSpec& hostSpec)
{
    spec = hostSpec;
    kernel.prepare (spec);
    ladder.prepare (spec);

    const auto hostRate = spec.sampleRate;
    // The table captures the host rate, so a new rate needs another prepare before the cutoff
    // mapping follows it.
    cutoffTable.initialise ([hostRate] (float x) { return cutoffCurve (x, hostRate); }, 0.0f, 1.0f, 256);
    resoTable.initialise ([] (float x) { return resonanceCurve (x); }, 0.0f, 1.0f, 128);
    reset();
}

void DualFilterfProc::reset() noexcept
{
    snapRamps();
    ladder.reset();
    kernel.reset();
    smoothedCutoff = 0.0f;
}

void DualFilterfProc::snapRamps() noexcept
{
    // The step counts depend on the host rate, so spec must be set before this runs. Each ramp
    // lands on the target it already had; no knob is read here.
    const auto rate = spec.sampleRate;
    morphRamp.reset (rampStepCount (morphRampSeconds, rate));
    resoRamp.reset (rampStepCount (resoRampSeconds, rate));
    driveRamp.reset (rampStepCount (driveRampSeconds, rate));
    offsetRamp.reset (rampStepCount (offsetRampSeconds, rate));

    for (auto* ramp : { &morphRamp, &resoRamp, &driveRamp, &offsetRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());
}

float DualFilterfProc::readKnob (const FxModSlot& slot, const juce::dsp::AudioBlock<float>& modulationBlock,
                                 int numSamples) const noexcept
{
    // The sum is not limited: modulation can push it outside the knob's range, so callers limit it
    // themselves.
    return slot.value.get() + evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples,
                                                      ModulationReadIndex::effect, 2, 0);
}

void DualFilterfProc::updateControls (const juce::dsp::AudioBlock<float>& modulationBlock, int numSamples,
                                      const FilterEngineData& data) noexcept
{
    const auto& fields = data.dualFilters[static_cast<size_t> (juce::jlimit (0, 1, filterIndex))];

    // Stored states can hold any number; the nearest offered choice plays.
    mode = juce::jlimit (0, 1, fields.mode.get());
    type = juce::jlimit (0, 2, fields.type.get());

    if (mode == ladderMode)
        ladder.setMode (ladderModeFor (type, fields.poles.get())); // clears the ladder only on a change

    // The shared shift is bipolar: 0.5 moves nothing and 0.75 adds 0.5, so a cutoff knob at 0.4
    // plays at 0.9. The limit on the sum below keeps it inside the table's range.
    const auto shift =
        2.0f * limitKnob (readKnob (data.dualCutoffLink, modulationBlock, numSamples), 0.000001f, 0.999999f) - 1.0f;
    cutoffKnob = limitKnob (fields.cutoff.value.get() + shift +
                                evaluateModulationSlot (*fxCurveTables, modulationBlock, fields.cutoff, numSamples,
                                                        ModulationReadIndex::effect, 2, 0),
                            0.0f, 1.0f);

    const auto reso = limitKnob (readKnob (fields.reso, modulationBlock, numSamples), 0.0f, 1.0f);
    resoRamp.setTargetValue (reso);
    // The display gets the block's resonance at once, while the audio ramps to it.
    current.reso = reso;

    morphRamp.setTargetValue (limitKnob (readKnob (fields.morph, modulationBlock, numSamples), 0.0f, 1.0f));
    driveRamp.setTargetValue (limitKnob (readKnob (fields.drive, modulationBlock, numSamples), 0.0f, 1.0f));
    offsetRamp.setTargetValue (limitKnob (readKnob (data.dualOffset, modulationBlock, numSamples), 0.0f, 1.0f));

    const auto smooth = limitKnob (readKnob (data.dualSmooth, modulationBlock, numSamples), 0.0000001f, 0.999999f);
    smoothingCoefficient = halfLifeRateFromKnob (smooth, processingRate);

    current.mode = mode;
    current.type = type;
    // This is where the ramp stood after the last sub-block, so a moving morph reaches the display
    // over several blocks. In ladder mode it is held at 0, so turning the morph knob causes no
    // display update.
    current.morph = mode == svfMode ? morphRamp.getCurrentValue() : 0.0f;
}

void DualFilterfProc::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto length = block.getNumSamples();

    if (length < 1)
    {
        current.cutoff = 0.0f;
        return;
    }

    if (FilterModelHelpers::passIfBypassed (context))
        return;

    // At least 1, or the loop would never advance. With 64, a block of 100 samples runs as 64 and
    // 36, and the short piece still takes a full control step.
    const auto step = static_cast<size_t> (std::max (controlBlockSize, 1));
    for (size_t start = 0; start < length; start += step)
        filterSubBlock (block.getSubBlock (start, std::min (step, length - start)));
}

void DualFilterfProc::filterSubBlock (juce::dsp::AudioBlock<float> subBlock) noexcept
{
    // Must come before the audio, as the whole sub-block runs on the values set here.
    stepControls();

    const juce::dsp::ProcessContextReplacing<float> context (subBlock);
    drive.process (context);

    if (mode == svfMode)
        kernel.process (context);
    else
        ladder.process (context);
}

void DualFilterfProc::stepControls() noexcept
{
    // One-pole glide: from 0.4 towards 0.8 with a coefficient of 0.25, the next value is 0.5.
    // After reset it starts at 0, which the limit below raises to just above the bottom of the
    // table.
    smoothedCutoff += (cutoffKnob - smoothedCutoff) * smoothingCoefficient;
    const auto u = juce::jlimit (0.00001f, 1.0f, smoothedCutoff);
    current.cutoff = u;

    // The offset knob is centred at 0.5: 0 gives -1, 0.5 gives 0 and 1 gives +1. Offset, resonance
    // and drive ramps advance in both modes, but the morph ramp only in the state-variable branch,
    // so it stands still while the ladder plays.
    const auto offsetOctaves = 2.0f * offsetRamp.getNextValue() - 1.0f;
    const auto resonance = resoRamp.getNextValue();
    const auto hz = cutoffTable (u);

    if (mode == svfMode)
    {
        const auto amount = static_cast<double> (resoTable (resonance));
        // Amount 0 gives a q of about 0.707; the floor of 1e-9 avoids a division by zero and caps
        // q near 22361.
        kernel.setOffset (offsetOctaves);
        // Resonance 1 asks for an unbounded q; the kernel's saturation bounds it.
        kernel.setQ (static_cast<float> (1.0 / std::sqrt (2.0 * std::max (1.0 - amount, 1.0e-9))));
        kernel.setCutoff (hz);
        kernel.updateOffsetCutoff();
        kernel.updateCoefficients();
        kernel.setMorph (morphRamp.getNextValue());
    }
    else
    {
        ladder.setSpread (offsetOctaves);
        ladder.setCutoff (hz);
        ladder.updateCutoff();
        ladder.setResonance (lookupBipolar (fxCurveTables->get (ladderResonanceCurve), resonance));
    }

    // The drive is never prepared, so each new value applies in this sub-block.
    drive.setDrive (driveRamp.getNextValue()); // aims the curve at 0.7 x the value
}

bool DualFilterfProc::takeDisplayChange() noexcept
{
    // The comparison is exact, so a gliding cutoff counts as a change in each block. published
    // starts with a mode of -1, which current never holds, so the first call returns true.
    const bool changed = current.mode != published.mode || current.type != published.type ||
                         current.morph != published.morph || current.reso != published.reso ||
                         current.cutoff != published.cutoff;
    published = current;
    return changed;
}
