// The two process-wide sets of 128-point curve tables that map knob values to curves.
#pragma once

#include <juce_dsp/juce_dsp.h>

#include <array>

// Both sets are held through juce::SharedResourcePointer: the first holder
// builds the set, the last one deletes it, and the tables never change in
// between, so any thread may read them without a lock.

// 19 general value-to-curve mappings (rates, times, fades, shapes) over 0..1;
// table 11 covers -1..1.
class CurveTableSet
{
public:
    static constexpr int numTables = 19;
    static constexpr int numPoints = 128;

    using Table = juce::dsp::LookupTableTransform<float>;

    CurveTableSet();

    // Table k; an index outside the set reads table 0 rather than memory
    // outside it.
    const Table& get (int index) const noexcept;
    const Table& operator[] (int index) const noexcept { return get (index); }

    // The generator of table k evaluated exactly, without the lookup.
    static float generator (int index, float x) noexcept;

    std::array<Table, numTables> tables;

private:
    JUCE_DECLARE_NON_COPYABLE (CurveTableSet)
};

// The S-curves and power curves that shape modulation amounts and envelopes:
// six float tables and one double table, all over 0..1.
class SharedFxCurveTables
{
public:
    static constexpr int numFloatTables = 6;
    static constexpr int numPoints = 128;

    using Table = juce::dsp::LookupTableTransform<float>;
    using DoubleTable = juce::dsp::LookupTableTransform<double>;

    SharedFxCurveTables();

    // Float table k (0..5); an index outside them reads table 0.
    const Table& get (int index) const noexcept;
    const Table& operator[] (int index) const noexcept { return get (index); }

    static float generator (int index, float x) noexcept;

    std::array<Table, numFloatTables> tables;

    // Table 6: the stretched smoothstep of table 0 in double precision.
    DoubleTable doubleTable;

private:
    JUCE_DECLARE_NON_COPYABLE (SharedFxCurveTables)
};
