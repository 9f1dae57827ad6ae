#include "processor/RackUnitTraits.h"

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

        void longTail (RackUnitTraits& t)
        {
            t.tailFault = "the tail still sounds 1 s after the burst (exact silence not checked)";
            t.tailFloor = 0.5f;
        }

        const Row rows[] = {
            { 0, 5, with ([] (RackUnitTraits& t) {
                  // Its default decay (60 dB in 1.25 s) rings past the second
                  // the suite allows; it reaches exact silence later.
                  t.tailSeconds = 4.0;
                  t.roundTripFault = "a state load applies the host parameters first and then the filter tree, "
                                     "whose own copies of the Freq, Decay, Color and Gain knobs (A6_w0..z0) a "
                                     "parameter change does not update: the restored bank plays the tree's values "
                                     "while its parameters show the saved ones (a fix in the state load is needed)";
              }) },
            // Delays: their default feedback rings for many seconds, longer
            // than the suite renders, so only a bounded tail is checked.
            { 1, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 2, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 3, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 4, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 5, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 6, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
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
            // Reverbs: a default decay rings past the second the suite renders.
            { 31, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 32, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 33, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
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
