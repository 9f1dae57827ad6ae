// One stretch of a control-sequencer track, and the fixed-size pattern storage built from it.
#pragma once

#include <array>

// The track is on at the pattern positions first .. end - 1; end == first is
// an empty segment that switches nothing.
struct TrackSegment
{
    int first = 0;
    int end = 0;
};

// The segments of one track in stored order. The storage is fixed so that the
// audio thread can take a whole pattern without allocating; the pattern cycle
// has at most 32 positions, so a track never needs more than 32 segments that
// cover something.
class TrackSegmentList
{
public:
    static constexpr int capacity = 32;

    // Appends a segment; a full list keeps what it has and reports false.
    bool add (TrackSegment segment) noexcept
    {
        if (count >= capacity)
            return false;

        segments[(size_t) count++] = segment;
        return true;
    }

    void clear() noexcept { count = 0; }

    int size() const noexcept { return count; }
    bool isEmpty() const noexcept { return count == 0; }

    const TrackSegment* begin() const noexcept { return segments.data(); }
    const TrackSegment* end() const noexcept { return segments.data() + count; }

private:
    std::array<TrackSegment, (size_t) capacity> segments{};
    int count = 0;
};

// A control-sequencer pattern: one segment list per track.
struct CtrlSeqPattern
{
    static constexpr int numTracks = 16;

    std::array<TrackSegmentList, (size_t) numTracks> tracks;

    void clear() noexcept
    {
        for (auto& track : tracks)
            track.clear();
    }
};
