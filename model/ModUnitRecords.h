// Per-unit parameter records of the modulators, read by their engines at the start of each block.
#pragma once

#include "model/FxModSlot.h"
#include "model/RelaxedAtomic.h"
#include "model/ShaperUnitRecord.h"

#include <array>

// Fields are written on the message thread (the tree listener) and read by
// the engines on the audio thread; the display fields go the other way. Each
// field is a RelaxedAtomic so no single value tears. Every record starts with
// the control-sequencer track that drives the unit (0 none, 1 to 16).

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
    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<bool> bipolar{ false };
    RelaxedAtomic<bool> invert{ false };
    RelaxedAtomic<bool> square{ false };
    RelaxedAtomic<bool> saturate{ false };
    RelaxedAtomic<int> waveform{ 0 }; // 0 to 7
    RelaxedAtomic<bool> tempoSync{ false };
    RelaxedAtomic<int> syncKind{ 0 }; // 0 straight, 1 triplet, 2 dotted
    FxModSlot syncDivision{ 8.0f };   // the knob value is the division index
    FxModSlot freeRate{ 0.3f };
    FxModSlot phase{ 0.0f };
    FxModSlot offset{ 0.5f };
    FxModSlot smooth{ 0.0f };
    FxModSlot level{ 1.0f };
    RelaxedAtomic<float> displayPhase{ 0.0f };
    RelaxedAtomic<float> displayValue{ 0.0f };
};

struct TwodLfoUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<int> figure{ 0 }; // 0 to 5
    RelaxedAtomic<bool> tempoSync{ false };
    RelaxedAtomic<int> syncKind{ 0 };
    FxModSlot syncDivision{ 7.0f };
    FxModSlot freeRate{ 0.3f };
    FxModSlot shape{ 0.0f };
    FxModSlot size{ 1.0f };
    RelaxedAtomic<float> displayX{ 0.0f };
    RelaxedAtomic<float> displayY{ 0.0f };
};

struct RndUnitRecord : PolledUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<bool> bipolar{ false };
    RelaxedAtomic<bool> glide{ false }; // linear interpolation between the random points
    RelaxedAtomic<bool> tempoSync{ false };
    RelaxedAtomic<int> syncKind{ 0 };
    FxModSlot syncDivision{ 8.0f };
    FxModSlot freeRate{ 0.3f };
    FxModSlot smooth{ 0.0f };
    FxModSlot level{ 1.0f };
    RelaxedAtomic<float> displayPhase{ 0.0f };
    RelaxedAtomic<float> displayValue{ 0.0f };
};

struct EnvfUnitRecord : PolledUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<bool> followSidechain{ false };
    FxModSlot inputGain{ 0.5f };
    FxModSlot rise{ 0.0f };
    FxModSlot fall{ 0.3f };
    FxModSlot delay{ 0.0f };
    RelaxedAtomic<float> displayValue{ 0.0f };
};

struct XyUnitRecord : PolledUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    FxModSlot x{ 0.5f };
    FxModSlot y{ 0.5f };
    RelaxedAtomic<float> displayX{ 0.5f };
    RelaxedAtomic<float> displayY{ 0.5f };
};

struct StepSeqUnitRecord
{
    static constexpr int numSteps = 16;
    static constexpr int numConnections = numSteps - 1; // connection k joins step k to step k + 1
    static constexpr int maxStepShape = 6;

    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<bool> bipolar{ false };
    RelaxedAtomic<bool> tempoSync{ true };
    RelaxedAtomic<int> syncKind{ 0 };
    FxModSlot syncDivision{ 11.0f };
    FxModSlot freeRate{ 0.5f };
    FxModSlot shuffle{ 0.0f };
    FxModSlot gate{ 1.0f };
    FxModSlot jitter{ 0.0f };
    FxModSlot smooth{ 0.0f };
    FxModSlot output{ 1.0f };
    RelaxedAtomic<int> startStep{ 0 }; // 0 to 15
    RelaxedAtomic<int> endStep{ 15 };
    std::array<RelaxedAtomic<float>, numSteps> stepLevels{};
    std::array<RelaxedAtomic<bool>, numConnections> connections{};
    std::array<RelaxedAtomic<int>, numSteps> stepShapes{}; // 0 to maxStepShape
    RelaxedAtomic<int> displayStep{ 0 };                   // the step the engine plays
};

struct MacroRecord
{
    RelaxedAtomic<int> ctrlSeqTrack{ 0 }; // the engine uses its first macro's track
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<bool> bipolar{ false };
    RelaxedAtomic<int> mode{ 0 }; // 0 knob, 1 button
    FxModSlot knob{ 0.0f };
    FxModSlot button{ 0.0f };
    RelaxedAtomic<int> count{ 0 }; // macros the unit shows, minus 1; kept on the unit's first macro
};

struct GateSeqUnitRecord
{
    static constexpr int numSteps = 16;

    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<bool> tempoSync{ true };
    RelaxedAtomic<int> syncKind{ 0 };
    FxModSlot syncDivision{ 11.0f };
    FxModSlot freeRate{ 0.5f };
    RelaxedAtomic<int> direction{ 0 }; // running direction 0 to 9
    RelaxedAtomic<bool> reverse{ false };
    RelaxedAtomic<int> length{ 16 }; // pattern length in steps
    FxModSlot shuffle{ 0.0f };
    FxModSlot probability{ 1.0f };
    std::array<RelaxedAtomic<float>, numSteps> gates{}; // a gate is on above 0.5
    RelaxedAtomic<int> displayStep{ -1 };               // -1 while the unit is off
};

struct MathUnitRecord
{
    RelaxedAtomic<int> ctrlSeqTrack{ 0 };
    RelaxedAtomic<bool> power{ true };
    RelaxedAtomic<int> sourceA{ 0 }; // ModSourceRow
    RelaxedAtomic<int> sourceB{ 0 };
    RelaxedAtomic<int> sourceC{ 0 };
    RelaxedAtomic<int> operationB{ 0 }; // 0 add, 1 subtract, 2 multiply
    RelaxedAtomic<int> operationC{ 0 };
    RelaxedAtomic<float> amountA{ 1.0f };
    RelaxedAtomic<float> amountB{ 1.0f };
    RelaxedAtomic<float> amountC{ 1.0f };
    FxModSlot level{ 1.0f };
    FxModSlot smooth{ 0.0f };
};
