/*
 * Splits each sample into two bands and rejoins them with the low band scaled and, on a stereo
 * block, summed to mono. Once per block, process reads the knobs, moves the crossover and sets the
 * bass gain target, then hands the audio to one of two splitAndSum loops. prepare must run first
 * because it sizes the filter states, and reset makes the next block start at its settings instead
 * of gliding to them.
 */
#include "engine/effects/utilities/NqBassMonoEngine.h"

#include "engine/effects/common/EngineMath.h"
#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr double crossoverRampSeconds = 0.0004; // in blocks
} // namespace

NqBassMonoEngine::NqBassMonoEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                    GateCtrlSeqData& gateDataToUse)
    : NqFxEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // Matches the 0.5 the crossover ramp starts from, so the filter and the ramp agree before the
    // first block.
    split.setCutoffFrequency (crossoverHz (0.5f));
}

NqBassMonoEngine::~NqBassMonoEngine() = default;

float NqBassMonoEngine::crossoverHz (float position) noexcept
{
    return 50.0f * std::pow (10.0f, position);
}

void NqBassMonoEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    split.prepare (spec.sampleRate, (int) spec.numChannels);
    crossover.setLength (rampStepCount (crossoverRampSeconds, spec.sampleRate));
    // Comes after spec is stored, since reset counts the bass gain ramp from spec.sampleRate.
    reset();
    prepared = true;
}

void NqBassMonoEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    split.reset();
    if (spec.sampleRate > 0.0)
        bassGain.reset (spec.sampleRate, bassGainRampSeconds);
    samplesSinceFlush = 0;
    crossover.snap();
    firstBlock = true;
}

// The primary template has no body, so only the counts 2 and 0 can be linked, and both
// specialisations must stay above process, which uses them.
template <> void NqBassMonoEngine::splitAndSum<2> (const juce::dsp::AudioBlock<float>& block) noexcept
{
    auto* left = block.getChannelPointer (0);
    auto* right = block.getChannelPointer (1);
    const auto n = block.getNumSamples();

    for (size_t i = 0; i < n; ++i)
    {
        float lowLeft, highLeft, lowRight, highRight;
        split.processSample (0, left[i], lowLeft, highLeft);
        split.processSample (1, right[i], lowRight, highRight);
        // Taken once per frame and shared by both channels; a second call would run the ramp at
        // twice its speed.
        const auto g = bassGain.getNextValue();
        // Equal lows of 0.5 at a gain of 1 give 0.707, while lows of opposite sign cancel to 0.
        const auto mono = (lowLeft * g + lowRight * g) * 0.707f;
        left[i] = mono + highLeft;
        right[i] = mono + highRight;
    }
}

// Any other channel count: each channel's bass keeps its place.
template <> void NqBassMonoEngine::splitAndSum<0> (const juce::dsp::AudioBlock<float>& block) noexcept
{
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();

    for (size_t i = 0; i < n; ++i)
    {
        const auto g = bassGain.getNextValue();
        for (size_t c = 0; c < channels; ++c)
        {
            auto& x = block.getChannelPointer (c)[i];
            float low, high;
            split.processSample (c, x, low, high);
            // The two bands of a fourth-order Linkwitz-Riley pair sum flat in level, so a gain of
            // 1 alters only the phase.
            x = low * g + high;
        }
    }
}

void NqBassMonoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();
    // These returns leave the block untouched and come before beginPowerGate, so a begun gate is
    // always ended. Before prepare the split holds no states, so a block with channels stops here.
    if (n == 0 || context.isBypassed || channels > split.getNumChannels() || n > (size_t) spec.maximumBlockSize)
        return;

    const auto& record = dataHandler->bassMonoParams;
    beginPowerGate (block, record.track.get(), record.power.get());

    crossover.setTarget (readModulatedKnob (record.freq, (int) n, 0.0f, 1.0f));
    if (firstBlock)
        crossover.snap();
    // The coefficients are redesigned only while the ramp moves, one step per block. The first
    // block needs its own condition because the ramp has just been snapped.
    if (crossover.isMoving() || firstBlock)
        split.setCutoffFrequency (juce::jmin (crossoverHz (crossover.step()), (float) (0.45 * spec.sampleRate)));

    // Knob 0.5 gives 0 dB, a gain of 1, and 0.75 gives +6 dB, about 2.
    const auto decibels = readModulatedKnob (record.bassGain, (int) n, 0.0f, 1.0f) * 24.0f - 12.0f;
    bassGain.setTargetValue (gainOfDecibels ([] (float dB) { return juce::Decibels::decibelsToGain (dB); }, decibels));
    // Resetting a SmoothedValue jumps it to its target, so this must follow setTargetValue.
    if (firstBlock)
        bassGain.reset (spec.sampleRate, bassGainRampSeconds);
    firstBlock = false;

    if (channels == 2)
        splitAndSum<2> (block);
    else
        splitAndSum<0> (block);

    samplesSinceFlush += (int) n;
    // With blocks of 64 samples this clears at every eighth block; a block of 512 or more clears
    // each time.
    if (samplesSinceFlush >= flushInterval)
    {
        samplesSinceFlush = 0;
        split.snapToZero();
    }

    endTriggerGate (block);
}
