// juce::dsp::DryWetMixer with a whole-sample dry delay and a skipped silent dry path.
#pragma once

#include "engine/effects/common/LatencyDelayLine.h"

#include <juce_dsp/juce_dsp.h>

#include <algorithm>

// The same interface, rules, 0.05 s gain ramps and output as JUCE's mixer for
// whole-sample wet latencies (the only kind the rack, the filter section and
// the master section have; a fraction is dropped). Its dry path is block
// copies (LatencyDelayLine) instead of a fractional delay line run per sample,
// and a dry gain resting at 0 adds nothing, instead of adding zeros.
//
// Use: push the dry block, process the wet signal in place, mix it; set the
// proportion and latency before the push. While the dry gain rests at 0 a
// push stores only the newest samples a latency can reach, which is all a
// later mix reads.
class WholeSampleDryWetMixer
{
public:
    using MixingRule = juce::dsp::DryWetMixingRule;

    explicit WholeSampleDryWetMixer (int maximumWetLatencyInSamples = 0);

    void setMixingRule (MixingRule newRule) noexcept;

    // Limited to 0..1; not a number keeps the previous proportion.
    void setWetMixProportion (float newWetMixProportion) noexcept;

    // Whole samples, limited to 0 .. the maximum given at construction.
    void setWetLatency (float wetLatencySamples) noexcept;

    void prepare (const juce::dsp::ProcessSpec& spec);

    // Gains jump to their targets (ramps of floor(0.05 x rate) steps), the
    // dry delay is cleared.
    void reset() noexcept;

    // Inline: every block pushes, usually only to find how little to store.
    void pushDrySamples (const juce::dsp::AudioBlock<const float>& drySamples) noexcept
    {
        // Written even while the dry gain rests at 0, so the delay's history
        // is right the moment the mix moves.
        const auto n = drySamples.getNumSamples();

        if (lineOwner != nullptr)
        {
            // The owner stored this block already, maybe only its newest
            // samples; where this mixer reads more, the whole block replaces them.
            auto& line = lineOwner->dryDelay;
            const auto needed = std::min (samplesToStore (n, line.getBlockRoom()), line.getBlockRoom());

            if (line.getLastWriteLength() < needed)
                lineOwner->numPushed = line.rewriteLast (drySamples);

            numPushed = line.getLastWriteLength();
            return;
        }

        // No block copied into a temporary on the way (a copy right after the
        // caller built the block stalls on the store buffer).
        if (const auto count = samplesToStore (n, dryDelay.getBlockRoom()); count < n)
            numPushed = dryDelay.write (drySamples.getSubBlock (n - count));
        else
            numPushed = dryDelay.write (drySamples);
    }

    void mixWetSamples (juce::dsp::AudioBlock<float> inOutBlock) noexcept;

    // On by default. Off, a push always stores the whole block, for tests
    // that compare the two.
    void setRestShortcuts (bool enabled) noexcept { restShortcuts = enabled; }

    // For a mixer whose dry samples are, every block, the ones the owner was
    // pushed just before (same channels, block size and maximum latency):
    // it reads them from the owner's line with its own latency instead of
    // storing them again, and a push only makes sure the owner's line holds
    // as much of the block as this mixer reads. nullptr: a line of its own.
    // A reset of either mixer clears the shared line only through the owner.
    void readDryLineOf (WholeSampleDryWetMixer* owner) noexcept;

    float getWetMixProportion() const noexcept { return mix; }
    int getWetLatency() const noexcept { return dryDelay.getDelay(); }
    float getCurrentDryGain() const noexcept { return dryVolume.getCurrentValue(); }
    float getCurrentWetGain() const noexcept { return wetVolume.getCurrentValue(); }

    // Neither gain ramps: both rest at their targets.
    bool isAtRest() const noexcept { return ! dryVolume.isSmoothing() && ! wetVolume.isSmoothing(); }

    // Fully wet with both gains arrived: mixing would leave the wet signal as
    // it is and add the dry one times 0.
    bool isRestingFullyWet() const noexcept
    {
        return mix == 1.0f && isAtRest() && dryVolume.getCurrentValue() == 0.0f && wetVolume.getCurrentValue() == 1.0f;
    }

private:
    void update() noexcept;

    // The shortcuts on and the dry gain resting at 0.
    bool restsWithoutDry() const noexcept
    {
        return restShortcuts && ! dryVolume.isSmoothing() && dryVolume.getTargetValue() == 0.0f;
    }

    // How many of the block's newest samples a push must store for this
    // mixer. A dry gain resting at 0 reads nothing of this block; the newest
    // samples, as far back as a latency reaches, are the history a later mix
    // reads. A block longer than the line's room is stored as the full path
    // stores it (its first samples), so it keeps that path's history.
    size_t samplesToStore (size_t blockLength, size_t blockRoom) const noexcept
    {
        if (restsWithoutDry() && blockLength <= blockRoom)
            return std::min (blockLength, static_cast<size_t> (dryDelay.getMaximumDelay()));

        return blockLength;
    }

    const LatencyDelayLine& dryLine() const noexcept { return lineOwner != nullptr ? lineOwner->dryDelay : dryDelay; }

    juce::SmoothedValue<float, juce::ValueSmoothingTypes::Linear> dryVolume, wetVolume;
    LatencyDelayLine dryDelay;
    double sampleRate = 44100.0;
    float mix = 1.0f;
    MixingRule currentMixingRule = MixingRule::linear;
    size_t numPushed = 0;
    bool restShortcuts = true;
    WholeSampleDryWetMixer* lineOwner = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WholeSampleDryWetMixer)
};
