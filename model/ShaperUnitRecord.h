// The shaper unit's settings and the hand-over of its drawn shape to the engine.
#pragma once

#include "model/FxModSlot.h"
#include "model/LatestValueExchange.h"
#include "model/RecordFields.h"
#include "model/RelaxedAtomic.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstddef>
#include <vector>

// One point of a shape; the field order is the one the shape editor and the
// engine exchange.
struct ShaperPoint
{
    float curvature = 0.0f; // -1 .. +1, bend of the segment that starts here
    float level = 0.0f;     // 0 .. 1, 1 is the top
    float position = 0.0f;  // 0 .. 1 within the period
};

// A shape of at most maxPoints points in ascending position. Its storage is
// fixed so that handing it to the audio thread never allocates.
struct ShaperPointList
{
    // Far beyond what the editor's random shapes (about 64 points) or hand
    // drawing produce; a damaged state with more is cut here.
    static constexpr int maxPoints = 256;

    std::array<ShaperPoint, maxPoints> points{};
    int size = 0;

    const ShaperPoint* begin() const noexcept { return points.data(); }
    const ShaperPoint* end() const noexcept { return points.data() + size; }
    const ShaperPoint& operator[] (int index) const noexcept { return points[static_cast<size_t> (index)]; }

    // The triangle a new shaper starts with: up from 0 to 1 over the first
    // half, down again over the second.
    static ShaperPointList defaultShape() noexcept;
};

struct ShaperUnitRecord
{
    // The rows are with the other modulators' (ModUnitRecords.cpp).
    ShaperUnitRecord() { fields().initialise (*this); }
    static FieldTable<ShaperUnitRecord> fields() noexcept;

    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<bool> bipolar;
    RelaxedAtomic<bool> tempoSync;
    RelaxedAtomic<int> syncKind;
    FxModSlot syncDivision;
    FxModSlot freeRate;
    FxModSlot smooth;
    FxModSlot level;

    // Unit prefix + "s_x" / "s_y" / "s_c": the stems of the point properties
    // in the unit's "editorvt" tree. Empty for the spare record.
    juce::String positionStem, levelStem, curvatureStem;

    RelaxedAtomic<float> displayPosition{ 0.0f }; // written by the engine after each block

    //==========================================================================
    // Writers (message thread: the state loader, the shaper panels). The
    // points are cleaned up before the engine sees them: points with a NaN
    // value are dropped, the rest are cut to maxPoints, clamped to their
    // ranges and put in ascending position (points that share a position keep
    // their order). Writers never touch the list the engine is reading.
    void setPoints (const ShaperPoint* newPoints, int count);
    void setPoints (const std::vector<ShaperPoint>& newPoints)
    {
        setPoints (newPoints.data(), static_cast<int> (newPoints.size()));
    }
    void resetPoints();

    // Whether a shape was handed over that the engine has not taken yet.
    bool hasNewPoints() const noexcept { return shape.hasNewValue(); }

    //==========================================================================
    // Engine (audio thread only): at the start of a block, takes the newest
    // shape when there is one (returns whether it did); activePoints() then
    // stays unchanged until the next call.
    bool takeNewPoints() noexcept { return shape.takeLatest(); }
    const ShaperPointList& activePoints() const noexcept { return shape.read(); }

private:
    LatestValueExchange<ShaperPointList> shape{ ShaperPointList::defaultShape() };

    // Serialises writers that might run on different threads (a host loading a
    // state off the message thread while the editor draws). The engine never
    // takes it.
    juce::CriticalSection writerLock;

    JUCE_DECLARE_NON_COPYABLE (ShaperUnitRecord)
};
