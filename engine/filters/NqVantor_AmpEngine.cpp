#include "engine/filters/NqVantor_AmpEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "model/FilterEngineData.h"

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
}

void NqVantor_AmpEngine::reset() noexcept
{
    stage.reset();
}

void NqVantor_AmpEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    updateOutputControls (static_cast<int> (context.getOutputBlock().getNumSamples()));
    stage.process (context, panBypassed, gainBypassed);
}

float NqVantor_AmpEngine::readKnob (const FxModSlot& slot, int numSamples) const noexcept
{
    const auto value = slot.value.get()
                       + evaluateModulationSlot (*fxCurveTables, modulationBlock, slot, numSamples,
                                                 ModulationReadIndex::effect, 2, 0);

    // A damaged value (not a number) reads as the bottom of the range.
    if (! (value >= 0.0f))
        return 0.0f;

    return juce::jmin (value, 1.0f);
}

void NqVantor_AmpEngine::updateOutputControls (int numSamples) noexcept
{
    const auto pan = readKnob (filterData->pan, numSamples);
    stage.panner.setPan (juce::jlimit (-1.0f, 1.0f, 2.0f * pan - 1.0f));
    stage.gain.setGainLinear (readKnob (filterData->level, numSamples));
}
