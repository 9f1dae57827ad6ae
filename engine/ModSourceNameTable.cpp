/*
 * Builds every name and label once, in the constructor, from a compact table of runs, so the
 * getters only index finished strings. A source id is simply a position in those runs: moving or
 * resizing one renames every source after it.
 */
#include "engine/ModSourceNameTable.h"

namespace
{
    struct KindRun
    {
        const char* word;
        int count;
        bool xyLabels; // two channels per unit, labelled X1, Y1, X2, ...
    };

    // In source id order; the runs fill the 56 channels back to back.
    constexpr KindRun kindRuns[] = {
        { "LFO", 8, false },     { "RND", 4, false },    { "ENV", 4, false },  { "XY", 8, true },
        { "STPSQ", 4, false },   { "SHAPER", 4, false }, { "TDLFO", 8, true }, { "MACRO", 8, false },
        { "GATESEQ", 4, false }, { "MATH", 4, false },
    };
} // namespace

ModSourceNameTable::ModSourceNameTable()
{
    int id = 0;

    for (const auto& run : kindRuns)
    {
        for (int n = 0; n < run.count; ++n, ++id)
        {
            sourceNames.add (juce::String (run.word) + juce::String (n + 1));
            // Names count channels, paired labels count units: in the XY run n = 5 is named "XY6"
            // but labelled "Y3".
            labels[static_cast<size_t> (id)] =
                run.xyLabels ? juce::String (n % 2 == 0 ? "X" : "Y") + juce::String (n / 2 + 1) : juce::String (n + 1);
        }
    }

    jassert (id == ModSourceId::numSources);

    for (int t = 1; t <= numTracks; ++t)
        trackNames.add ("tsq" + juce::String (t));
}

juce::String ModSourceNameTable::getLabel (int sourceId) const
{
    // std::array does not check its index, so the range is tested here.
    return (sourceId >= 0 && sourceId < numLabels) ? labels[static_cast<size_t> (sourceId)] : juce::String();
}

juce::String ModSourceNameTable::getSourceName (int sourceId) const
{
    // StringArray's own index operator returns an empty string when out of range.
    return sourceNames[sourceId];
}

juce::String ModSourceNameTable::getTrackName (int trackIndex) const
{
    return trackNames[trackIndex];
}
