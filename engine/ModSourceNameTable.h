// Process-wide names and short labels of the modulation sources and sequencer tracks.
#pragma once

#include "shared/ModSourceId.h"

#include <juce_core/juce_core.h>

#include <array>

// Held through juce::SharedResourcePointer<ModSourceNameTable>; built by the
// first holder, never changed afterwards.
class ModSourceNameTable
{
public:
    static constexpr int numLabels = 64;
    static constexpr int numTracks = 16;

    ModSourceNameTable();

    // Short labels per source id ("1", "X1", ...); entries 56..63 stay empty.
    std::array<juce::String, numLabels> labels;

    // "tsq1" .. "tsq16".
    juce::StringArray trackNames;

    // "LFO1" .. "MATH4" in source id order; XY and 2-D LFO numbers count channels.
    juce::StringArray sourceNames;

    // Bounds-checked readers: an id outside the table gives an empty string.
    juce::String getLabel (int sourceId) const;
    juce::String getSourceName (int sourceId) const;
    juce::String getTrackName (int trackIndex) const;

private:
    JUCE_DECLARE_NON_COPYABLE (ModSourceNameTable)
};
