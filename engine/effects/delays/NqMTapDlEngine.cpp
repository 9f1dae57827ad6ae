/*
 * Runs a four-tap delay in which the base's line supplies the last tap and a second ring supplies
 * the first three. In each block the pre-stage sets the glide targets and renders the sweep, and
 * the loop stage then works sample by sample. Its delayFor advances the glides and stores the tap
 * base and step that process reads, so it has to run first for each channel and sample. prepare
 * sizes both rings for the longest taps and connects the loop stage to the tap ring.
 */
#include "engine/effects/delays/NqMTapDlEngine.h"

#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr int cubicCurve = 1;
    constexpr double timeGlideSeconds = 0.9;
    constexpr double spreadGlideSeconds = 0.2;
} // namespace

NqMTapDlEngine::NqMTapDlEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqDlEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // The left time stops at one second, while the right one may pass it and reach 4/3 s, the
    // figure longestTapBaseSeconds builds on.
    timeLimitSeconds = 1.0f;
    limitRightTime = false;
    pingPongAllowed = false;
    invertAllowed = false;
    useSweepDelayGlides();
    loop.sweep = &sweep;
}

NqMTapDlEngine::~NqMTapDlEngine() = default;

double NqMTapDlEngine::longestTapBaseSeconds() noexcept
{
    // The sweep's top is 6.5 ms x 1.1 = 7.15 ms, so the result is about 1.3405 s.
    return 4.0 / 3.0 + sweepWidthMs * (1.0 + sweepDepth) / 1000.0;
}

float NqMTapDlEngine::getTapRingCapacitySeconds() const noexcept
{
    // Meaningful only after prepare, which sets the rate and allocates the ring.
    return tapRing.getMaximumDelay() / static_cast<float> (spec.sampleRate);
}

void NqMTapDlEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    sweep.prepare (spec);
    sweep.lfo.setRate (lfoRateHz);
    sweep.lfo.setStereoOffset (lfoStereo);

    // The last tap reaches 4 D at full spread, the other three 3 D.
    const auto longest = longestTapBaseSeconds();
    prepareDelay (spec, 4.0 * longest);
    // The third tap at full spread reads 3 D back, about 4.02 s. At 48 kHz that makes 193030
    // samples plus the extra 64.
    tapRing.allocate (static_cast<int> (std::ceil (3.0 * longest * spec.sampleRate)) + 64);
    loop.taps = &tapRing;
    loop.samplesPerMs = static_cast<float> (spec.sampleRate / 1000.0);
    for (auto& ramp : loop.time)
        ramp.reset (spec.sampleRate, timeGlideSeconds);
    for (auto& ramp : loop.spread)
        ramp.reset (spec.sampleRate, spreadGlideSeconds);

    reset();
    prepared = true;
}

void NqMTapDlEngine::reset() noexcept
{
    clearState();
    NqFxEngineBase::reset();
    tapRing.clear();
    sweep.reset();
    for (auto& ramp : loop.spread)
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());
    firstBlock = true;
}

// Replaces the base's figure instead of adding to it, since the taps follow their own glides. A
// linear glide stays between its current and target value, so the larger of the two bounds it.
// With 500 ms and full spread at 48 kHz, the result is about 97373 samples.
double NqMTapDlEngine::longestReadSamples() const noexcept
{
    // The last tap, (1 + 3s) D, with D and s where their glides are or go.
    float ms = 0.0f, spread = 0.0f;
    for (size_t c = 0; c < maxChannels; ++c)
    {
        ms = std::max ({ ms, loop.time[c].getCurrentValue(), loop.time[c].getTargetValue() });
        spread = std::max ({ spread, loop.spread[c].getCurrentValue(), loop.spread[c].getTargetValue() });
    }
    const auto base = std::max (ms + sweepWidthMs * (1.0f + sweepDepth), 1.0f) * loop.samplesPerMs;
    return static_cast<double> (base * (1.0f + 3.0f * spread));
}

void NqMTapDlEngine::updateTaps (const MTapDlParams& record, int numSamples) noexcept
{
    const auto s = record.timeSpread.value.get() + 0.9f * slotModulation (record.timeSpread, numSamples, cubicCurve);
    // Clamping alone would not stop a NaN, which would then spread into the ramps and read
    // positions, so non-finite values fall back to the smallest spread. A knob at 0.5 with
    // modulation 0.2 gives 0.68: for D = 100 ms the taps sit at 100, 168, 236 and 304 ms.
    const auto spread = std::isfinite (s) ? juce::jlimit (0.01f, 1.0f, s) : 0.01f;

    // The times of this block come from the base's settings step.
    const float ms[maxChannels] = { 1000.0f * delayTimeLeft, 1000.0f * delayTimeRight };
    for (size_t c = 0; c < maxChannels; ++c)
    {
        // With timesSnapped set, the taps jump to the new positions; otherwise they glide there
        // from wherever they are.
        if (timesSnapped)
        {
            loop.spread[c].setCurrentAndTargetValue (spread);
            loop.time[c].setCurrentAndTargetValue (ms[c]);
        }
        else
        {
            loop.spread[c].setTargetValue (spread);
            loop.time[c].setTargetValue (ms[c]);
        }
    }
}

void NqMTapDlEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& record = dataHandler->mTapDlParams;
    runDelayBlock (
        context.getOutputBlock(), record,
        [this, &record] (const juce::dsp::AudioBlock<float>& chunk) noexcept
        {
            const auto n = static_cast<int> (chunk.getNumSamples());
            updateTaps (record, n);
            // The sweep must be rendered before the loop runs, because delayFor looks up its value
            // by sample index. The fixed depth moves the added time between 5.85 and 7.15 ms.
            sweep.render (n, [] { return sweepDepth; });
        },
        loop);
}
