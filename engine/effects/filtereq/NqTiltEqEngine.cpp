/*
 * Turns three knobs into a low shelf and a high shelf that share one corner frequency and move in
 * opposite directions. The base class is given the rest of the setup and reads this unit's record
 * through the overrides. Control runs in two stages: readBandKnobs only moves the ramp targets,
 * and updateBands later steps the ramps and redesigns both shelf stages from the stepped values.
 * The display functions are static and work from the record alone, so a caller needs no engine
 * instance.
 */
#include "engine/effects/filtereq/NqTiltEqEngine.h"

#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr float knobLow = 0.00000001f;
    constexpr float knobHigh = 0.999999f;
} // namespace

NqTiltEqEngine::NqTiltEqEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                GateCtrlSeqData& gateDataToUse)
    : NqEqEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse, 4, { 20.0f, 1000.0f }, { 1000.0f, 0.0f })
{
}

NqTiltEqEngine::~NqTiltEqEngine() = default;

const std::array<double, NqEqEngineBase::numDisplayPoints>& NqTiltEqEngine::getDisplayFrequencies()
{
    // Built once on first use and shared from then on, so callers may keep the reference. The
    // points are spaced evenly in pitch: neighbours differ by the constant factor 1050^(1/79),
    // about 1.092.
    static const auto frequencies = []
    {
        std::array<double, numDisplayPoints> f{};
        for (int i = 0; i < numDisplayPoints; ++i)
            f[(size_t) i] = 20.0 * std::pow (1050.0, (double) i / (double) (numDisplayPoints - 1));
        return f;
    }();
    return frequencies;
}

bool NqTiltEqEngine::takeDisplayMagnitudes (TiltEqParams& record, std::vector<double>& magnitudes, bool orLatest)
{
    return NqEqEngineBase::takeDisplayMagnitudes (record.display, getDisplayFrequencies(), magnitudes, orLatest);
}

LatestValueExchange<EqDisplayStages>& NqTiltEqEngine::getDisplayExchange() noexcept
{
    return dataHandler->tiltEqParams.display;
}

NqEqEngineBase::Settings NqTiltEqEngine::readSettings() const noexcept
{
    const auto& record = dataHandler->tiltEqParams;
    return { record.track.get(), record.power.get(), record.highPass.get(), record.lowPass.get() };
}

void NqTiltEqEngine::readBandKnobs (int numSamples) noexcept
{
    const auto& record = dataHandler->tiltEqParams;
    centre.setTarget (readModulatedKnob (record.centre, numSamples, knobLow, knobHigh));
    tilt.setTarget (readModulatedKnob (record.tilt, numSamples, knobLow, knobHigh));
    q.setTarget (readModulatedKnob (record.q, numSamples, knobLow, knobHigh));
}

void NqTiltEqEngine::updateBands (bool all) noexcept
{
    // Skips the costly shelf design while all three ramps rest. The all flag forces a redesign
    // even then, which is needed when something other than a knob, such as the sample rate, has
    // changed.
    if (! all && ! tilt.isMoving() && ! centre.isMoving() && ! q.isMoving())
        return;

    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto fs = spec.sampleRate;
    const auto t = tilt.step();
    // Knob 0 gives 50 Hz, 0.5 about 775 Hz and 1 gives 12 kHz. The upper limit keeps the corner
    // below Nyquist at low rates: at 22.05 kHz it stops near 10.9 kHz.
    const auto hz = juce::jlimit (20.0f, (float) (0.495 * fs), 50.0f * std::pow (240.0f, centre.step()));
    const auto quality = q.step() * 0.52f + 0.38f;
    // The two gains in dB are mirror images: t = 0.5 makes both 0 dB, and t = 0.75 gives -6 dB
    // below and +6 dB above the corner.
    const auto lowGain = juce::Decibels::decibelsToGain ((1.0f - t) * 24.0f - 12.0f, -100.0f);
    const auto highGain = juce::Decibels::decibelsToGain (t * 24.0f - 12.0f, -100.0f);

    chain.setCoefficients (lowShelfStage, Design::makeLowShelf (fs, hz, quality, lowGain));
    chain.setCoefficients (highShelfStage, Design::makeHighShelf (fs, hz, quality, highGain));
}
