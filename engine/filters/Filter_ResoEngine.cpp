/*
 * Splits a block into pieces no longer than the prepared size and takes each through the same
 * order: LFO and envelope targets, modulator rendering, filter controls, then band filtering and
 * summing. The modulator block is the hand-over between stages: renderModulators fills it, and
 * renderBands reads it to place the bands. Targets are set once per piece, band frequencies move
 * once per control sub-block, and depths and spread gains can move on each sample. Process leaves
 * the audio alone until prepare has given the band block its storage. A restart marks the next
 * piece as the first, which lets some glides land at once.
 */
#include "engine/filters/Filter_ResoEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/TempoSyncRate.h"
#include "engine/dsp/CurveFunctions.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/filters/FilterModelHelpers.h"
#include "engine/filters/HalfLifeRate.h"
#include "model/FilterEngineData.h"
#include "model/GateCtrlSeqData.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double shortRampSeconds = 0.0001; // band offset and resonance, stepped per sub-block
    constexpr double rampSeconds = 0.0005;      // drive (per block), depths and spread gains (per sample)
    constexpr float band2Gain = 0.707f;
    constexpr float centreGain = 0.707f;

    // CurveTableSet tables.
    constexpr int freeRateTable = 0;
    constexpr int attackTable = 3;
    constexpr int releaseTable = 4;
    constexpr int squareRootTable = 12;

    // Highest division index handed on for a synced rate; a stored value outside 0..13 is held to
    // the nearest end.
    constexpr int maxSyncDivision = 13;

    constexpr auto limit = FilterModelHelpers::limitKnob;

    // Which modulator channel sweeps each band, per routing mode.
    constexpr int bandSources[3][3] = {
        { 0, 0, 0 }, // LFO1 > BP1, BP2, BP3
        { 0, 1, 0 }, // LFO1 > BP1, BP3; LFO2 > BP2
        { 0, 2, 1 }, // LFO1 > BP1; inverted LFO1 > BP2; LFO2 > BP3
    };
} // namespace

Filter_ResoEngine::Filter_ResoEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                      FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse)
    : Filter_EngineBase (filterDataToUse, modDataToUse, fxDataToUse, gateDataToUse)
{
    // reset lands each ramp on its target, so the targets come first: no LFO sweep, and bands 1
    // and 3 centred.
    lfoDepthRamps.fill (Ramp (0.0f));
    spreadGainRamps.fill (Ramp (centreGain));
    reset();
}

Filter_ResoEngine::~Filter_ResoEngine() = default;

// Exponential, so equal knob travel gives equal frequency ratios: 0 gives 50 Hz, 0.5 about 632 Hz
// and 1 gives 8000 Hz.
float Filter_ResoEngine::rangeKnobToHz (float x) noexcept
{
    return 50.0f * std::pow (160.0f, limit (x, 0.0f, 1.0f));
}

// The S-shaped curve v * v * (3 - 2v) is flat at both ends and steepest in the middle: 0.25 gives
// 0.156 and a Q of about 2.47, while 0.5 gives 0.5 and a Q of about 6.35.
float Filter_ResoEngine::resonanceToQ (float x) noexcept
{
    const auto v = limit (x, 0.0f, 1.0f);
    return 0.707f + 11.293f * juce::jlimit (0.0f, 1.0f, v * v * (3.0f - 2.0f * v));
}

void Filter_ResoEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    processingRate = static_cast<float> (spec.sampleRate);

    // Always two channels, whatever the host layout, because renderBands hands every band a left
    // and a right pointer.
    const juce::dsp::ProcessSpec bandSpec{ spec.sampleRate, spec.maximumBlockSize, 2 };
    for (auto& band : bandFilters)
        band.prepare (bandSpec);

    lfos.prepare (spec);
    envelope.prepare (spec);

    // At least one sample is allocated even if the host announces a block size of 0, since process
    // takes an empty band block to mean that prepare has not run.
    const auto maxBlock = static_cast<size_t> (std::max<juce::uint32> (spec.maximumBlockSize, 1));
    modulatorBlock = juce::dsp::AudioBlock<float> (modulatorStorage, 4, maxBlock);
    bandBlock = juce::dsp::AudioBlock<float> (bandStorage, 2 * numBands, maxBlock);
    modulatorBlock.clear();
    bandBlock.clear();

    const auto rate = spec.sampleRate;
    // Step counts are worked out as if each step were one sample, but these two ramps advance once
    // per sub-block. At 48 kHz 0.1 ms is four or five steps, so the real glide lasts that many
    // sub-blocks.
    bandOffsetRamp.reset (rampStepCount (shortRampSeconds, rate));
    resonanceRamp.reset (rampStepCount (shortRampSeconds, rate));
    driveRamp.reset (rampStepCount (rampSeconds, rate));
    envelopeDepthRamp.reset (rampStepCount (rampSeconds, rate));
    for (auto& ramp : lfoDepthRamps)
        ramp.reset (rampStepCount (rampSeconds, rate));
    for (auto& ramp : spreadGainRamps)
        ramp.reset (rampStepCount (rampSeconds, rate));

    // The first block takes the range from the knobs.
    filterData->bpRangeChanged.store (true);
    // Also built here, so that the range getters and rangeHz already match the knobs and sample
    // rate before any audio arrives.
    rebuildRange();
    restart();
}

void Filter_ResoEngine::reset() noexcept
{
    for (auto* ramp :
         { &bandOffsetRamp, &resonanceRamp, &driveRamp, &envelopeDepthRamp, &lfoDepthRamps[0], &lfoDepthRamps[1],
           &lfoDepthRamps[2], &spreadGainRamps[0], &spreadGainRamps[1], &spreadGainRamps[2], &spreadGainRamps[3] })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    drive.reset();
}

void Filter_ResoEngine::restart() noexcept
{
    reset();

    for (auto& band : bandFilters)
        band.reset();

    const auto& bp = filterData->bandPass;
    // This has to follow reset, which would otherwise leave the offset at its last modulation
    // target.
    bandOffsetRamp.setCurrentAndTargetValue (0.0f);

    // The glides restart from the raw knob values toward their mapped targets.
    resonanceRamp.setCurrentAndTargetValue (bp.reso.value.get());
    driveRamp.setCurrentAndTargetValue (bp.drive.value.get());
    envelopeDepthRamp.setCurrentAndTargetValue (bp.envAmount.value.get());

    // The positions are the memory of the smoothing in renderBands, so after a restart the bands
    // glide up from the low end of the range.
    bandPositions.fill (0.0f);
    lfos.reset();
    envelope.reset();
    firstBlock = true;
}

float Filter_ResoEngine::modulationOf (const FxModSlot& slot, int numSamples, int curve, int index) const noexcept
{
    return evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples, index, 2, curve);
}

// Stores the range as a logarithmic start and span, so that rangeHz needs only one exponential per
// call. Must run again whenever a range knob or the sample rate changes.
void Filter_ResoEngine::rebuildRange() noexcept
{
    const auto& bp = filterData->bandPass;
    rangeLowHz = rangeKnobToHz (bp.rangeLow.get());
    const auto top = std::max (0.5f * static_cast<float> (spec.sampleRate), 8000.0f);
    rangeHighHz = std::min (rangeKnobToHz (bp.rangeHigh.get()), top);

    // Nothing here orders the two ends. If the high knob is below the low one the span is
    // negative, and a rising position then lowers the frequency.
    logRangeLow = std::log (rangeLowHz);
    logRangeSpan = std::log (rangeHighHz) - logRangeLow;
}

// Interpolates between the range ends on a logarithmic scale. With ends at 100 Hz and 6400 Hz,
// position 0.5 gives 800 Hz, three octaves from either end.
float Filter_ResoEngine::rangeHz (float position) const noexcept
{
    // Once per band and control sub-block; the band-pass holds it below Nyquist.
    return std::exp (logRangeLow + limit (position, 0.0f, 1.0f) * logRangeSpan);
}

void Filter_ResoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = block.getNumSamples();

    if (numSamples < 1 || bandBlock.getNumSamples() == 0)
        return;

    if (FilterModelHelpers::passIfBypassed (context))
        return;

    // Channels beyond the second are not processed and keep their content. The pieces never exceed
    // the scratch blocks, so a host block longer than announced cannot overrun them.
    const auto audio = block.getSubsetChannelBlock (0, std::min (block.getNumChannels(), size_t{ 2 }));
    FilterModelHelpers::forEachPiece (audio, bandBlock.getNumSamples(),
                                      [this] (const juce::dsp::AudioBlock<float>& piece)
                                      { processChunk (piece, static_cast<int> (piece.getNumSamples())); });
}

void Filter_ResoEngine::processChunk (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    // The flag is cleared before the knobs are read. A change that arrives during the rebuild sets
    // it again and is picked up by the next piece instead of being lost.
    if (filterData->bpRangeChanged.exchange (false))
    {
        rebuildRange();
        filterData->bandPassDisplay.rangeTaken.store (true);
    }

    // Must come first: the first-piece code below lands the rate and depth ramps on the targets
    // set here.
    updateLfoAndEnvelope (numSamples);

    // A fresh start runs the LFOs at their rate and depth at once: their
    // glides would start from whatever the model last held (at another
    // sample rate too) and leave the sweeps out of step for good.
    if (firstBlock)
    {
        for (auto& entry : lfos.entries)
            entry.rateRamp.setCurrentAndTargetValue (entry.rateRamp.getTargetValue());
        for (auto& ramp : lfoDepthRamps)
            ramp.setCurrentAndTargetValue (ramp.getTargetValue());
    }

    const auto& bp = filterData->bandPass;
    // The LFOs follow the host position only while it plays, sync is on and the rate has no
    // modulation slot enabled. Otherwise they run on from their own phase at the current rate.
    if (bp.lfoSync.get() && ! bp.lfoRate.enabled.get() && gateData->hostPlaying.get() && lfos.entries[0].on)
        lfos.syncToPosition (gateData->hostPosition.get());

    renderModulators (block, numSamples);
    updateFilterControls (numSamples);

    // The spread gains can land only now, because updateFilterControls has just set their targets.
    // Resonance, drive and band offset are left to glide from their restart values.
    if (firstBlock)
    {
        for (auto& ramp : spreadGainRamps)
            ramp.setCurrentAndTargetValue (ramp.getTargetValue());
        firstBlock = false;
    }

    renderBands (block, numSamples);
}

void Filter_ResoEngine::updateLfoAndEnvelope (int numSamples) noexcept
{
    const auto& bp = filterData->bandPass;
    const auto hostTempo = gateData->tempo.get();
    // The floor keeps a host tempo of 0 from dividing by zero below. At 120 BPM and 48 kHz a beat
    // is 24000 samples.
    const auto tempo = std::max (hostTempo, TempoSyncRate::minimumTempo);

    for (auto& lfo : lfos.entries)
    {
        lfo.tempo = tempo;
        lfo.samplesPerBeat = lfo.sampleRate * 60.0f / tempo;
    }

    float rate;
    const bool sync = bp.lfoSync.get();

    if (sync)
    {
        const auto division = juce::jlimit (0, maxSyncDivision, static_cast<int> (bp.lfoSyncDivision.value.get()));
        const auto kind = juce::jlimit (0, 2, bp.lfoSyncKind.get());
        // At 120 BPM this is 16 Hz, so a modulation of 0.25 adds 4 Hz to the synced rate before
        // the sum is held to 0.001..20 Hz.
        syncModulationScale = tempo / 7.5f; // Hz of a 1/32 note
        rate = getSyncedRateHz (division, kind, hostTempo) +
               modulationOf (bp.lfoRate, numSamples, 1, ModulationReadIndex::modulator) * syncModulationScale;
        rate = limit (rate, 0.001f, 20.0f);
    }
    else
    {
        // Modulation acts on the knob position, before the curve, so its effect in Hz depends on
        // where the knob stands. The synced branch adds it in Hz instead.
        const auto x =
            limit (bp.lfoRate.value.get() + 0.8f * modulationOf (bp.lfoRate, numSamples), 1.0e-7f, 0.9999999f);
        rate = limit ((*curveTables)[freeRateTable](x), 0.01f, 20.0f);
    }

    // The knob is bipolar around its centre: 0.5 gives 0, 0.75 gives 0.5, and values below the
    // centre go negative. The upper limit of 0.99 keeps d at or below 0.98.
    const auto d =
        2.0f * limit (bp.lfoDepth.value.get() + modulationOf (bp.lfoDepth, numSamples), 1.0e-6f, 0.99f) - 1.0f;
    const auto depthGain = 0.9f * lookupBipolar (fxCurveTables->get (0), d);
    for (auto& ramp : lfoDepthRamps)
        ramp.setTargetValue (depthGain);

    envelope.setAttack ((*curveTables)[attackTable](
        limit (bp.envAttack.value.get() + modulationOf (bp.envAttack, numSamples), 0.0f, 1.0f)));
    envelope.setRelease ((*curveTables)[releaseTable](
        limit (bp.envRelease.value.get() + modulationOf (bp.envRelease, numSamples), 0.0f, 1.0f)));
    // Spans -24 to +24 dB, with 0 dB at knob 0.5.
    envelope.setGainDb (
        48.0f * limit (bp.envInputGain.value.get() + modulationOf (bp.envInputGain, numSamples), 1.0e-7f, 0.9999999f) -
        24.0f);
    // Bipolar as well: 0.5 switches the envelope's sweep off, 0.75 gives half depth, and below 0.5
    // a louder input pushes the bands down.
    envelopeDepthRamp.setTargetValue (
        2.0f * limit (bp.envAmount.value.get() + modulationOf (bp.envAmount, numSamples), 1.0e-6f, 0.999999f) - 1.0f);

    // A stored state can hold any number; the nearest shape plays.
    lfoShape = juce::jlimit (0, 7, bp.lfoShape.get());
    setPairRampTargets (lfos, sync ? 1.0f : 0.0f, rate);
}

// Multiplies a channel by its ramp in place. Each call uses up numSamples steps of the ramp, so
// every channel needs a ramp of its own even where several share one target, as the three LFO
// depths do.
void Filter_ResoEngine::applyRamp (float* data, Ramp& ramp, int numSamples) noexcept
{
    // A settled ramp has a constant gain, which allows a single vector multiply.
    if (! ramp.isSmoothing())
    {
        juce::FloatVectorOperations::multiply (data, ramp.getTargetValue(), numSamples);
        return;
    }

    for (int i = 0; i < numSamples; ++i)
        data[i] *= ramp.getNextValue();
}

void Filter_ResoEngine::renderModulators (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    const auto n = static_cast<size_t> (numSamples);
    lfos.shape = lfoShape;
    // The pair writes to channels 0 and 1, so the enum values of LFO1 and LFO2 must stay the first
    // two.
    lfos.process (modulatorBlock.getSubsetChannelBlock (0, 2).getSubBlock (0, n), numSamples);

    auto* lfo1 = modulatorBlock.getChannelPointer (lfo1Channel);
    auto* lfo2 = modulatorBlock.getChannelPointer (lfo2Channel);
    auto* inverted = modulatorBlock.getChannelPointer (invertedLfo1Channel);
    auto* env = modulatorBlock.getChannelPointer (envelopeChannel);

    // The inverted copy is mirrored about the middle of the sweep: an LFO value of 0.8 becomes 0.3
    // and -0.3 when bipolar, or 0.8 and 0.2 when unipolar.
    if (filterData->bandPass.lfoBipolar.get())
    {
        juce::FloatVectorOperations::add (lfo1, -0.5f, numSamples);
        juce::FloatVectorOperations::add (lfo2, -0.5f, numSamples);
        juce::FloatVectorOperations::negate (inverted, lfo1, numSamples);
    }
    else
    {
        for (int i = 0; i < numSamples; ++i)
            inverted[i] = 1.0f - lfo1[i];
    }

    // Depth comes after the inversion. Scaling first would mirror the scaled sweep: at depth 0.5 a
    // unipolar 0.8 would leave the inverted copy at 0.6 instead of 0.1.
    applyRamp (lfo1, lfoDepthRamps[0], numSamples);
    applyRamp (inverted, lfoDepthRamps[1], numSamples);
    applyRamp (lfo2, lfoDepthRamps[2], numSamples);

    // The follower hears the input before any drive, since the audio is first changed in
    // renderBands.
    envelope.process (block, modulatorBlock.getSingleChannelBlock (envelopeChannel),
                      static_cast<int> (block.getNumChannels()), numSamples);
    applyRamp (env, envelopeDepthRamp, numSamples);
}

void Filter_ResoEngine::updateFilterControls (int numSamples) noexcept
{
    const auto& bp = filterData->bandPass;

    // The slot on band 1 moves all three bands together: renderBands adds this one offset to every
    // position, while bands 2 and 3 contribute only their plain knob values.
    bandOffsetRamp.setTargetValue (modulationOf (bp.bp1, numSamples));

    const auto x = limit (bp.reso.value.get() + modulationOf (bp.reso, numSamples), 1.0e-6f, 0.9999999f);
    displayedResonance = x;
    resonanceRamp.setTargetValue (resonanceToQ (x));

    driveRamp.setTargetValue (limit (bp.drive.value.get() + modulationOf (bp.drive, numSamples), 0.0f, 1.0f));

    // The negated comparison sends not-a-number to the centred case along with zero and negative
    // spreads.
    const auto s = bp.spread.value.get() + modulationOf (bp.spread, numSamples);
    if (! (s > 0.0f))
    {
        for (auto& ramp : spreadGainRamps)
            ramp.setTargetValue (centreGain);
    }
    else
    {
        const auto& root = (*curveTables)[squareRootTable];
        const auto sp = std::min (s, 1.0f);
        // The two table inputs add up to 1, so one side gains what the other gives up: a spread of
        // 0.6 looks up 0.8 and 0.2, and full spread 1 and 0.
        const auto outer = root (0.5f + 0.5f * sp);
        const auto inner = root (0.5f - 0.5f * sp);
        spreadGainRamps[0].setTargetValue (outer); // band 1 left
        spreadGainRamps[1].setTargetValue (inner); // band 1 right
        spreadGainRamps[2].setTargetValue (inner); // band 3 left
        spreadGainRamps[3].setTargetValue (outer); // band 3 right
    }

    // This is the fraction of the remaining distance a band covers per control sub-block, not per
    // sample.
    smoothingCoefficient = halfLifeRateFromKnob (
        limit (bp.smooth.value.get() + modulationOf (bp.smooth, numSamples), 1.0e-7f, 0.999999f), processingRate);
}

void Filter_ResoEngine::renderBands (const juce::dsp::AudioBlock<float>& block, int numSamples) noexcept
{
    const auto& bp = filterData->bandPass;
    const auto n = static_cast<size_t> (numSamples);
    const auto channels = block.getNumChannels();
    const bool driveAfter = bp.drivePosition.get() >= 1;
    auto audio = block;
    const juce::dsp::ProcessContextReplacing<float> context (audio);

    // One ramp step per piece, so the drive glide lasts as many pieces as the ramp has steps,
    // about 24 at 48 kHz. It runs in either drive position.
    drive.setDrive (driveRamp.getNextValue());
    if (! driveAfter)
        drive.process (context);

    // Each band gets a stereo copy; a mono input leaves its second channel silent.
    for (size_t k = 0; k < numBands; ++k)
    {
        for (size_t c = 0; c < 2; ++c)
        {
            auto* dest = bandBlock.getChannelPointer (2 * k + c);
            if (c < channels)
                juce::FloatVectorOperations::copy (dest, block.getChannelPointer (c), numSamples);
            else
                juce::FloatVectorOperations::clear (dest, numSamples);
        }
    }

    // Held to the three rows of bandSources, so an out-of-range stored mode cannot index past the
    // table.
    const auto mode = juce::jlimit (0, 2, bp.mode.get());
    const float bases[numBands] = { bp.bp1.value.get(), bp.bp2.get(), bp.bp3.get() };
    const float* sources[numBands];
    for (size_t k = 0; k < numBands; ++k)
        sources[k] = modulatorBlock.getChannelPointer (static_cast<size_t> (bandSources[mode][k]));
    const auto* env = modulatorBlock.getChannelPointer (envelopeChannel);

    // A step of at least 1 guarantees that the loop ends. With a step of 32, a piece of 100
    // samples runs as 32, 32, 32 and 4.
    const auto step = static_cast<size_t> (std::max (controlBlockSize, 1));
    float offset = bandOffsetRamp.getCurrentValue();

    for (size_t start = 0; start < n; start += step)
    {
        const auto length = std::min (step, n - start);
        const auto q = resonanceRamp.getNextValue();
        offset = bandOffsetRamp.getNextValue();

        for (size_t k = 0; k < numBands; ++k)
        {
            // The modulators are sampled at the first sample of the sub-block and held for its
            // length. LFO 0.2, knob 0.5, envelope 0.1 and offset 0.3 add up to 1.1, which is held
            // at 1.
            const auto x = limit (sources[k][start] + bases[k] + env[start] + offset, 0.0f, 1.0f);
            // One-pole glide: from 0.2 toward 0.6 with a coefficient of 0.25, the position moves
            // to 0.3. Its state carries over from piece to piece.
            bandPositions[k] += (x - bandPositions[k]) * smoothingCoefficient;

            auto& band = bandFilters[k];
            // Cutoff and Q are set first and the coefficients updated from them, so that the
            // samples processed next already use the new position.
            band.setCutoffAndResonance (rangeHz (juce::jlimit (1.0e-5f, 1.0f, bandPositions[k])), q);
            band.updateCoefficients();
            band.process (bandBlock.getChannelPointer (2 * k) + start, bandBlock.getChannelPointer (2 * k + 1) + start,
                          length);
        }
    }

    // The display gets the unsmoothed positions at the piece's last sample, so it can run ahead of
    // the gliding filters.
    std::array<float, numBands> shownPositions{};
    for (size_t k = 0; k < numBands; ++k)
        shownPositions[k] = limit (sources[k][n - 1] + bases[k] + env[n - 1] + offset, 0.0f, 1.0f);

    // Band 2 stays centred and is skipped. A mono block gets no spread gains, so bands 1 and 3
    // keep full level there. In stereo without spread they sit at 0.707, level with band 2.
    if (channels == 2)
    {
        applyRamp (bandBlock.getChannelPointer (0), spreadGainRamps[0], numSamples);
        applyRamp (bandBlock.getChannelPointer (1), spreadGainRamps[1], numSamples);
        applyRamp (bandBlock.getChannelPointer (4), spreadGainRamps[2], numSamples);
        applyRamp (bandBlock.getChannelPointer (5), spreadGainRamps[3], numSamples);
    }

    // The input has already been copied to the bands, so the sum can overwrite it; no dry signal
    // remains.
    for (size_t c = 0; c < channels; ++c)
    {
        auto* out = block.getChannelPointer (c);
        const auto* b1 = bandBlock.getChannelPointer (c);
        const auto* b2 = bandBlock.getChannelPointer (2 + c);
        const auto* b3 = bandBlock.getChannelPointer (4 + c);
        for (size_t i = 0; i < n; ++i)
            out[i] = b1[i] + band2Gain * b2[i] + b3[i];
    }

    if (driveAfter)
        drive.process (context);

    auto& display = filterData->bandPassDisplay;
    display.band1 = shownPositions[0];
    display.band2 = shownPositions[1];
    display.band3 = shownPositions[2];
    display.resonance = displayedResonance;
    // Set last and with release order, so a reader that acquires the flag also sees the four
    // values written before it.
    display.changed.store (true, std::memory_order_release);
}
