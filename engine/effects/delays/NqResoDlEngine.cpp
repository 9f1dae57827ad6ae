#include "engine/effects/delays/NqResoDlEngine.h"

#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr int sCurve = 0;
} // namespace

NqResoDlEngine::NqResoDlEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqDlEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqResoDlEngine::~NqResoDlEngine() = default;

int NqResoDlEngine::noteFor (float knob, float modulation) noexcept
{
    // In double: a float sum rounds 84 + 47.99999 up to a whole 132.
    const auto note = static_cast<double> (juce::jlimit (0.0f, 72.0f, std::isfinite (knob) ? knob : 0.0f)) + 12.0 +
                      48.0 * static_cast<double> (std::isfinite (modulation) ? modulation : 0.0f);
    return static_cast<int> (note);
}

void NqResoDlEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    spec = newSpec;
    updateSmoothingLengths();
    resonator.prepare (spec);
    prepareDelay (spec, longestDelayForTempo (1.0f / lowestTempo));
    resonatorResetPending = true;
    reset();
    prepared = true;
}

void NqResoDlEngine::reset() noexcept
{
    // The resonator keeps ringing through a reset; it starts over when it is
    // next switched in.
    clearState();
    NqFxEngineBase::reset();
    firstBlock = true;
}

double NqResoDlEngine::longestReadSamples() const noexcept
{
    // A switched-in resonator keeps a period of the string in its own loop.
    const auto period = dataHandler->resoDlParams.resonatorOn.get() ? resonator.getDelaySamples() : 0.0f;
    return NqDlEngineBase::longestReadSamples() + static_cast<double> (period);
}

void NqResoDlEngine::updateResonator (const ResoDlParams& record, int numSamples) noexcept
{
    resonator.setPitch (noteFor (record.note.value.get(), slotModulation (record.note, numSamples, sCurve)),
                        readModulatedKnob (record.fine, numSamples, 1.0e-8f, 1.0f, sCurve) - 0.5f);
    resonator.setDecayTime (readModulatedKnob (record.decay, numSamples, 1.0e-8f, 1.0f, sCurve) * 0.999999f + 1.0e-6f);
    resonator.setDamping (readModulatedKnob (record.colour, numSamples, 1.0e-8f, 1.0f, sCurve));
}

void NqResoDlEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& record = dataHandler->resoDlParams;
    PlainLoop loop;

    runDelayBlock (
        context.getOutputBlock(), record,
        [this, &record] (const juce::dsp::AudioBlock<float>& block) noexcept
        {
            if (! record.resonatorOn.get())
            {
                resonatorResetPending = true;
                return;
            }

            updateResonator (record, static_cast<int> (block.getNumSamples()));

            // A resonator switched in (or freshly prepared) starts empty, at
            // this block's settings: its decay and damping ramps would
            // otherwise glide in from what it was last set to, at another
            // sample rate too.
            if (resonatorResetPending)
            {
                resonator.reset();
                resonatorResetPending = false;
            }

            auto resonated = block;
            resonator.process (juce::dsp::ProcessContextReplacing<float> (resonated));
        },
        loop);
}
