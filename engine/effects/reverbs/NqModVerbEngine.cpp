#include "engine/effects/reverbs/NqModVerbEngine.h"

#include "model/FxDataHandler.h"

#include <cmath>

NqModVerbEngine::NqModVerbEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqReverbEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
    // The two sides of the chorus sweep half a cycle apart.
    chorus.setFeedback (0.0f);
    chorus.setStereo (1.0f);
    chorus.wetProportion = 0.5f;
    chorus.updateParameters();
    chorus.setRate (3.0f);
    chorus.setDepth (0.7f);
}

NqModVerbEngine::~NqModVerbEngine() = default;

float NqModVerbEngine::modulationRateHz (float knob) noexcept
{
    return exponentialKnob (knob, 300.0f, 0.05f, 5.0f);
}

void NqModVerbEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareReverb (newSpec);
    chorus.prepare (spec);

    // The chorus's tone filters wide open, the low-pass held below the
    // rate's Nyquist (its 20 kHz default is above it below 40 kHz).
    chorus.setHighPassCutoff (0.0f);
    chorus.setLowPassCutoff (1.0f);

    reset();
    prepared = true;
}

void NqModVerbEngine::reset() noexcept
{
    resetReverb();
    chorus.reset();
}

void NqModVerbEngine::updateModulation (int numSamples) noexcept
{
    const auto& record = dataHandler->modVerbParams;

    const auto& rateSlot = record.modRate;
    const auto& depthSlot = record.modDepth;

    const auto rate = rateOfKnob (modulationRateHz, readModulatedKnob (rateSlot, numSamples, 0.0f, 1.0f));
    const auto depth = readModulatedKnob (depthSlot, numSamples, 0.0f, 1.0f);

    switch (record.modPosition.get())
    {
        case modInput:
            chorus.setRate (rate);
            chorus.setDepth (depth);
            chorus.wetProportion = 0.25f;
            chorus.updateParameters();
            core.tank.setSweep (rate, std::min (0.01f, depth));
            break;

        case modTail:
            // The chorus keeps the depth of the last Input block.
            chorus.setRate (rate);
            chorus.wetProportion = juce::jlimit (0.0f, 0.5f, 0.5f * std::min (0.1f, depth));
            chorus.updateParameters();
            core.tank.setSweep (rate, depth);
            break;

        default:
            break;
    }
}

void NqModVerbEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    runReverbBlock (
        context.getOutputBlock(), dataHandler->modVerbParams,
        [this] (const juce::dsp::AudioBlock<float>& block)
        {
            auto wet = block;
            core.diffuse (wet);
            chorus.process (juce::dsp::ProcessContextReplacing<float> (wet));
            // The chorus holds the last few milliseconds of the diffused
            // tail; it goes with the core's, or it would feed the cleared
            // tank again.
            if (core.processTail (wet))
                chorus.reset();
        },
        [this] (int numSamples) { updateModulation (numSamples); });
}
