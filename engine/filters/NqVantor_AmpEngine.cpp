#include "engine/filters/NqVantor_AmpEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "engine/NonFiniteGuard.h"
#include "model/FilterEngineData.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

NqVantor_AmpEngine::NqVantor_AmpEngine (FilterEngineData& filterDataToUse, ModDataHandler& modDataToUse)
    : filterData (&filterDataToUse)
    , modData (&modDataToUse)
{
}

NqVantor_AmpEngine::~NqVantor_AmpEngine() = default;

void NqVantor_AmpEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    stage.panner.setRule (juce::dsp::PannerRule::squareRoot3dB);
    stage.panner.setPan (0.0f);
    stage.gain.setGainDecibels (0.0f);
    stage.gain.setRampDurationSeconds (0.005);
    stage.prepare (spec);
    heldPan = 0.0f;
    knobsHeld = false;
    panRampSteps = static_cast<int> (std::floor (0.05 * spec.sampleRate));
    panRampSamplesLeft = 0;
}

void NqVantor_AmpEngine::reset() noexcept
{
    stage.reset();
    panRampSamplesLeft = 0;
}

void NqVantor_AmpEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    updateOutputControls (static_cast<int> (context.getOutputBlock().getNumSamples()));
    processStage (context);
}

bool NqVantor_AmpEngine::takesRestingPass (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept
{
    return ! plainStage && isAtRest() && context.getOutputBlock().getNumChannels() == 2 && ! context.isBypassed &&
           ! panBypassed && ! gainBypassed;
}

bool NqVantor_AmpEngine::processRestingFindingNonFinite (const juce::dsp::AudioBlock<float>& block) noexcept
{
    // At rest JUCE's panner multiplies each channel by its gain and JUCE's
    // gain fills a block of equal gains to multiply by, each after copying
    // the block onto itself. One pass with the same two products per sample
    // gives the same bits.
    jassert (block.getNumChannels() == 2);
    const auto normalisedPan = 0.5f * (heldPan + 1.0f);
    const auto boost = std::sqrt (2.0f);
    const float panGains[] = { std::sqrt (1.0f - normalisedPan) * boost, std::sqrt (normalisedPan) * boost };
    const auto level = stage.gain.getGainLinear();

    std::uint32_t marks = 0;

    for (size_t ch = 0; ch < 2; ++ch)
    {
        auto* data = block.getChannelPointer (ch);
        const auto panGain = panGains[ch];

        for (size_t i = 0; i < block.getNumSamples(); ++i)
        {
            marks |= nonFiniteMarkOf (data[i]);
            data[i] = (data[i] * panGain) * level;
        }
    }

    return marksNonFinite (marks);
}

void NqVantor_AmpEngine::processStage (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& block = context.getOutputBlock();

    if (takesRestingPass (context))
    {
        processRestingFindingNonFinite (block);
        return;
    }

    stage.process (context, panBypassed, gainBypassed);

    // The panner steps its ramps only where it works: on two channels, not bypassed.
    if (block.getNumChannels() == 2 && ! context.isBypassed && ! panBypassed)
        panRampSamplesLeft = std::max (0, panRampSamplesLeft - static_cast<int> (block.getNumSamples()));
}

bool NqVantor_AmpEngine::isAtRest() const noexcept
{
    return panRampSamplesLeft == 0 && ! stage.gain.isSmoothing();
}

bool NqVantor_AmpEngine::holdsInputs() const noexcept
{
    // A modulation assigned since moves no stored value, so it counts too.
    return ! plainStage && knobsHeld && ! filterData->pan.enabled.get() && ! filterData->level.enabled.get() &&
           filterData->pan.value.get() == heldPanValue && filterData->level.value.get() == heldLevelValue;
}

float NqVantor_AmpEngine::readKnob (const FxModSlot& slot, int numSamples) const noexcept
{
    const auto value = slot.value.get() + evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples,
                                                                  ModulationReadIndex::effect, 2, 0);

    // A damaged value (not a number) reads as the bottom of the range.
    if (! (value >= 0.0f))
        return 0.0f;

    return juce::jmin (value, 1.0f);
}

void NqVantor_AmpEngine::updateOutputControls (int numSamples) noexcept
{
    // Unmodulated, the same stored values again would set what is set.
    if (holdsInputs())
        return;

    heldPanValue = filterData->pan.value.get();
    heldLevelValue = filterData->level.value.get();
    knobsHeld = ! (filterData->pan.enabled.get() || filterData->level.enabled.get());

    // The panner has no query for its ramps, so the stage counts them: a new
    // pan restarts both for their full length. The same pan again would set
    // the targets they have and is skipped.
    const auto pan = juce::jlimit (-1.0f, 1.0f, 2.0f * readKnob (filterData->pan, numSamples) - 1.0f);
    if (pan != heldPan)
    {
        heldPan = pan;
        stage.panner.setPan (pan);
        panRampSamplesLeft = panRampSteps;
    }

    stage.gain.setGainLinear (readKnob (filterData->level, numSamples));
}
