/*
 * Filters each block through one stereo biquad whose coefficients come from ramped cutoff, Q and
 * gain plus an unramped shape. process turns the knobs into ramp targets, and updateStep advances
 * the ramps, runs the cached design and loads the result into the filter. Changed settings then go
 * into the record's display slot, from which takeDisplayCoefficients builds a curve without
 * touching an engine. prepare has to come first, because updateStep loads nothing without a sample
 * rate.
 */
#include "engine/effects/filtereq/NqBiquadEngine.h"

#include "engine/effects/filtereq/BiquadResponse.h"
#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

namespace
{
    constexpr size_t chunkSize = 64;
    // At 44.1 kHz this gives about 22 steps, and 22 x 64 = 1408 samples is 32 ms.
    constexpr double rampSecondsForCoefficients = 0.0005; // steps of one chunk each: about 32 ms
} // namespace

NqBiquadEngine::NqBiquadEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqBiquadEngine::~NqBiquadEngine() = default;

void NqBiquadEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    const auto steps = rampStepCount (rampSecondsForCoefficients, spec.sampleRate);
    for (auto* ramp : { &cutoffRamp, &qRamp, &gainRamp })
        ramp->setLength (steps);
    reset();
    prepared = true;
}

// The ramps jump to their old targets here; firstBlock makes the next process call jump again, to
// the knob values it reads then.
void NqBiquadEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    filter.reset();
    design.forget(); // the rate may have changed with prepare
    for (auto* ramp : { &cutoffRamp, &qRamp, &gainRamp })
        ramp->snap();
    firstBlock = true;
}

void NqBiquadEngine::updateStep() noexcept
{
    if (! (spec.sampleRate > 0.0))
        return;

    const auto rate = spec.sampleRate;
    // The rate is captured, not one of the four cached inputs, so a new rate alone would not
    // trigger a new design; reset has to forget the cache.
    const auto result = design (
        [rate] (float cutoff, float q, float gain, int shape)
        {
            Design d;
            d.valid = BiquadResponse::design (shape, rate, BiquadResponse::cutoffHz (cutoff),
                                              BiquadResponse::qFromPosition (q), gain, d.raw);
            return d;
        },
        cutoffRamp.step(), qRamp.step(), gainRamp.step(), shapeInUse);

    // After a failed design the filter keeps the coefficients it had.
    if (result.valid)
        filter.setCoefficients (result.raw);
}

void NqBiquadEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    if (n == 0 || context.isBypassed)
        return;

    auto& record = dataHandler->biquadParams;
    beginPowerGate (block, record.track.get(), record.power.get());

    const auto numSamples = (int) n;
    DisplayValues current;
    current.cutoff = readModulatedKnob (record.cutoff, numSamples, 0.00001f, 0.999999f);
    current.q = readModulatedKnob (record.q, numSamples, 0.00001f, 0.999999f);
    const auto gainPosition = readModulatedKnob (record.gain, numSamples, 0.00001f, 0.999999f);
    // The ramp glides over the gain factor, not the knob position; the display receives both.
    current.gain = gainOfPosition (BiquadResponse::gainFactor, gainPosition);
    current.gainPosition = gainPosition;
    current.type = record.filterShape.get();
    shapeInUse = current.type;

    cutoffRamp.setTarget (current.cutoff);
    qRamp.setTarget (current.q);
    gainRamp.setTarget (current.gain);

    // A unit just built or reset starts at its settings instead of gliding
    // there from where the ramps rested.
    if (firstBlock)
        for (auto* ramp : { &cutoffRamp, &qRamp, &gainRamp })
            ramp->snap();

    // Checked after the snap, so a first block counts as resting and runs in one piece.
    const bool gliding = cutoffRamp.isMoving() || qRamp.isMoving() || gainRamp.isMoving();
    firstBlock = false;

    auto* left = block.getChannelPointer (0);
    auto* right = block.getNumChannels() > 1 ? block.getChannelPointer (1) : nullptr;

    const auto run = [&] (size_t start, size_t count)
    { filter.process (left + start, right != nullptr ? right + start : nullptr, count); };

    if (gliding)
    {
        // A block of 150 samples runs as 64, 64 and 22, and the short last chunk also takes a full
        // ramp step.
        for (size_t start = 0; start < n; start += chunkSize)
        {
            updateStep();
            run (start, juce::jmin (chunkSize, n - start));
        }
    }
    else
    {
        // Still needed at rest: it picks up a changed shape, which has no ramp.
        updateStep();
        run (0, n);
    }

    filter.flushSmallStates();
    endTriggerGate (block);

    if (current != sentDisplay)
    {
        sentDisplay = current;
        record.display.writeSlot() = current;
        record.display.publish();
    }
}

std::array<float, 6> NqBiquadEngine::computeDisplayCoefficients (const DisplayValues& values) noexcept
{
    std::array<float, 6> raw{};
    // The fixed rate keeps the curve independent of the host's; a failed design yields six zeros.
    if (! BiquadResponse::design (values.type, 44100.0, BiquadResponse::displayCutoffHz (values.cutoff),
                                  BiquadResponse::qFromPosition (values.q), values.gain, raw))
        raw.fill (0.0f);
    return raw;
}

bool NqBiquadEngine::takeDisplayCoefficients (BiquadParams& record, std::array<float, 6>& raw) noexcept
{
    // With nothing new, raw stays as the caller passed it.
    if (! record.display.takeLatest())
        return false;

    raw = computeDisplayCoefficients (record.display.read());
    return true;
}
