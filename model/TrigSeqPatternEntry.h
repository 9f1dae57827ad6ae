// One block of a stored control-sequencer pattern, and the one reader of its text.
#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <optional>
#include <vector>

// A block switches one track on over the steps start .. start + length - 1.
// Pattern slot p (0..11) lives in the child "gridptrn" + (p + 1) of the
// "trigseq" tree, one property per block, named "G_1", "G_2" ... in writing
// order, whose value is the text track_start_length ("3_8_4").
//
// Every reader of stored blocks (the sequencer's pattern reader, the grid
// editor, the main window's pattern view) goes through parse(), so a damaged
// or hand-written entry means the same everywhere and never reaches past the
// 32 steps.
struct TrigSeqPatternEntry
{
    static constexpr int numTracks = 16;
    static constexpr int numSteps = 32;
    static constexpr int numSlots = 12;

    int track = 0;
    int start = 0;
    int length = 1;

    int end() const noexcept { return start + length; }

    // Reads a stored value: exactly three whole numbers joined by "_" (the
    // double quote groups text, as juce::StringArray::addTokens does; an
    // optional sign, at most nine digits). Skipped: anything else, a track
    // outside 0..15, a start outside 0..31 and a length below 1. A length
    // reaching past step 31 is cut there.
    static std::optional<TrigSeqPatternEntry> parse (const juce::var& storedValue);

    // "3_8_4" for track 3, start 8, length 4.
    juce::String toText() const;

    bool operator== (const TrigSeqPatternEntry& other) const noexcept
    {
        return track == other.track && start == other.start && length == other.length;
    }

    // "gridptrn1" .. "gridptrn12" for pattern index 0..11.
    static juce::Identifier slotType (int patternIndex);

    // "G_1", "G_2" ... for the running number 1, 2 ...
    static juce::Identifier propertyName (int number);

    // The readable blocks of a slot child, in stored order (none for an
    // invalid tree). Message thread: it allocates.
    static std::vector<TrigSeqPatternEntry> readSlot (const juce::ValueTree& slot);
};
