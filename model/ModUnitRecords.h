// Per-unit parameter records of the modulators, read by their engines at the start of each block.
#pragma once

#include "model/FxModSlot.h"
#include "model/RecordFields.h"
#include "model/RelaxedAtomic.h"
#include "model/ShaperUnitRecord.h"

#include <array>

// Fields are written on the message thread (the tree listener) and read by
// the engines on the audio thread; the display fields go the other way. Each
// field is a RelaxedAtomic so no single value tears. Every record starts with
// the control-sequencer track that drives the unit (0 none, 1 to 16).
//
// Each record lists its fields once, in the table its static fields()
// returns (ModUnitRecords.cpp): the handler limits a property by the row of
// its suffix letter and stores it there, the constructor takes the rows'
// initial values. What a row cannot say (a table of steps addressed by the
// digit, a field that moves another) is code in the handler next to its
// rows' use.

// The records whose display fields the editor polls while an engine writes
// them. A display reads the fields it needs one by one; a copy of the whole
// record would only look like one consistent moment, so these cannot be
// copied.
struct PolledUnitRecord
{
    PolledUnitRecord() = default;
    PolledUnitRecord (const PolledUnitRecord&) = delete;
    PolledUnitRecord& operator= (const PolledUnitRecord&) = delete;
};

struct LfoUnitRecord : PolledUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<bool> bipolar;
    RelaxedAtomic<bool> invert;
    RelaxedAtomic<bool> square;
    RelaxedAtomic<bool> saturate;
    RelaxedAtomic<int> waveform; // 0 to 7
    RelaxedAtomic<bool> tempoSync;
    RelaxedAtomic<int> syncKind; // 0 straight, 1 triplet, 2 dotted
    FxModSlot syncDivision;      // the knob value is the division index
    FxModSlot freeRate;
    FxModSlot phase;
    FxModSlot offset;
    FxModSlot smooth;
    FxModSlot level;
    RelaxedAtomic<float> displayPhase{ 0.0f };
    RelaxedAtomic<float> displayValue{ 0.0f };

    LfoUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<LfoUnitRecord> fields() noexcept;
};

struct TwodLfoUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<int> figure; // 0 to 5
    RelaxedAtomic<bool> tempoSync;
    RelaxedAtomic<int> syncKind;
    FxModSlot syncDivision;
    FxModSlot freeRate;
    FxModSlot shape;
    FxModSlot size;
    RelaxedAtomic<float> displayX{ 0.0f };
    RelaxedAtomic<float> displayY{ 0.0f };

    TwodLfoUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<TwodLfoUnitRecord> fields() noexcept;
};

struct RndUnitRecord : PolledUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<bool> bipolar;
    RelaxedAtomic<bool> glide; // linear interpolation between the random points
    RelaxedAtomic<bool> tempoSync;
    RelaxedAtomic<int> syncKind;
    FxModSlot syncDivision;
    FxModSlot freeRate;
    FxModSlot smooth;
    FxModSlot level;
    RelaxedAtomic<float> displayPhase{ 0.0f };
    RelaxedAtomic<float> displayValue{ 0.0f };

    RndUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<RndUnitRecord> fields() noexcept;
};

struct EnvfUnitRecord : PolledUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<bool> followSidechain;
    FxModSlot inputGain;
    FxModSlot rise;
    FxModSlot fall;
    FxModSlot delay;
    RelaxedAtomic<float> displayValue{ 0.0f };

    EnvfUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<EnvfUnitRecord> fields() noexcept;
};

struct XyUnitRecord : PolledUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    FxModSlot x;
    FxModSlot y;
    RelaxedAtomic<float> displayX{ 0.5f };
    RelaxedAtomic<float> displayY{ 0.5f };

    XyUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<XyUnitRecord> fields() noexcept;
};

struct StepSeqUnitRecord
{
    static constexpr int numSteps = 16;
    static constexpr int numConnections = numSteps - 1; // connection k joins step k to step k + 1
    static constexpr int maxStepShape = 6;

    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<bool> bipolar;
    RelaxedAtomic<bool> tempoSync;
    RelaxedAtomic<int> syncKind;
    FxModSlot syncDivision;
    FxModSlot freeRate;
    FxModSlot shuffle;
    FxModSlot gate;
    FxModSlot jitter;
    FxModSlot smooth;
    FxModSlot output;
    RelaxedAtomic<int> startStep; // 0 to 15
    RelaxedAtomic<int> endStep;
    std::array<RelaxedAtomic<float>, numSteps> stepLevels{};
    std::array<RelaxedAtomic<bool>, numConnections> connections{};
    std::array<RelaxedAtomic<int>, numSteps> stepShapes{}; // 0 to maxStepShape
    RelaxedAtomic<int> displayStep{ 0 };                   // the step the engine plays

    StepSeqUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<StepSeqUnitRecord> fields() noexcept;
};

struct MacroRecord
{
    RelaxedAtomic<int> ctrlSeqTrack; // the engine uses its first macro's track
    RelaxedAtomic<bool> power;
    RelaxedAtomic<bool> bipolar;
    RelaxedAtomic<int> mode; // 0 knob, 1 button
    FxModSlot knob;
    FxModSlot button;
    RelaxedAtomic<int> count; // macros the unit shows, minus 1; kept on the unit's first macro

    MacroRecord() noexcept { fields().initialise (*this); }
    static FieldTable<MacroRecord> fields() noexcept;
};

struct GateSeqUnitRecord
{
    static constexpr int numSteps = 16;

    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<bool> tempoSync;
    RelaxedAtomic<int> syncKind;
    FxModSlot syncDivision;
    FxModSlot freeRate;
    RelaxedAtomic<int> direction; // running direction 0 to 9
    RelaxedAtomic<bool> reverse;
    RelaxedAtomic<int> length; // pattern length in steps
    FxModSlot shuffle;
    FxModSlot probability;
    std::array<RelaxedAtomic<float>, numSteps> gates{}; // a gate is on above 0.5
    RelaxedAtomic<int> displayStep{ -1 };               // -1 while the unit is off

    GateSeqUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<GateSeqUnitRecord> fields() noexcept;
};

struct MathUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack;
    RelaxedAtomic<bool> power;
    RelaxedAtomic<int> sourceA; // ModSourceRow
    RelaxedAtomic<int> sourceB;
    RelaxedAtomic<int> sourceC;
    RelaxedAtomic<int> operationB; // 0 add, 1 subtract, 2 multiply
    RelaxedAtomic<int> operationC;
    RelaxedAtomic<float> amountA;
    RelaxedAtomic<float> amountB;
    RelaxedAtomic<float> amountC;
    FxModSlot level;
    FxModSlot smooth;

    MathUnitRecord() noexcept { fields().initialise (*this); }
    static FieldTable<MathUnitRecord> fields() noexcept;
};
