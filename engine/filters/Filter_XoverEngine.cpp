/*
 * Splits the first two channels of a block into low, mid and high bands, runs each band through
 * its own processor and gain switch, and adds the bands back up in place. process reads the
 * controls once per block through updateControls, then gives processChunk pieces no longer than
 * bandBuffer, which holds the separated bands. prepare sizes that buffer and must come first;
 * until then blocks pass untouched. After restart, firstBlock makes the next processed block start
 * right on its settings.
 */
#include "engine/filters/Filter_XoverEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/effects/common/EngineMath.h"
#include "engine/filters/FilterModelHelpers.h"
#include "model/FilterEngineData.h"

#include <algorithm>
#include <cmath>

namespace
{
    constexpr double splitRampSeconds = 0.0005; // counted in blocks: one step per block
    constexpr double switchRampSeconds = 0.05;

    // The values index bands, bandGains and xoverBands alike, and twice the value is the band's
    // first channel in bandBuffer: mid is 1, so it owns channels 2 and 3.
    enum BandBlock
    {
        lowBlock = 0,
        midBlock,
        highBlock
    };

    constexpr auto limit = FilterModelHelpers::limitKnob;
} // namespace

Filter_XoverEngine::Filter_XoverEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse,
                                        FxDataHandler& fxDataToUse, GateCtrlSeqData& gateDataToUse)
    : Filter_EngineBase (filterDataToUse, modDataToUse, fxDataToUse, gateDataToUse)
{
    splitRamps.fill (Ramp (0.0f));
    bandGains.fill (Ramp (0.0f));
}

Filter_XoverEngine::~Filter_XoverEngine() = default;

// Equal knob steps give equal frequency ratios: 0.5 gives 50 x sqrt(300), about 866 Hz.
float Filter_XoverEngine::splitFrequency (float x) noexcept
{
    return 50.0f * std::pow (300.0f, limit (x, 0.0f, 1.0f));
}

// Two curves that meet at 0 dB. The upper half is linear in dB, so 0.75 gives +8; the lower half
// is logarithmic, so 0.25 gives 12 x log10(0.5), about -3.6. The test on y keeps zero out of the
// logarithm.
float Filter_XoverEngine::levelDecibels (float x) noexcept
{
    const auto v = limit (x, 0.0f, 1.0f);
    if (v > 0.5f)
        return 16.0f * (2.0f * v - 1.0f);

    const auto y = 2.0f * v;
    return y > 0.0f ? std::max (12.0f * std::log10 (y), -100.0f) : -100.0f;
}

void Filter_XoverEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    processingRate = static_cast<float> (spec.sampleRate);

    const auto splitSteps = rampStepCount (splitRampSeconds, spec.sampleRate);
    for (auto& ramp : splitRamps)
        ramp.reset (splitSteps);

    const juce::dsp::ProcessSpec stereo{ spec.sampleRate, spec.maximumBlockSize, 2 };
    split.prepare (spec.sampleRate);

    for (auto& band : bands)
        band.prepare (stereo);

    const auto switchSteps = rampStepCount (switchRampSeconds, spec.sampleRate);
    for (auto& gain : bandGains)
        gain.reset (switchSteps);

    // Six channels, a pair per band. A maximum block size of 0 still gets one sample, since
    // process takes an empty buffer as not prepared.
    const auto maxBlock = static_cast<size_t> (std::max<juce::uint32> (spec.maximumBlockSize, 1));
    bandBuffer = juce::dsp::AudioBlock<float> (bandStorage, 2 * numBands, maxBlock);
    bandBuffer.clear();

    restart();
}

void Filter_XoverEngine::reset() noexcept
{
    for (auto& ramp : splitRamps)
        ramp.setCurrentAndTargetValue (ramp.getTargetValue());

    for (auto& band : bands)
        band.snapRamps();

    for (auto& gain : bandGains)
        gain.setCurrentAndTargetValue (gain.getTargetValue());
}

void Filter_XoverEngine::restart() noexcept
{
    reset();

    split.reset();

    for (auto& band : bands)
        band.reset();

    firstBlock = true;
}

float Filter_XoverEngine::limitSplit (float hz) const noexcept
{
    // The top split (15 kHz) lies past Nyquist at host rates below 30 kHz.
    return std::min (hz, 0.49f * static_cast<float> (spec.sampleRate));
}

void Filter_XoverEngine::updateControls (int numSamples) noexcept
{
    // Modulation is added to the stored knob value and the sum is held to 0..1, so 0.9 plus 0.3
    // acts as 1.
    const auto knob = [this, numSamples] (const FxModSlot& slot)
    {
        return limit (slot.value.get() + evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples,
                                                                 ModulationReadIndex::effect, 2, 0),
                      0.0f, 1.0f);
    };

    const auto& xover = filterData->xoverBands;

    // A later band overwrites an earlier one, so with low and high both soloed only high stays on.
    int soloBand = -1;
    for (int b = 0; b < numBands; ++b)
        if (xover[static_cast<size_t> (b)].bandFlags[FilterEngineData::xoverSolo].get())
            soloBand = b;

    for (int b = 0; b < numBands; ++b)
    {
        const auto& flags = xover[static_cast<size_t> (b)].bandFlags;
        auto& gain = bandGains[static_cast<size_t> (b)];

        // Mute wins over solo on the same band.
        float target = soloBand < 0 || soloBand == b ? 1.0f : 0.0f;
        if (flags[FilterEngineData::xoverMute].get())
            target = 0.0f;

        if (target != gain.getTargetValue())
            gain.setTargetValue (target);
    }

    // The split points take no modulation, unlike the band knobs. Their ramps run on the knob
    // scale, so a move glides evenly in pitch rather than in hertz.
    splitRamps[0].setTargetValue (limit (filterData->xoverLowPoint.get(), 0.0f, 1.0f));
    splitRamps[1].setTargetValue (limit (filterData->xoverHighPoint.get(), 0.0f, 1.0f));

    // A fresh start plays its settings at once: a glide would start from
    // whatever the model last held, at another sample rate too.
    if (firstBlock)
        for (auto& ramp : splitRamps)
            ramp.setCurrentAndTargetValue (ramp.getTargetValue());

    // One ramp step per block, whatever its length. The limit comes after the ramp, which keeps
    // the full knob range: at a rate of 22050 Hz, 15000 Hz becomes 10804.5.
    lowSplitHz = limitSplit (splitFrequency (splitRamps[0].getNextValue()));
    highSplitHz = limitSplit (splitFrequency (splitRamps[1].getNextValue()));
    split.setCutoffs (lowSplitHz, highSplitHz);

    for (size_t b = 0; b < numBands; ++b)
    {
        const auto& fields = xover[b];
        auto& band = bands[b];
        band.setLevelDecibels (levelDecibels (knob (fields.level)));
        band.setDrive (knob (fields.drive));
        band.setHaasBalance (knob (fields.haas));
        band.setPan (knob (fields.pan));
        band.setMix (knob (fields.mix));
    }

    if (firstBlock)
    {
        // Snapped only now that the loop above has set the targets; earlier, a band would still
        // fade from the gain its ramp last held.
        for (auto& gain : bandGains)
            gain.setCurrentAndTargetValue (gain.getTargetValue());

        // Before the first block: the bands' Haas delays are still at rest.
        for (auto& band : bands)
            band.reset();

        firstBlock = false;
    }
}

void Filter_XoverEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto numSamples = block.getNumSamples();

    if (numSamples < 1 || bandBuffer.getNumSamples() == 0)
        return;

    // Bypassed blocks return before the controls are read, so the ramps stand still and firstBlock
    // stays set.
    if (FilterModelHelpers::passIfBypassed (context))
        return;

    updateControls (static_cast<int> (numSamples));

    const auto audio = block.getSubsetChannelBlock (0, std::min (block.getNumChannels(), size_t{ 2 }));
    FilterModelHelpers::forEachPiece (audio, bandBuffer.getNumSamples(),
                                      [this] (const juce::dsp::AudioBlock<float>& piece) { processChunk (piece); });
}

void Filter_XoverEngine::processChunk (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();
    const auto bandOf = [this, n, channels] (int which)
    { return bandBuffer.getSubsetChannelBlock (static_cast<size_t> (2 * which), channels).getSubBlock (0, n); };

    for (size_t c = 0; c < channels; ++c)
        split.process (static_cast<int> (c), block.getChannelPointer (c),
                       bandBuffer.getChannelPointer (2 * lowBlock + c), bandBuffer.getChannelPointer (2 * midBlock + c),
                       bandBuffer.getChannelPointer (2 * highBlock + c), n);

    split.snapToZero();

    for (int b = lowBlock; b <= highBlock; ++b)
    {
        auto bandBlock = bandOf (b);
        // Muted bands are processed too, so their state keeps up with the signal for when they
        // fade back in.
        bands[static_cast<size_t> (b)].process (juce::dsp::ProcessContextReplacing<float> (bandBlock));

        auto& gain = bandGains[static_cast<size_t> (b)];
        // A moving switch takes one ramp step per sample, shared by both channels. A settled one
        // needs no multiply: 0 clears the band, 1 leaves it as it is.
        if (gain.isSmoothing())
        {
            for (size_t i = 0; i < n; ++i)
            {
                const auto g = gain.getNextValue();
                for (size_t c = 0; c < channels; ++c)
                    bandBlock.getChannelPointer (c)[i] *= g;
            }
        }
        else if (gain.getTargetValue() == 0.0f)
        {
            bandBlock.clear();
        }
    }

    // The input has been split by now and may be overwritten: the first band replaces it, the
    // others add to it.
    block.copyFrom (bandOf (highBlock));
    block.add (bandOf (midBlock));
    block.add (bandOf (lowBlock));
}
