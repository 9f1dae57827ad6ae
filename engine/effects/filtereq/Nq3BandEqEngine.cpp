/*
 * Supplies the low shelf, bell and high shelf of an equaliser whose shared work is in its base
 * class. readBandKnobs() sets ramp targets and updateBands() steps the ramps and writes
 * coefficients into the chain, so a new knob value reaches the sound through both. The remaining
 * methods give the base the record's switches and display exchange, and give the display its
 * frequency grid.
 */
#include "engine/effects/filtereq/Nq3BandEqEngine.h"

#include "model/FxDataHandler.h"

#include <cmath>

namespace
{
    constexpr float knobLow = 0.00000001f;
    constexpr float knobHigh = 0.999999f;

    float bandGain (float position) noexcept
    {
        // Positions 0, 0.5 and 1 give -10, 0 and +10 dB, which are factors of about 0.316, 1 and
        // 3.162.
        return juce::Decibels::decibelsToGain (position * 20.0f - 10.0f, -100.0f);
    }
} // namespace

Nq3BandEqEngine::Nq3BandEqEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                  GateCtrlSeqData& gateDataToUse)
    : NqEqEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse, 5, { 20.0f, 350.0f }, { 2000.0f, 0.0f })
{
}

Nq3BandEqEngine::~Nq3BandEqEngine() = default;

const std::array<double, NqEqEngineBase::numDisplayPoints>& Nq3BandEqEngine::getDisplayFrequencies()
{
    // The table is built on the first call and lives until the program ends, so the returned
    // reference stays valid.
    static const auto frequencies = []
    {
        std::array<double, numDisplayPoints> f{};
        // Each step multiplies the frequency by the same ratio, giving even spacing on a
        // logarithmic axis: index 0 is 20 Hz, 40 about 648 Hz and 80 is 21 kHz.
        for (int i = 0; i < numDisplayPoints; ++i)
            f[(size_t) i] = 20.0 * std::pow (1050.0, (double) i * 0.0125);
        return f;
    }();
    return frequencies;
}

bool Nq3BandEqEngine::takeDisplayMagnitudes (ThreeBandEqParams& record, std::vector<double>& magnitudes, bool orLatest)
{
    return NqEqEngineBase::takeDisplayMagnitudes (record.display, getDisplayFrequencies(), magnitudes, orLatest);
}

LatestValueExchange<EqDisplayStages>& Nq3BandEqEngine::getDisplayExchange() noexcept
{
    return dataHandler->threeBandEqParams.display;
}

NqEqEngineBase::Settings Nq3BandEqEngine::readSettings() const noexcept
{
    const auto& record = dataHandler->threeBandEqParams;
    return { record.track.get(), record.power.get(), record.highPass.get(), record.lowPass.get() };
}

void Nq3BandEqEngine::readBandKnobs (int numSamples) noexcept
{
    const auto& record = dataHandler->threeBandEqParams;
    // These calls set targets and leave the stepping to updateBands().
    lowGain.setTarget (readModulatedKnob (record.lowGain, numSamples, knobLow, knobHigh));
    midGain.setTarget (readModulatedKnob (record.midGain, numSamples, knobLow, knobHigh));
    highGain.setTarget (readModulatedKnob (record.highGain, numSamples, knobLow, knobHigh));
    lowFreq.setTarget (readModulatedKnob (record.lowFreq, numSamples, knobLow, knobHigh));
    midFreq.setTarget (readModulatedKnob (record.midFreq, numSamples, knobLow, knobHigh));
    highFreq.setTarget (readModulatedKnob (record.highFreq, numSamples, knobLow, knobHigh));
}

// A band is redesigned while its frequency or gain ramp moves, or when all is set; otherwise its
// stage keeps the last coefficients. Both ramps of a band step inside the same branch, so one
// design uses both new values.
void Nq3BandEqEngine::updateBands (bool all) noexcept
{
    using Design = juce::dsp::IIR::ArrayCoefficients<float>;
    const auto fs = spec.sampleRate;
    // Capping at 0.49 of the rate keeps the designs below half the sample rate, where they stop
    // being valid.
    const auto limit = juce::jmin (nyquist, (float) (0.49 * fs));

    if (all || lowFreq.isMoving() || lowGain.isMoving())
    {
        // The knob covers 25 to 500 Hz, with about 112 Hz in the middle.
        const auto hz = juce::jlimit (20.0f, limit, 25.0f * std::pow (20.0f, lowFreq.step()));
        chain.setCoefficients (lowShelfStage, Design::makeLowShelf (fs, hz, 0.75f, bandGain (lowGain.step())));
    }
    if (all || midFreq.isMoving() || midGain.isMoving())
    {
        // The range is 220 to 5500 Hz, with 1100 Hz in the middle.
        const auto hz = juce::jlimit (20.0f, limit, 220.0f * std::pow (25.0f, midFreq.step()));
        chain.setCoefficients (peakStage, Design::makePeakFilter (fs, hz, 0.71f, bandGain (midGain.step())));
    }
    if (all || highFreq.isMoving() || highGain.isMoving())
    {
        // Dividing top by 800 makes position 1 land on top itself, before the limit is applied.
        const auto hz = juce::jlimit (20.0f, limit, 800.0f * std::pow (top / 800.0f, highFreq.step()));
        chain.setCoefficients (highShelfStage, Design::makeHighShelf (fs, hz, 0.75f, bandGain (highGain.step())));
    }
}
