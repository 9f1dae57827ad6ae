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

        constexpr const char* tailNotExact = "the tail is not exact silence 1 s after the burst: its states decay "
                                             "towards zero without reaching it";

        void longTail (RackUnitTraits& t)
        {
            t.tailFault = "the tail still sounds 1 s after the burst (exact silence not checked)";
            t.tailFloor = 0.5f;
        }

        const Row rows[] = {
            { 0, 2, with ([] (RackUnitTraits& t) { t.tailFault = tailNotExact; }) },
            { 0, 5, with ([] (RackUnitTraits& t) {
                  t.tailFault = tailNotExact;
                  t.roundTripFault = "a restored resonator bank sounds different from the original from sample "
                                     "167 of its first block on";
              }) },
            // Delays: their default feedback rings for many seconds, longer
            // than the suite renders, so only a bounded tail is checked.
            { 1, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 2, -1, with ([] (RackUnitTraits& t) {
                  longTail (t);
                  t.tuningFault = "its grain shifter, moved to a new rate, departs from one prepared at that rate "
                                  "about 30 ms after a transport restart (as the pitch shifter's does)";
              }) },
            { 3, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 4, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 5, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 6, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 13, -1, with ([] (RackUnitTraits& t) { t.tailFault = tailNotExact; }) },
            { 15, -1, with ([] (RackUnitTraits& t) { t.tailFault = tailNotExact; }) },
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
            { 25, -1, with ([] (RackUnitTraits& t) {
                  t.tuningFault = "moved to a new rate it departs from a unit prepared at that rate about 30 ms "
                                  "after a transport restart";
              }) },
            { 26, -1, with ([] (RackUnitTraits& t) { t.tailFault = tailNotExact; }) },
            // Reverbs: a default decay rings past the second the suite renders.
            { 31, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 32, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 33, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 36, -1, with ([] (RackUnitTraits& t) { t.tailFault = tailNotExact; }) },
            // The envelope trigger gates the signal by its own envelope: after
            // the loud part a -12 dBFS tone does not open it again.
            { 41, -1, with ([] (RackUnitTraits& t) { t.soundsAfterExtremes = false; }) },
            { 42, -1, with ([] (RackUnitTraits& t) { t.tailFault = tailNotExact; }) },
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
