/*
 * Runs a chain of biquads whose first and last stages are cut filters handled here, while a
 * derived engine supplies the bands between them through virtual calls. For each block, process
 * reads the settings, steps the cut filters once, lets the derived engine set its band targets,
 * and then filters in chunks if a band ramp moves or in one piece if none does. firstBlock, raised
 * by reset, makes the next processed block jump to its settings and design every stage.
 * Coefficients reach the display through the exchange, which publishDisplay fills and
 * takeDisplayMagnitudes reads.
 */
#include "engine/effects/filtereq/NqEqEngineBase.h"

#include "engine/effects/common/EngineMath.h"

#include <cmath>

namespace
{
    constexpr size_t chunkSize = 64;
    constexpr double bandRampSeconds = 0.0005; // steps of one chunk: about 32 ms
    // About 17.6 steps at 44.1 kHz; with 512-sample blocks that is roughly 0.2 s, so the glide
    // time depends on the block length.
    constexpr double cutRampSeconds = 0.0004;  // steps of one block
} // namespace

NqEqEngineBase::NqEqEngineBase (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse, int numStages, CutRange highPassRangeToUse,
                                CutRange lowPassRangeToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
    , chain (numStages)
    , highPassRange (highPassRangeToUse)
    , lowPassRange (lowPassRangeToUse)
{
}

NqEqEngineBase::~NqEqEngineBase() = default;

void NqEqEngineBase::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    nyquist = (float) (spec.sampleRate * 0.5);
    // 20 kHz at 44.1 kHz, but 15968 Hz at 32 kHz, where 0.499 of the rate is the smaller value.
    top = (float) juce::jmin (0.499 * spec.sampleRate, 20000.0);

    const auto bandSteps = rampStepCount (bandRampSeconds, spec.sampleRate);
    // The ramps belong to the derived engine, so this cannot move into the constructor, where its
    // override is not yet reachable.
    for (auto* ramp : getBandRamps())
        ramp->setLength (bandSteps);
    const auto cutSteps = rampStepCount (cutRampSeconds, spec.sampleRate);
    highPassRamp.setLength (cutSteps);
    lowPassRamp.setLength (cutSteps);

    // reset raises firstBlock, so the next block designs every stage for the
    // new rate, not only the ones whose knobs move.
    reset();
    prepared = true;
}

void NqEqEngineBase::reset() noexcept
{
    NqFxEngineBase::reset();
    chain.reset();
    for (auto* ramp : getBandRamps())
        ramp->snap();
    highPassRamp.snap();
    lowPassRamp.snap();
    firstBlock = true;
}

// Each call advances the ramp by one step, so it must run once per block for each cut filter.
// recompute forces a design while the ramp rests, as a first block needs.
void NqEqEngineBase::updateCutFilter (bool highPass, float position, bool recompute) noexcept
{
    auto& ramp = highPass ? highPassRamp : lowPassRamp;
    const auto stage = highPass ? 0 : chain.getNumStages() - 1;
    const auto& range = highPass ? highPassRange : lowPassRange;

    ramp.setTarget (position);
    if (! ramp.isMoving() && ! recompute)
        return;

    const auto v = ramp.step();
    // At its off end the stage is reset and no cutoff is designed.
    if (v == (highPass ? 0.0f : 1.0f))
    {
        chain.resetStage (stage);
        return;
    }

    const auto high = range.high > 0.0f ? range.high : top;
    // Equal knob steps give equal frequency ratios: over 20 .. 20000 Hz, position 0.5 gives 20 x
    // 1000^0.5, about 632 Hz. The upper limit keeps the cutoff below Nyquist, where the
    // first-order design breaks down.
    const auto hz = juce::jlimit (20.0f, juce::jmin (nyquist, (float) (0.49 * spec.sampleRate)),
                                  range.low * std::pow (high / range.low, v));
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    chain.setFirstOrderCoefficients (stage, highPass ? Design::makeFirstOrderHighPass (spec.sampleRate, hz)
                                                     : Design::makeFirstOrderLowPass (spec.sampleRate, hz));
}

void NqEqEngineBase::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    // The negated comparison also turns away a NaN rate. firstBlock stays raised when returning
    // here.
    if (n == 0 || context.isBypassed || ! (spec.sampleRate > 0.0))
        return;

    const auto settings = readSettings();
    beginPowerGate (block, settings.track, settings.power);

    // Taken before the ramps get new targets and step; afterwards, a glide ending in this block
    // could look still and its last coefficients would not be published.
    const auto cutMoving = highPassRamp.isMoving() || lowPassRamp.isMoving() ||
                           settings.highPass != highPassRamp.target || settings.lowPass != lowPassRamp.target;
    if (firstBlock)
    {
        highPassRamp.setTarget (settings.highPass);
        lowPassRamp.setTarget (settings.lowPass);
        highPassRamp.snap();
        lowPassRamp.snap();
    }
    updateCutFilter (true, settings.highPass, firstBlock);
    updateCutFilter (false, settings.lowPass, firstBlock);
    chain.setActive (0, settings.highPass > 0.0f);
    chain.setActive (chain.getNumStages() - 1, settings.lowPass < 1.0f);

    // Must precede the loop below, which tests the ramps against the targets set here.
    readBandKnobs ((int) n);
    bool bandsMoving = false;
    for (auto* ramp : getBandRamps())
    {
        if (firstBlock)
            ramp->snap(); // a unit just built or reset starts at its settings
        bandsMoving = bandsMoving || ramp->isMoving();
    }

    if (firstBlock)
        updateBands (true);

    if (bandsMoving)
    {
        // A 512-sample block takes 8 steps, so a glide of 22 steps ends within the third block,
        // and the rest of that block still runs in chunks.
        for (size_t start = 0; start < n; start += chunkSize)
        {
            updateBands (false);
            chain.process (block, start, juce::jmin (chunkSize, n - start));
        }
    }
    else
    {
        chain.process (block, 0, n);
    }

    chain.flushSmallStates();
    endTriggerGate (block);

    if (bandsMoving || cutMoving || firstBlock)
        publishDisplay();
    firstBlock = false;
}

void NqEqEngineBase::publishDisplay() noexcept
{
    static_assert (BiquadChain::maxStages <= EqDisplayStages::maxStages, "every stage fits the hand-over");

    auto& exchange = getDisplayExchange();
    auto& set = exchange.writeSlot();
    set.numStages = chain.getNumStages();
    set.sampleRate = spec.sampleRate;
    set.valid = true;
    // An inactive stage is sent as b0 = a0 = 1 with the rest zero, a gain of 1 that leaves the
    // product unchanged.
    for (int s = 0; s < set.numStages; ++s)
        set.stages[(size_t) s] = chain.isActive (s) ? chain.getRawCoefficients (s)
                                                    : std::array<float, 6>{ 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f };
    exchange.publish();
}

bool NqEqEngineBase::takeDisplayMagnitudes (LatestValueExchange<EqDisplayStages>& exchange,
                                            const std::array<double, numDisplayPoints>& frequencies,
                                            std::vector<double>& magnitudes, bool orLatest)
{
    // takeLatest runs first even with orLatest, so newer stages win over those taken before.
    if (! exchange.takeLatest() && ! orLatest)
        return false;

    // Evaluated at the rate the coefficients were designed for, so the curve
    // shows the filter that actually runs.
    const auto& set = exchange.read();
    // Catches orLatest before the first publish, when the slot holds no stages.
    if (! set.valid)
        return false;

    magnitudes.resize (frequencies.size());
    for (size_t i = 0; i < frequencies.size(); ++i)
    {
        // Stages in series multiply as linear gains: 2 and 0.5 give 1.
        auto product = 1.0;
        for (int s = 0; s < set.numStages; ++s)
            product *= biquadMagnitude (set.stages[(size_t) s], frequencies[i], set.sampleRate);
        magnitudes[i] = product;
    }
    return true;
}
