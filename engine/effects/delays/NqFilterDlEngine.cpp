/*
 * Runs a delay whose feedback loop contains a gliding band-pass. For each non-empty block, process
 * turns the knobs into targets for centre, Q and gain, then hands the loop stage to the base's
 * runDelayBlock. The stage recomputes its coefficients per sub-block, filters sample by sample and
 * scales the wet signal at the end of the block. prepare must run first, because it sets the
 * loop's sample rate and ramp lengths. Changed knob positions also go through the record's display
 * hand-over to the static curve functions, which share the coefficient formula with the audio
 * path.
 */
#include "engine/effects/delays/NqFilterDlEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0;
    constexpr int cubicCurve = 1;
    constexpr float positionLow = 1.0e-7f, positionHigh = 0.9999999f;
    constexpr float lowestCentreHz = 20.0f;
    constexpr float centreGlide = 0.01f; // of the remaining distance per sub-block
    constexpr double displayRate = 44100.0;
} // namespace

NqFilterDlEngine::NqFilterDlEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                    GateCtrlSeqData& gateDataToUse)
    : NqDlEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    widthTable.initialise ([] (float x) { return widthToQ (x); }, 0.0f, 1.0f, 128);
}

NqFilterDlEngine::~NqFilterDlEngine() = default;

// Q falls exponentially with x: from 1.6 at 0 it is already down to about 0.18 at 0.5 and changes
// little after that.
float NqFilterDlEngine::widthToQ (float x) noexcept
{
    return (std::pow (128.0f, 1.0f - x) - 1.0f) / 127.0f * 1.55f + 0.05f;
}

// c is the cotangent term of the bilinear transform, e is 1/Q, and k scales the result so that a0
// is 1. Three values describe the filter because b1 is 0 and b2 is -b0.
std::array<float, 3> NqFilterDlEngine::bandPassCoefficients (double hz, double q, double sampleRate) noexcept
{
    const auto rate = std::max (sampleRate, 1000.0);
    // The ceiling keeps the angle below pi/2, where the tangent has its pole. At 48 kHz the centre
    // stops at 23520 Hz.
    const auto f = juce::jlimit (1.0, 0.49 * rate, hz);
    const auto c = 1.0 / std::tan (juce::MathConstants<double>::pi * f / rate);
    const auto e = 1.0 / std::max (q, 0.01);
    const auto k = 1.0 / (e * c + 1.0 + c * c);
    return { static_cast<float> (k * c * e), static_cast<float> (2.0 * k * (1.0 - c * c)),
             static_cast<float> ((1.0 - e * c + c * c) * k) };
}

void NqFilterDlEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    prepareDelay (spec, longestDelayForTempo (1.0f / lowestTempo));
    loop.sampleRate = std::max (spec.sampleRate, 1000.0);
    // Q advances once per sub-block, so its ramp length is a step count; the gain advances once
    // per sample and takes the rate and seconds instead.
    loop.q.reset (rampStepCount (0.01, loop.sampleRate));
    loop.gain.reset (spec.sampleRate, 0.02);
    reset();
    prepared = true;
}

void NqFilterDlEngine::reset() noexcept
{
    clearState();
    NqFxEngineBase::reset();
    // Q and gain jump to their targets, so neither is still ramping from old settings after a
    // reset.
    loop.q.setCurrentAndTargetValue (loop.q.getTargetValue());
    loop.gain.setCurrentAndTargetValue (loop.gain.getTargetValue());
    loop.smoothedHz = 0.0f; // sweeps up from the lowest centre over the first blocks
    loop.s1.fill (0.0f);
    loop.s2.fill (0.0f);
    firstBlock = true;
}

void NqFilterDlEngine::updateFilter (FilterDlParams& record, int numSamples) noexcept
{
    const auto v = readModulatedKnob (record.frequency, numSamples, positionLow, positionHigh, cubicCurve);
    // Exponential map to 50 .. 12000 Hz; the middle position gives about 775 Hz.
    loop.targetHz = 50.0f * std::pow (240.0f, v);

    const auto w = readModulatedKnob (record.width, numSamples, positionLow, positionHigh, sCurve);
    loop.q.setTargetValue (widthTable (w));

    // Linear in decibels: 0.5 gives 0 dB and 0.75 gives +6 dB.
    outputGainDb = readModulatedKnob (record.outGain, numSamples, positionLow, positionHigh, sCurve) * 24.0f - 12.0f;
    loop.gain.setTargetValue (juce::Decibels::decibelsToGain (outputGainDb));

    const FilterDlDisplayValues current{ v, w };
    // The positions compared are the modulated ones, so modulation moves the panel's curve too.
    // The slot must be filled before publish hands it over.
    if (current != sentDisplay)
    {
        sentDisplay = current;
        record.display.writeSlot() = current;
        record.display.publish();
    }
}

void NqFilterDlEngine::BandPassLoop::beginSubBlock (int) noexcept
{
    // A fixed fraction of the gap is covered per step. With a target of 1000 Hz after a reset, the
    // values run 10, 19.9, 29.7 Hz, so the floor below sets the centre for the first two steps.
    smoothedHz += (targetHz - smoothedHz) * centreGlide;
    const auto coefficients =
        bandPassCoefficients (std::max (smoothedHz, lowestCentreHz), q.getNextValue(), sampleRate);
    b0 = coefficients[0];
    a1 = coefficients[1];
    a2 = coefficients[2];
}

void NqFilterDlEngine::BandPassLoop::endBlock (const juce::dsp::AudioBlock<float>& wet) noexcept
{
    const auto channels = wet.getNumChannels();
    auto* left = wet.getChannelPointer (0);
    auto* right = wet.getChannelPointer (channels - 1);
    for (size_t i = 0; i < wet.getNumSamples(); ++i)
    {
        // One gain step per frame gives both channels the same gain. In mono, left and right point
        // to the same samples, and the channel check stops the gain from being applied twice.
        const auto g = gain.getNextValue();
        left[i] *= g;
        if (channels > 1)
            right[i] *= g;
    }

    // The negated comparison also catches NaN, which would otherwise circulate in the filter state
    // for good. Remainders of 1e-15 or less are cleared with it.
    for (auto* states : { &s1, &s2 })
        for (auto& s : *states)
            if (! (std::abs (s) > 1.0e-15f))
                s = 0.0f;
}

void NqFilterDlEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    auto& record = dataHandler->filterDlParams;
    const auto& block = context.getOutputBlock();
    if (block.getNumSamples() == 0)
        return;

    updateFilter (record, static_cast<int> (block.getNumSamples()));
    runDelayBlock (block, record, NoPreStage{}, loop);
}

// This mapping is separate from the one in updateFilter and widthToQ, so a change to either leaves
// the other as it was. Here Q runs from 2.5 at width 0 to 0.05 at width 1.
std::array<float, 6> NqFilterDlEngine::computeDisplayCoefficients (const FilterDlDisplayValues& values) noexcept
{
    // The panel's curve spans 50 .. 18000 Hz with a gentler width curve.
    const auto hz = 50.0 * std::pow (360.0, static_cast<double> (values.frequency));
    const auto q = (std::pow (8.0, 1.0 - static_cast<double> (values.width)) - 1.0) / 7.0 * 2.45 + 0.05;
    const auto c = bandPassCoefficients (hz, q, displayRate);
    return { c[0], 0.0f, -c[0], 1.0f, c[1], c[2] };
}

// raw is left untouched when there is nothing new.
bool NqFilterDlEngine::takeDisplayCoefficients (FilterDlParams& record, std::array<float, 6>& raw) noexcept
{
    if (! record.display.takeLatest())
        return false;

    raw = computeDisplayCoefficients (record.display.read());
    return true;
}
