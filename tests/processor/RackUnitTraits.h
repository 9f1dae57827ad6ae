// What the rack-unit suite allows each unit, in one table. A unit without a
// row gets the defaults, so a new engine is held to them until it needs more.
#pragma once

#include "processor/RackUnitRig.h"

namespace nqtest
{
    struct RackUnitTraits
    {
        // Exact silence must follow a noise burst within this time.
        double tailSeconds = 1.0;

        // Holds its output by design (a frozen or repeated buffer): held to
        // sustainPeak instead of decaying.
        bool sustains = false;
        float sustainPeak = 4.0f;

        // Knob sweep with full modulation, input a 97 Hz sine at -12 dBFS:
        // the largest output and the largest step between two samples.
        float sweepPeak = 4.0f;
        float sweepStep = 0.25f;

        // A sine after the extreme input still comes through.
        bool soundsAfterExtremes = true;

        // Power off plays the dry signal this share of a sample after the
        // reported (whole-sample) latency, read between samples as a linearly
        // interpolating delay line reads it: a unit whose dry copy follows the
        // exact latency of its oversampled wet path.
        double dryFractionOfASample = 0.0;

        // Uses random numbers that a new instance does not repeat: a restored
        // state is compared by level, not sample by sample.
        bool randomised = false;

        // Open faults the suite found and that are not mended yet. While one
        // is set, that check is reported and held to a weaker bound instead
        // (the tail's end below tailFloor; the tuning not compared).
        const char* tailFault = nullptr;
        float tailFloor = 2.0e-3f;
        const char* tuningFault = nullptr;
        const char* roundTripFault = nullptr; // the restored unit is not compared by sound

        // Relative RMS difference allowed between a unit prepared at a rate and
        // one moved there from another rate (0 for deterministic units).
        double tuningTolerance = 1.0e-4;

        const char* note = "";
    };

    // The row of a unit, or the defaults.
    RackUnitTraits traitsOf (const RackUnitCase& unit);
} // namespace nqtest
