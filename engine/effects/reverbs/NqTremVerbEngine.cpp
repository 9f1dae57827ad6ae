/*
 * Runs the plate core and the tremolo in place on the wet block, and turns the stored rate and
 * depth into the tremolo's targets. process hands runReverbBlock two callbacks, one for the audio
 * and one that calls updateTremolo. There the rate comes from the knob curve or, when synced, from
 * syncedRateHz, which also writes tempo and phase into the phasor held by the tremolo.
 */
#include "engine/effects/reverbs/NqTremVerbEngine.h"

#include "engine/ModulationSlotEvaluation.h"
#include "shared/TempoSyncRate.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"

#include <cmath>

NqTremVerbEngine::NqTremVerbEngine (int typeIdToUse, FxDataHandler& fxDataToUse, ModDataHandler& modDataToUse,
                                    GateCtrlSeqData& gateDataToUse)
    : NqReverbEngineBase (typeIdToUse, fxDataToUse, modDataToUse, gateDataToUse)
{
}

NqTremVerbEngine::~NqTremVerbEngine() = default;

float NqTremVerbEngine::freeRateHz (float knob) noexcept
{
    // By the header's formula a knob at 0.5 gives about 1.86 Hz, far below the middle of the
    // range, so slow rates get most of the travel.
    return exponentialKnob (knob, 96.0f, 0.01f, 20.0f);
}

void NqTremVerbEngine::prepare (const juce::dsp::ProcessSpec& newSpec)
{
    prepareReverb (newSpec);
    tremolo.prepare (spec);
    reset();
    prepared = true;
}

void NqTremVerbEngine::reset() noexcept
{
    tremolo.reset();
    resetReverb();
}

float NqTremVerbEngine::syncedRateHz (int numSamples) noexcept
{
    const auto& record = dataHandler->tremVerbParams;
    const auto& rateSlot = record.rate;
    auto& phasor = tremolo.getPhasor();

    const auto hostTempo = gateData->tempo.get();
    // A NaN tempo fails this comparison and so ends at the minimum too.
    const auto bpm = hostTempo > TempoSyncRate::minimumTempo ? hostTempo : TempoSyncRate::minimumTempo;
    phasor.setTempo (bpm);

    // An unmodulated rate follows the song position while the host plays:
    // cycles since the song's start at the running increment, in double
    // precision (a long song holds hundreds of millions of samples).
    if (! rateSlot.enabled.get() && gateData->hostPlaying.get())
    {
        // The position counts beats: 10.5 beats at 24000 samples per beat are 252000 samples, and
        // an increment of 1/48000 makes that 5.25 cycles, so the phase becomes 0.25.
        const auto samples = std::abs (gateData->hostPosition.get()) * static_cast<double> (phasor.samplesPerBeat);
        const auto cycles = samples * static_cast<double> (PhaseMath::limitIncrement (phasor.increment.getCurrentValue()));
        phasor.phase = static_cast<float> (cycles - std::floor (cycles));
        // A fraction just under 1 can round up to 1.0f in the cast, and a NaN fails both
        // comparisons; either one restarts the cycle at 0.
        if (! (phasor.phase >= 0.0f && phasor.phase < 1.0f))
            phasor.phase = 0.0f;
    }

    const auto division = ModFxKnobs::truncatedChoice (record.syncedRate.value.get(), numDivisions);
    const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, rateSlot, numSamples, modulationReadIndex,
                                           2, ModFxKnobs::cubicCurve);
    // Modulation is added in hertz and scales with the tempo: at 120 bpm, m = 0.5 adds 8 Hz before
    // the limit below.
    const auto hz = getSyncedRateHz (division + firstRateDivision, std::max (record.noteKind.get(), 0), bpm)
                    + (bpm / 7.5f) * (std::isfinite (m) ? m : 0.0f);
    return juce::jlimit (0.001f, 20.0f, hz);
}

void NqTremVerbEngine::updateTremolo (int numSamples) noexcept
{
    const auto& record = dataHandler->tremVerbParams;

    // The rate's two modulation slots serve the free and the synced rate alike.
    const auto& rateSlot = record.rate;
    const auto& depthSlot = record.depth;
    const auto sync = record.sync.get();

    float hz;
    if (sync)
    {
        hz = syncedRateHz (numSamples);
    }
    else
    {
        const auto m = evaluateModulationSlot (*fxCurveTables, modulationBlock, rateSlot, numSamples,
                                               modulationReadIndex, 2, ModFxKnobs::sCurve);
        // Here modulation moves the knob, not the frequency: 0.5 with m = 0.25 becomes 0.7 before
        // the curve.
        const auto x = rateSlot.value.get() + 0.8f * (std::isfinite (m) ? m : 0.0f);
        hz = rateOfKnob (freeRateHz, std::isfinite (x) ? juce::jlimit (0.0f, 1.0f, x) : 0.0f);
    }

    const auto depth = readModulatedKnob (depthSlot, numSamples, 0.0f, 1.0f);
    tremolo.setRate (hz, sync);
    tremolo.setDepth (depthOfKnob ([] (float d) { return std::pow (d, 1.5f); }, depth));
    // Must follow both setters, because snapping jumps to the targets they have just set.
    if (firstBlock)
        tremolo.snapSettings();
}

void NqTremVerbEngine::process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept
{
    const auto& record = dataHandler->tremVerbParams;
    runReverbBlock (
        context.getOutputBlock(), record,
        [this, &record] (const juce::dsp::AudioBlock<float>& block)
        {
            // Copies only the view, not the samples: the context needs a non-const block, and the
            // results still land in the caller's buffer.
            auto wet = block;
            const juce::dsp::ProcessContextReplacing<float> wetContext (wet);
            // Read once per call, so a change of position during the block cannot apply the
            // tremolo twice or skip it.
            const auto position = record.tremPosition.get();
            if (position == tremoloPre)
                tremolo.process (wetContext);
            core.process (wetContext);
            if (position == tremoloPost)
                tremolo.process (wetContext);
        },
        [this] (int numSamples) { updateTremolo (numSamples); });
}
