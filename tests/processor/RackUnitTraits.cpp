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

        constexpr const char* rateChangeDiffers =
            "moved to a new rate it sounds different from a unit prepared at that rate";

        void longTail (RackUnitTraits& t)
        {
            t.tailFault = "the tail still sounds 1 s after the burst (exact silence not checked)";
            t.tailFloor = 0.5f;
        }

        void delayTail (RackUnitTraits& t)
        {
            longTail (t);
            t.tuningFault = rateChangeDiffers;
        }

        const Row rows[] = {
            { 0, 1, with ([] (RackUnitTraits& t) { t.tuningFault = rateChangeDiffers; }) },
            { 0, 3, with ([] (RackUnitTraits& t) { t.tuningFault = rateChangeDiffers; }) },
            { 0, 4, with ([] (RackUnitTraits& t) { t.tuningFault = rateChangeDiffers; }) },
            // The resonator bank's default decay (60 dB in 1.25 s) rings past
            // the second the suite allows; it reaches exact silence later.
            { 0, 5, with ([] (RackUnitTraits& t) {
                  t.tailSeconds = 4.0;
                  t.tuningFault = rateChangeDiffers;
                  t.roundTripFault = "a restored resonator bank plays at another level (0.76 of the original)";
              }) },
            // Delays: their default feedback rings for many seconds, longer
            // than the suite renders, so only a bounded tail is checked.
            { 1, -1, with ([] (RackUnitTraits& t) { delayTail (t); }) },
            { 2, -1, with ([] (RackUnitTraits& t) { delayTail (t); }) },
            { 3, -1, with ([] (RackUnitTraits& t) { delayTail (t); }) },
            { 4, -1, with ([] (RackUnitTraits& t) { delayTail (t); }) },
            { 5, -1, with ([] (RackUnitTraits& t) { delayTail (t); }) },
            { 6, -1, with ([] (RackUnitTraits& t) { delayTail (t); }) },
            { 11, -1, with ([] (RackUnitTraits& t) { t.tuningFault = rateChangeDiffers; }) },
            { 18, -1, with ([] (RackUnitTraits& t) { t.tuningFault = rateChangeDiffers; }) },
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
            { 25, -1, with ([] (RackUnitTraits& t) { t.tuningFault = rateChangeDiffers; }) },
            // Reverbs: a default decay rings past the second the suite renders.
            { 31, -1, with ([] (RackUnitTraits& t) { longTail (t); }) },
            { 32, -1, with ([] (RackUnitTraits& t) {
                  longTail (t);
                  t.tuningFault = rateChangeDiffers;
              }) },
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
