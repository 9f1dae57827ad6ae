/*
 * Turns a delay record into one block's settings and finishes the block after the sample kernel.
 * prepareDelay sizes the line and must come before processing; for each chunk updateParameters
 * then sets times, ramps, filters and mix, the kernel runs, and endTail and endKernel close it.
 * The time limit, the line's length and the tail's reach are kept in step through updateMaxDelay
 * and longestReadSamples. forceUpdate, raised by clearState, makes the next powered block jump to
 * its settings instead of gliding.
 */
#include "engine/effects/delays/NqDlEngineBase.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/delays/DelayTiming.h"
#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0;
    constexpr int mixCurveTable = 14; // x^1.8
    constexpr float knobLow = 1.0e-5f;
    constexpr float knobHigh = 0.999999f;
    constexpr float highPassLowHz = 20.0f, highPassHighHz = 1500.0f;
    constexpr float lowPassLowHz = 200.0f, lowPassHighHz = 20000.0f;
    // As a one-pole cutoff this is a time constant of about 0.9 s, so a changed delay time slides
    // slowly to its target.
    constexpr double timeGlideHz = 0.18;
    constexpr double inputRampSeconds = 0.01;

    // Added to every unit's reach: the time glide's last steps, the
    // interpolated read's second sample and the short ring of a band-pass in
    // the loop.
    constexpr double tailMarginSeconds = 0.01;
} // namespace

NqDlEngineBase::NqDlEngineBase (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    delayMixer.setMixingRule (FxDryWetMixer::squareRoot3dB);
    delayMixer.setRampLength (0.01);
}

NqDlEngineBase::~NqDlEngineBase() = default;

void NqDlEngineBase::setScratchBlock (const juce::dsp::AudioBlock<float>& block) noexcept
{
    delayMixer.setDryStore (block);
}

float NqDlEngineBase::longestDelayForTempo (float inverseTempo) noexcept
{
    // Tempos under 10 BPM count as 10, which caps the result at 54 s. Above 360 BPM nine beats are
    // shorter than 1.5 s and the floor takes over.
    const auto reciprocal = std::min (inverseTempo, 1.0f / lowestTempo);
    return std::max (reciprocal * 360.0f * 1.5f, 1.5f);
}

float NqDlEngineBase::getLineCapacitySeconds() const noexcept
{
    return delayLine.getMaximumDelay() / sampleRate;
}

void NqDlEngineBase::prepareDelay (const juce::dsp::ProcessSpec& newSpec, double worstCaseSeconds)
{
    spec = newSpec;
    // The floor of 1 keeps the later divisions by sampleRate finite.
    sampleRate = static_cast<float> (std::max (spec.sampleRate, 1.0));

    // Whole seconds of line plus room for the sweep of engines that add one.
    // What a line must hold grows with the time limit, so at a faster tempo
    // the same share of it is enough.
    delayLine.allocate (lineSamplesFor (worstCaseSeconds));
    const auto slowestLimit = std::min (longestDelayForTempo (1.0f / lowestTempo), timeLimitSeconds);
    // With no lower time limit, a worst case of 54 s gives a ratio of 1, so 120 BPM asks for 4.5 s
    // of line. timeLimitSeconds has to be final by now, since the ratio is not worked out again
    // per block.
    lineSecondsPerLimitSecond = worstCaseSeconds / static_cast<double> (slowestLimit);

    reverseBuffer.prepare (spec);
    ducker.prepare (spec);
    timeSmootherG = OnePoleTpt::coefficient (timeGlideHz, sampleRate);

    delayMixer.prepare (spec);
    delayMixer.setWetMixProportion (0.3f);
    delayMixer.update();
    delayMixer.reset();

    highPassG = static_cast<float> (OnePoleTpt::coefficient (20.0, sampleRate));
    lowPassG = static_cast<float> (OnePoleTpt::coefficient (12000.0, sampleRate));

    inputGain.reset (spec.sampleRate, inputRampSeconds);
    inputGain.setCurrentAndTargetValue (inputGain.getTargetValue());

    feedbackRamp.reset (rampStepCount (feedbackRampSeconds, spec.sampleRate));
    const auto toneSteps = rampStepCount (toneRampSeconds, spec.sampleRate);
    highPassRamp.reset (toneSteps);
    lowPassRamp.reset (toneSteps);
    for (auto* ramp : { &feedbackRamp, &highPassRamp, &lowPassRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // Comes after the allocation and the ratio, because it reads both.
    updateMaxDelay();
}

void NqDlEngineBase::clearState() noexcept
{
    delayLine.clear();
    lowPassState.fill (0.0f);
    highPassState.fill (0.0f);
    // Zero is only a placeholder: forceUpdate below makes a powered block set timesSnapped, and
    // the kernel then loads the real times here.
    smoothedDelay.fill (0.0);
    feedbackSamples.fill (0.0f);
    delayMixer.reset();
    ducker.reset();
    reverseBuffer.reset();
    reverseActive = false;
    tailSilence.reset();
    updateMaxDelay();
    forceUpdate = true;
}

int NqDlEngineBase::lineSamplesFor (double seconds) const noexcept
{
    // Rounded up, then 64 spare samples: 1.5 s at 44.1 kHz gives 66150 + 64 = 66214.
    return static_cast<int> (std::ceil (seconds * sampleRate)) + 64;
}

void NqDlEngineBase::updateMaxDelay() noexcept
{
    maxDelaySeconds = std::min (longestDelayForTempo (gateData->tempoReciprocal.get()), timeLimitSeconds);
    // The length is requested before the growth-safe delay is read. The limit in seconds and the
    // one in samples are then both lowered to what the line can serve now.
    delayLine.setLongestDelay (lineSamplesFor (lineSecondsPerLimitSecond * maxDelaySeconds));
    maxDelaySamples = std::min (maxDelaySeconds * sampleRate, delayLine.getGrowthSafeDelay());
    maxDelaySeconds = std::min (maxDelaySeconds, maxDelaySamples / sampleRate);
}

double NqDlEngineBase::longestReadSamples() const noexcept
{
    // The glide moves from where the reads are toward the block's times.
    const auto target = static_cast<double> (std::max (delayTimeLeft, delayTimeRight)) * sampleRate;
    // After a cut from 2 s to 0.5 s the glide still reads near 2 s, so the target alone would end
    // the tail too early.
    return std::max ({ target, smoothedDelay[0], smoothedDelay[1] });
}

float NqDlEngineBase::slotModulation (const FxModSlot& slot, int numSamples, int curveType) const noexcept
{
    const auto m =
        evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples, modulationReadIndex, 2, curveType);
    // A NaN or infinite modulation counts as none.
    return std::isfinite (m) ? m : 0.0f;
}

void NqDlEngineBase::updateDelayTimes (const DelayParamsBase& record, int numSamples) noexcept
{
    updateMaxDelay();

    // The time's modulation lives on the synced-time slot in both modes.
    const auto& timeSlot = record.syncedTime;
    const auto m = timeSlot.enabled.get() ? combineModulation (modulationBlock, timeSlot.rowA.get(),
                                                               timeSlot.amountA.get(), timeSlot.rowB.get(),
                                                               timeSlot.amountB.get(), numSamples, modulationReadIndex)
                                          : 0.0f;

    float t;
    if (record.tempoSync.get())
    {
        // Stops at a whole note: division 7 dotted is six beats, 3 s at 120 BPM, inside the
        // nine-beat limit.
        const auto division = juce::jlimit (0, 7, static_cast<int> (record.syncedTime.value.get()));
        t = noteLengthToSeconds (division, record.noteKind.get(), dataHandler->tempoReciprocal.get());
    }
    else
    {
        t = logInterpolate (juce::jlimit (1.0e-8f, 1.0f, record.time.value.get()), shortestDelaySeconds, 1.0f);
    }

    // Modulation is added in seconds in both modes, so a value of 1 lengthens the delay by half a
    // second.
    t += 0.5f * m;
    // Keeps the bounds in order when the limit itself is below 0.03 s.
    const auto low = std::min (shortestDelaySeconds, maxDelaySeconds);
    delayTimeLeft = std::isfinite (t) ? juce::jlimit (low, maxDelaySeconds, t) : low;

    const auto& offset = record.lrOffset;
    const auto v = offset.value.get();
    const auto w = offset.enabled.get()
                       ? combineModulation (modulationBlock, offset.rowA.get(), offset.amountA.get(), offset.rowB.get(),
                                            offset.amountB.get(), numSamples, modulationReadIndex)
                       : 0.0f;
    // The offset scales the right time from 0.67 to about 1.333. The formula gives 1.00167 at the
    // centre, which would set a 1 s right delay 1.7 ms late, so an unmodulated 0.5 is taken as
    // exactly 1.
    const auto factor = (v == 0.5f && w == 0.0f) ? 1.0f : juce::jlimit (1.0e-8f, 1.0f, v + w) * 0.6633333f + 0.67f;
    delayTimeRight = factor * delayTimeLeft;
    if (limitRightTime)
        delayTimeRight = std::min (delayTimeRight, maxDelaySeconds);
    // Holds even with limitRightTime off, as the right time can exceed the left by a third.
    delayTimeRight = std::min (delayTimeRight, delayLine.getGrowthSafeDelay() / sampleRate);

    // Copied here because updateParameters lowers forceUpdate before the kernel runs.
    timesSnapped = forceUpdate;
}

void NqDlEngineBase::updateToneFilters() noexcept
{
    // Coefficients are recomputed only while a ramp moves or on a forced block. The scale is
    // exponential: position 0.5 gives about 173 Hz here and 2000 Hz for the low-pass.
    if (highPassRamp.isSmoothing() || forceUpdate)
    {
        const auto x = juce::jlimit (knobLow, knobHigh, highPassRamp.getNextValue());
        highPassG = static_cast<float> (
            OnePoleTpt::coefficient (highPassLowHz * std::pow (highPassHighHz / highPassLowHz, x), sampleRate));
    }

    if (lowPassRamp.isSmoothing() || forceUpdate)
    {
        const auto x = juce::jlimit (knobLow, knobHigh, lowPassRamp.getNextValue());
        lowPassG = static_cast<float> (
            OnePoleTpt::coefficient (lowPassLowHz * std::pow (lowPassHighHz / lowPassLowHz, x), sampleRate));
    }
}

bool NqDlEngineBase::updateParameters (const DelayParamsBase& record, int numSamples) noexcept
{
    // runDelayChunk ignores the return value, so the kernel keeps running while off and only the
    // wet share goes to 0. Feedback and tone keep their last targets.
    if (! takePowerSwitch (record.power.get()))
    {
        delayMixer.setWetMixProportion (0.0f);
        delayMixer.update();
        forceUpdate = false;
        updateDelayTimes (record, numSamples);
        return false;
    }

    updateDelayTimes (record, numSamples);

    const auto knob = record.feedback.value.get();
    const auto m = slotModulation (record.feedback, numSamples, sCurve);
    // With scale 1.2, knob 0.5 and modulation 0.5, the first form gives 1.2 x 1.0 = 1.2 and the
    // second 0.6 + 0.5 = 1.1.
    auto feedback = feedbackScaleCoversModulation ? feedbackScale * juce::jlimit (1.0e-5f, 1.0f, knob + m)
                                                  : juce::jlimit (1.0e-5f, feedbackScale, feedbackScale * knob + m);
    // jlimit lets a NaN through, since both of its comparisons fail.
    if (! std::isfinite (feedback))
        feedback = feedbackScaleCoversModulation ? feedbackScale * 1.0e-5f : 1.0e-5f;
    // The kernel skips its own sign flip in this case, so the inversion is applied once.
    if (feedbackGlidesPerSample && invertAllowed && record.invertFeedback.get())
        feedback = -feedback;
    feedbackRamp.setTargetValue (feedback);

    highPassRamp.setTargetValue (readModulatedKnob (record.highPass, numSamples, knobLow, knobHigh, sCurve));
    lowPassRamp.setTargetValue (readModulatedKnob (record.lowPass, numSamples, knobLow, knobHigh, sCurve));

    const auto input = readModulatedKnob (record.input, numSamples, 1.0e-6f, 1.0f, sCurve);
    // Spans about -60 to +6 dB, with 0.5 at -27 dB; the lowest setting still passes a gain of
    // about 0.001.
    inputGain.setTargetValue (juce::Decibels::decibelsToGain (66.0f * input - 60.0f));

    // The first block after a reset (and so after prepare) starts at its
    // settings: a glide would start from what the unit held before, the
    // values of another sample rate or of the last song position included.
    if (forceUpdate)
        for (auto* ramp : { &feedbackRamp, &highPassRamp, &lowPassRamp, &inputGain })
            ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // Must follow the jump above, so that a forced block computes its coefficients from the
    // settled positions.
    updateToneFilters();

    const auto mix = readModulatedKnob (record.mix, numSamples, 1.0e-6f, 0.9999999f, sCurve);
    delayMixer.setWetMixProportion (juce::jlimit (0.0f, 1.0f, curveTables->get (mixCurveTable) (mix)));
    delayMixer.update();
    if (forceUpdate)
        delayMixer.reset();

    // Lowered last, since the times, ramps, filters and mixer above all read it.
    forceUpdate = false;
    return true;
}

void NqDlEngineBase::setDuckerParameters (const DelayParamsBase& record) noexcept
{
    ducker.setAmount (record.duckAmount.get());
    ducker.setRelease (record.duckRelease.get());
}

void NqDlEngineBase::endTail (const juce::dsp::AudioBlock<float>& wet, bool inputQuiet, bool muted) noexcept
{
    // A muted block's wet part is cleared below, so only a running loop's
    // output is looked at.
    const auto quiet = inputQuiet && (muted || TailSilence::isBelow (wet));
    // In samples: a 0.5 s delay at 48 kHz gives 24000 + 480 = 24480.
    const auto reach = longestReadSamples() + tailMarginSeconds * sampleRate;

    if (tailSilence.update (quiet, static_cast<int> (wet.getNumSamples()), reach))
    {
        // Everything the loop could still play came from samples under the
        // floor: the small states go now, the line drains through the open loop.
        feedbackSamples.fill (0.0f);
        highPassState.fill (0.0f);
        lowPassState.fill (0.0f);
    }

    if (tailSilence.hasEnded())
        wet.clear();
}

void NqDlEngineBase::endKernel (const juce::dsp::AudioBlock<float>& block) noexcept
{
    OnePoleTpt::snapToZero (highPassState);
    OnePoleTpt::snapToZero (lowPassState);
    OnePoleTpt::snapToZero (feedbackSamples, 1.0e-12f);

    // The gain curve was computed from the block before the reverse and the pre-stage. It is
    // applied before the mix, so only the wet part is ducked.
    if (duckingOn)
        ducker.applyGain (block);
    else
        ducker.reset();

    // Has to be last: the dry samples stored earlier in the chunk are joined here, and the block
    // then holds the finished output.
    delayMixer.mixWetSamples (block);
}
