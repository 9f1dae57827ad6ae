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
    lowFilter.setType (juce::dsp::LinkwitzRileyFilterType::lowpass);
    highFilter.setType (juce::dsp::LinkwitzRileyFilterType::highpass);
    lowFilter.setCutoffFrequency (crossoverHz (0.5f));
    highFilter.setCutoffFrequency (crossoverHz (0.5f));
    bassGain.setRampDurationSeconds (0.04);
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
    const auto channels = juce::jmax (1, (int) spec.numChannels);
    work.setSize (2 * channels, (int) spec.maximumBlockSize);
    const juce::dsp::ProcessSpec bandSpec{ spec.sampleRate, spec.maximumBlockSize, (juce::uint32) channels };
    lowFilter.prepare (bandSpec);
    highFilter.prepare (bandSpec);
    bassGain.prepare (bandSpec);
    crossover.setLength (rampStepCount (crossoverRampSeconds, spec.sampleRate));
    reset();
    prepared = true;
}

void NqBassMonoEngine::reset() noexcept
{
    NqFxEngineBase::reset();
    lowFilter.reset();
    highFilter.reset();
    bassGain.reset();
    work.clear();
    samplesSinceFlush = 0;
    crossover.snap();
    firstBlock = true;
}

void NqBassMonoEngine::filterBand (juce::dsp::LinkwitzRileyFilter<float>& filter,
                                   const juce::dsp::AudioBlock<float>& band) noexcept
{
    for (size_t ch = 0; ch < band.getNumChannels(); ++ch)
    {
        auto* samples = band.getChannelPointer (ch);
        for (size_t i = 0; i < band.getNumSamples(); ++i)
            samples[i] = filter.processSample ((int) ch, samples[i]);
    }
}

void NqBassMonoEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();
    const auto n = block.getNumSamples();
    const auto channels = block.getNumChannels();
    if (n == 0 || context.isBypassed || channels * 2 > (size_t) work.getNumChannels() ||
        n > (size_t) work.getNumSamples())
        return;

    const auto& record = dataHandler->bassMonoParams;
    beginPowerGate (block, record.track.get(), record.power.get());

    crossover.setTarget (readModulatedKnob (record.freq, (int) n, 0.0f, 1.0f));
    if (firstBlock)
        crossover.snap();
    if (crossover.isMoving() || firstBlock)
    {
        const auto hz = juce::jmin (crossoverHz (crossover.step()), (float) (0.45 * spec.sampleRate));
        lowFilter.setCutoffFrequency (hz);
        highFilter.setCutoffFrequency (hz);
    }
    bassGain.setGainDecibels (readModulatedKnob (record.bassGain, (int) n, 0.0f, 1.0f) * 24.0f - 12.0f);
    if (firstBlock)
        bassGain.reset();
    firstBlock = false;

    juce::dsp::AudioBlock<float> all (work);
    auto low = all.getSubsetChannelBlock (0, channels).getSubBlock (0, n);
    auto high = all.getSubsetChannelBlock (channels, channels).getSubBlock (0, n);
    low.copyFrom (block);
    high.copyFrom (block);

    juce::dsp::ProcessContextReplacing<float> lowContext (low);
    filterBand (lowFilter, low);
    bassGain.process (lowContext);
    if (channels == 2)
    {
        auto* l = low.getChannelPointer (0);
        auto* r = low.getChannelPointer (1);
        for (size_t i = 0; i < n; ++i)
        {
            const auto mono = (l[i] + r[i]) * 0.707f;
            l[i] = mono;
            r[i] = mono;
        }
    }
    filterBand (highFilter, high);

    samplesSinceFlush += (int) n;
    if (samplesSinceFlush >= flushInterval)
    {
        samplesSinceFlush = 0;
        lowFilter.snapToZero();
        highFilter.snapToZero();
    }

    block.replaceWithSumOf (low, high);
    endTriggerGate (block);
}
