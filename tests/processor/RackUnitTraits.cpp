#include "processor/RackUnitTraits.h"

#include "engine/dsp/HalfBandOversampler2x.h"

#include <cmath>

namespace nqtest
{
    namespace
    {
        struct Row
        {
            int type;
            int filterModel; // -1: any
            RackUnitTraits traits;
        };

        RackUnitTraits with (void (*change) (RackUnitTraits&))
        {
            RackUnitTraits t;
            change (t);
            return t;
        }

        const Row rows[] = {
            { 0, 5, with ([] (RackUnitTraits& t) {
                  // Its default decay (60 dB in 1.25 s) rings past the second
                  // the suite allows; it reaches exact silence later.
                  t.tailSeconds = 4.0;
              }) },
            // Delays: the default feedback (0.5 in the loop, a repeat every
            // 0.375 s; the multi-tap feeds back its last tap, 1.3 times later)
            // repeats until the tail falls under the silence floor, which
            // ends it in exact zeros: measured 10.1 to 12.7 s after the
            // burst, the multi-tap 17.3 s.
            { 1, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 14.0; }) },
            { 2, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 14.0; }) },
            { 3, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 14.0; }) },
            { 4, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 14.0; }) },
            { 5, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 19.0; }) },
            { 6, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 12.5; }) },
            // Band-pass flanger: its LFO keeps its phase through every reset,
            // and a new unit's first settings glide from its built-in ones
            // (the LFO rate over 0.3 ms) as in the rest of its family, so a
            // unit moved to a rate and one prepared there sweep about 1e-4
            // of a cycle apart for good: 0.3 to 1.4 % RMS measured.
            { 11, -1, with ([] (RackUnitTraits& t) { t.tuningTolerance = 0.03; }) },
            // Ladder: its dry copy follows the oversampler's exact latency.
            { 16, -1,
              with (
                  [] (RackUnitTraits& t)
                  {
                      HalfBandOversampler2x oversampler;
                      oversampler.prepare (2, 1);
                      const auto latency = (double) oversampler.getLatencyInSamples();
                      t.dryFractionOfASample = latency - std::floor (latency);
                  }) },
            // Lo-fi: bit depth and sample-rate reduction make steps by design;
            // its noise is random.
            { 20, -1, with ([] (RackUnitTraits& t) {
                  t.sweepStep = 1.5f;
                  t.randomised = true;
                  t.tuningFault = "its noise is random, so two instances are not compared sample by sample";
              }) },
            // Pulse modulation chops the signal into a pulse train: hard
            // steps are what it does.
            { 24, -1, with ([] (RackUnitTraits& t) { t.sweepStep = 3.0f; }) },
            // Reverbs: the tank's lines are fixed sample counts, so the
            // default decay rings longest at the lowest rate; the silence
            // floor ends it 12.8 to 13.1 s after the burst at 22.05 kHz, 6 s
            // at 48 kHz and 1.5 s at 192 kHz.
            { 31, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 15.0; }) },
            { 32, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 15.0; }) },
            { 33, -1, with ([] (RackUnitTraits& t) { t.tailSeconds = 15.0; }) },
            // The envelope trigger gates the signal by its own envelope: after
            // the loud part a -12 dBFS tone does not open it again.
            { 41, -1, with ([] (RackUnitTraits& t) { t.soundsAfterExtremes = false; }) },
        };
    } // namespace

    RackUnitTraits traitsOf (const RackUnitCase& unit)
    {
        for (const auto& row : rows)
            if (row.type == unit.type && (row.filterModel < 0 || row.filterModel == unit.filterModel))
                return row.traits;

        return {};
    }
} // namespace nqtest
