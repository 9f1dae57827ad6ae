// Tempo sync of the sweep LFOs (flanger, band-pass flanger, phaser, tremolo/pan).
#pragma once

class FxLfo;
class GateCtrlSeqData;
struct SweepFxParams;

namespace SweepSync
{
    struct Request
    {
        int division = 0;           // note length index of getSyncedRateHz, already limited by the caller
        int kind = 0;               // 0 straight, 1 triplet, 2 dotted
        float modulation = 0.0f;    // the rate knob's modulation, -1..1: shifts by up to one 1/32 note frequency
        bool rateModulated = false; // a modulated rate is never locked to the song position
        float maximumHz = 20.0f;
    };

    // One block's synced rate in Hz, limited to 0.001 .. maximumHz. Takes the
    // host tempo (at least 10 bpm) into the LFO and, while the host plays and
    // the LFO was already synced in the previous block, sets the LFO's phase
    // from the song position, so the sweep follows the host after a jump or a
    // loop. Marks the LFO synced.
    float syncedRate (FxLfo& lfo, const GateCtrlSeqData& transport, const Request& request) noexcept;

    // The synced rate of a flanger, band-pass flanger or phaser record: note
    // length from its synced-rate value (held to 0..13, the modulation of that
    // knob is not used), kind from its note kind; modulation is the rate
    // knob's, which also keeps the phase free.
    float syncedRate (FxLfo& lfo, const GateCtrlSeqData& transport, const SweepFxParams& record, float modulation,
                      float maximumHz) noexcept;
} // namespace SweepSync
