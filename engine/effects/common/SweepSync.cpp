/*
 * Works out the tempo-synced rate of a sweep LFO for one block and, when the conditions hold, sets
 * its phase from the song position. The record overload only translates a record into a Request
 * and hands it to the other one. That one updates the tempo first, then the phase, and marks the
 * LFO synced last.
 */
#include "engine/effects/common/SweepSync.h"

#include "shared/TempoSyncRate.h"
#include "engine/dsp/FxLfo.h"
#include "engine/dsp/PhaseMath.h"
#include "engine/effects/common/ModFxKnobs.h"
#include "model/FxDelayModRecords.h"
#include "model/GateCtrlSeqData.h"

#include <cmath>

float SweepSync::syncedRate (FxLfo& lfo, const GateCtrlSeqData& transport, const Request& request) noexcept
{
    const auto hostTempo = transport.tempo.get();
    const auto bpm = hostTempo > TempoSyncRate::minimumTempo ? hostTempo : TempoSyncRate::minimumTempo;
    lfo.setTempo (bpm);

    // lfo.sync still holds the state from before this call. Setting it to true above this test
    // would lock the phase in the first synced block already.
    if (! request.rateModulated && transport.hostPlaying.get() && lfo.sync)
    {
        // Cycles since the song's start at the running increment; double
        // precision, since a long song holds hundreds of millions of samples.
        const auto samples = std::abs (transport.hostPosition.get()) * static_cast<double> (lfo.samplesPerBeat);
        // For example, 8 beats of 22050 samples at an increment of 0.00001 make 1.764 cycles, so
        // the phase becomes 0.764.
        const auto cycles = samples * static_cast<double> (PhaseMath::limitIncrement (lfo.rateRamp.getCurrentValue()));
        lfo.phase = static_cast<float> (cycles - std::floor (cycles));
        // A fraction just below 1 can round up to 1 as a float, and a NaN fails both comparisons;
        // both restart at 0.
        if (! (lfo.phase >= 0.0f && lfo.phase < 1.0f))
            lfo.phase = 0.0f;
    }

    // At 120 bpm the modulation span is 16 Hz, so a modulation of 0.5 adds 8 Hz before the limit.
    const auto hz = getSyncedRateHz (request.division, request.kind, bpm) + request.modulation * (bpm / 7.5f);
    lfo.sync = true;
    return juce::jlimit (0.001f, request.maximumHz, hz);
}

float SweepSync::syncedRate (FxLfo& lfo, const GateCtrlSeqData& transport, const SweepFxParams& record,
                             float modulation, float maximumHz) noexcept
{
    Request request;
    request.division = ModFxKnobs::truncatedChoice (record.syncedRate.value.get(), 14);
    request.kind = std::max (record.noteKind.get(), 0);
    request.modulation = modulation;
    request.rateModulated = record.rate.enabled.get();
    request.maximumHz = maximumHz;
    return syncedRate (lfo, transport, request);
}
