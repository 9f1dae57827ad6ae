/*
 * Gathers running totals over any number of calls and turns them into decibels only when asked, so
 * a long signal can be measured block by block. All channels share the same totals.
 */
#include "SignalStats.h"

#include <cmath>

namespace
{
    constexpr double silenceDb = -400.0;

    juce::String formatDb (double db)
    {
        return db <= silenceDb ? juce::String ("-inf dBFS") : juce::String (db, 1) + " dBFS";
    }
} // namespace

void SignalStats::add (const juce::AudioBuffer<float>& buffer, int numChannels, int startSample, int numSamples)
{
    // Only the channel count is clamped; the sample range must lie inside the buffer.
    for (int ch = 0; ch < juce::jmin (numChannels, buffer.getNumChannels()); ++ch)
    {
        const auto* samples = buffer.getReadPointer (ch, startSample);

        for (int i = 0; i < numSamples; ++i)
        {
            const auto value = (double) samples[i];
            if (! std::isfinite (value))
            {
                ++nonFinite;
                continue;
            }

            peak = juce::jmax (peak, std::abs (value));
            sumOfSquares += value * value;
            ++count;
        }
    }
}

double SignalStats::getPeakDb() const
{
    return juce::Decibels::gainToDecibels (peak, silenceDb);
}

double SignalStats::getRmsDb() const
{
    // With no finite sample counted, the floor value is returned instead of dividing zero by zero,
    // and it prints as "-inf dBFS".
    return count > 0 ? juce::Decibels::gainToDecibels (std::sqrt (sumOfSquares / (double) count), silenceDb)
                     : silenceDb;
}

juce::String SignalStats::toString() const
{
    return "peak " + formatDb (getPeakDb()) + ", RMS " + formatDb (getRmsDb());
}
