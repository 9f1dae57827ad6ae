/*
 * Runs each channel through a chain of all-pass stages whose shared coefficient is swept by an
 * LFO, with the saturated output fed back into the input. The setters only store values or ramp
 * targets; prepare sizes the sweep buffer and builds the coefficient table, so it has to come
 * before process. Each chunk is worked in two passes: the control points are rendered first, as
 * sweep values that are then overwritten by coefficients, and a per-sample loop picks up a new
 * coefficient every fourth sample. The counter, ramps and feedback carry over from chunk to chunk.
 */
#include "engine/effects/modulation/PhaserUnit.h"

#include "engine/effects/common/BlockChunks.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/effects/common/FastTanh.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "engine/filters/OnePoleTpt.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double centreRampSeconds = 0.03; // stepped per control point: about 120 ms
    constexpr double knobRampSeconds = 0.05;
    constexpr float denormalFloor = 1.0e-8f;
    constexpr size_t coefficientTablePoints = 2048;
} // namespace

PhaserUnit::PhaserUnit()
{
    // Raised sine over one LFO cycle: 0 at x = 0, 0.5 at a quarter and 1 at the half.
    curves[0].initialise ([] (float x)
                          { return 0.5f + 0.5f * std::sin (juce::MathConstants<float>::twoPi * (x + 0.75f)); },
                          0.0f, 1.0f, 128);
    // Pointed shape with the same ends and peak, but narrower: at a quarter cycle it reads 1 -
    // 0.707^0.8, about 0.24, where the sine reads 0.5.
    curves[1].initialise (
        [] (float x)
        { return 1.0f - std::pow (std::abs (std::sin (juce::MathConstants<float>::pi * (x + 0.5f))), 0.8f); },
        0.0f, 1.0f, 128);

    for (auto& ramp : centreRamps)
        ramp.setCurrentAndTargetValue (0.5f);
    mixer.setWetProportion (0.5f);
}

void PhaserUnit::prepare (const juce::dsp::ProcessSpec& spec)
{
    sampleRate = spec.sampleRate;
    cutoffLimit = static_cast<float> (0.49 * sampleRate);
    // Must be set before the table is filled, because the table's function reads logSpan and
    // sampleRate through cutoffAt. At 44.1 kHz the top is 12 kHz and the span ln 120, about 4.79;
    // at 22.05 kHz the 0.49 limit takes over at about 10.8 kHz.
    logSpan = std::log (std::min (highestCutoff, cutoffLimit) / lowestCutoff);
    coefficientTable.initialise ([this] (float position) { return exactCoefficientAt (position); }, 0.0f, 1.0f,
                                 coefficientTablePoints);
    tableReady = true;
    maxBlockSize = static_cast<int> (spec.maximumBlockSize);

    // The LFO runs at the control rate.
    auto controlSpec = spec;
    controlSpec.sampleRate = 0.25 * spec.sampleRate;
    lfo.prepare (controlSpec);

    mixer.prepare (sampleRate);
    for (auto& ramp : centreRamps)
        ramp.reset (rampStepCount (centreRampSeconds, sampleRate));
    depthRamp.reset (rampStepCount (knobRampSeconds, 0.25 * sampleRate));
    feedbackRamp.reset (rampStepCount (knobRampSeconds, sampleRate));

    // A block of n samples holds at most n / 4 rounded up control points; 5 samples starting on
    // one have 2, which is 5 / 4 + 1.
    lfoBuffer.setSize (maxChannels, std::max (maxBlockSize, 1) / controlInterval + 1);

    lfo.setRate (rate);
    reset();
}

void PhaserUnit::reset() noexcept
{
    feedbackState.fill (0.0f);
    for (auto& chain : chains)
        chain.reset();

    lfo.reset();
    mixer.reset();
    for (auto* ramp : { &centreRamps[0], &centreRamps[1], &depthRamp, &feedbackRamp })
        ramp->setCurrentAndTargetValue (ramp->getTargetValue());

    // The unswept centre is only a starting value: with the counter at 0, the first sample
    // processed is a control point and replaces it.
    const auto startG = coefficientAt (centreRamps[0].getCurrentValue());
    coefficient.fill (startG);
    counter = 0;
    controlPoints = 0;
}

float PhaserUnit::cutoffAt (float position) const noexcept
{
    return lowestCutoff * std::exp (logSpan * juce::jlimit (0.0f, 1.0f, position));
}

float PhaserUnit::exactCoefficientAt (float position) const noexcept
{
    return static_cast<float> (OnePoleTpt::coefficient (static_cast<double> (cutoffAt (position)), sampleRate));
}

float PhaserUnit::coefficientAt (float position) const noexcept
{
    // Held to 0..1 as the cutoff is; not a number reads 0.
    const auto u = position > 0.0f ? std::min (position, 1.0f) : 0.0f;
    // The unchecked lookup does no range test of its own, so it relies on the clamp above. Before
    // prepare there is no table and the exact formula is used.
    return tableReady ? coefficientTable.processSampleUnchecked (u) : exactCoefficientAt (u);
}

void PhaserUnit::setRate (float hz, bool synced) noexcept
{
    rate = hz;
    lfo.sync = synced;
    lfo.setRate (hz);
}

void PhaserUnit::setCentre (float position) noexcept
{
    for (auto& ramp : centreRamps)
        ramp.setTargetValue (position);
}

void PhaserUnit::setDepth (float amount) noexcept
{
    // The curves span 0..1, so the sweep only adds to the centre. With the centre at 0.8 and full
    // depth the sum would peak at 1.3; coefficientAt holds it at 1, and the sweep rests at the top
    // cutoff.
    depthRamp.setTargetValue (0.5f * amount);
}

void PhaserUnit::setFeedback (float amount) noexcept
{
    feedback = 0.575f * amount + 0.4f;
    retargetFeedback();
}

void PhaserUnit::setInvert (bool shouldInvert) noexcept
{
    invert = shouldInvert;
    retargetFeedback();
}

void PhaserUnit::retargetFeedback() noexcept
{
    // The sign travels through the ramp, so switching the inversion glides through zero feedback
    // instead of jumping, while the stored feedback stays positive.
    feedbackRamp.setTargetValue (invert ? -feedback : feedback);
}

void PhaserUnit::setMix (float proportion) noexcept
{
    mixer.setWetProportion (proportion);
}

void PhaserUnit::setStereo (float amount) noexcept
{
    const auto half = 0.5f * amount;
    lfo.setStereoOffset (half * half);
}

void PhaserUnit::setStageCount (int stages) noexcept
{
    stageCount = juce::jlimit (4, AllpassChain::maxStages, stages);
}

void PhaserUnit::setWaveform (int shape) noexcept
{
    waveform = ModFxKnobs::choice (shape, numWaveforms);
}

void PhaserUnit::process (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // The LFO buffer holds one prepared block; a longer one is worked in pieces.
    if (! forEachChunk (block, maxChannels, maxBlockSize,
                        [this] (const juce::dsp::AudioBlock<float>& piece) { processChunk (piece); }))
        return;

    // Once per call, after the last piece, tiny stage states are zeroed so that a fading tail does
    // not linger in denormal numbers.
    for (auto& chain : chains)
        chain.flush();
}

void PhaserUnit::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto channels = static_cast<int> (block.getNumChannels());
    const auto n = static_cast<int> (block.getNumSamples());

    // Control points of this chunk: the samples at which the counter is 0.
    const auto firstPoint = (controlInterval - counter) % controlInterval;
    // With the counter at 3 the first point is sample 1, and 10 samples then hold (10 - 1 - 1) / 4
    // + 1 = 3 points: 1, 5 and 9. A chunk that ends before its first point has none and keeps the
    // held coefficients.
    const auto points = firstPoint < n ? (n - 1 - firstPoint) / controlInterval + 1 : 0;

    if (points > 0)
    {
        juce::dsp::AudioBlock<float> sweep (lfoBuffer);
        lfo.process (sweep.getSubBlock (0, static_cast<size_t> (points)), points);

        const auto& curve = curves[static_cast<size_t> (ModFxKnobs::choice (waveform, numWaveforms))];
        auto* sweep0 = lfoBuffer.getWritePointer (0);
        auto* sweep1 = lfoBuffer.getWritePointer (1);
        for (int p = 0; p < points; ++p)
        {
            const auto depth = depthRamp.getNextValue();
            // The curve lookup is unchecked too, so the LFO output has to stay within 0..1.
            sweep0[p] = curve[sweep0[p]] * depth;
            sweep1[p] = curve[sweep1[p]] * depth;
        }

        // One coefficient per channel and control point, shared by every stage.
        for (int c = 0; c < maxChannels; ++c)
        {
            auto* values = lfoBuffer.getWritePointer (c);
            // Each channel has its own centre ramp because the channels are worked one after the
            // other; a single ramp would advance twice per point and give them different centres.
            // Both ramps step even for mono input, which keeps them aligned.
            auto& centre = centreRamps[(size_t) c];
            for (int p = 0; p < points; ++p)
                values[p] = coefficientAt (centre.getNextValue() + values[p]);
        }

        controlPoints += points;
    }

    const float* coefficients[maxChannels] = { lfoBuffer.getReadPointer (0), lfoBuffer.getReadPointer (1) };
    float* data[maxChannels] = { block.getChannelPointer (0), block.getChannelPointer (channels > 1 ? 1 : 0) };
    const auto stages = stageCount;
    int point = 0;

    for (int i = 0; i < n; ++i)
    {
        if (counter == 0)
        {
            coefficient[0] = coefficients[0][point];
            coefficient[1] = coefficients[1][point];
            ++point;
        }

        // Feedback and mix gains are drawn once per sample, outside the channel loop, so both
        // channels share them and the ramps keep their length whatever the channel count.
        const auto f = feedbackRamp.getNextValue();
        float dryGain, wetGain;
        mixer.next (dryGain, wetGain);

        for (int c = 0; c < channels; ++c)
        {
            const auto x = data[c][i];
            // The feedback is the saturated output of the previous sample, subtracted from the
            // input; that one-sample delay lets the loop be computed without solving for y.
            const auto y = chains[(size_t) c].process (x - feedbackState[(size_t) c], coefficient[(size_t) c], stages);
            const auto s = fastTanh (f * y);
            feedbackState[(size_t) c] = std::abs (s) <= denormalFloor ? 0.0f : s;
            data[c][i] = wetGain * y + dryGain * x;
        }

        // The mask stands in for a modulo and works only while controlInterval is a power of two.
        counter = (counter + 1) & (controlInterval - 1);
    }
}
