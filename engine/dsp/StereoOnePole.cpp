#include "engine/dsp/StereoOnePole.h"

void StereoOnePole::setCutoff (float hz, double sampleRate) noexcept
{
    // A cutoff below 1 Hz (or not a number) would stop the filter moving.
    cutoff = hz;
    coefficient = (float) OnePoleTpt::coefficient (hz >= 1.0f ? (double) hz : 1.0, sampleRate);
}

void StereoOnePole::flushSmallStates() noexcept
{
    OnePoleTpt::snapToZero (state, 1.0e-8f);
}
