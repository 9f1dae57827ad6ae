// Parameter records of the delays and the modulation effects (chorus to tremolo/pan).
#pragma once

#include "model/FxRecordHeader.h"
#include "model/LatestValueExchange.h"

#include <array>
#include <atomic>

// Each record is the engine-side copy of one rack unit's settings: the rack's
// data handler passes every unit property to applyProperty, which reads the
// suffix letter (character 5 of the name) and, for a knob, the last digit.
// Letters a record does not list are the panel's own state and are ignored.
// Synced times and rates are a division index in a slot value plus a note
// kind (0 straight, 1 triplet, 2 dotted).

// The part every delay shares; each delay record starts with it, so the
// delay engine base reads any of them through this type.
struct DelayParamsBase : FxRecordHeader
{
    RelaxedAtomic<bool> pingPong { false };       // d
    RelaxedAtomic<bool> swap { false };           // e
    RelaxedAtomic<bool> crossFeedback { false };  // n
    RelaxedAtomic<bool> invertFeedback { false }; // o
    RelaxedAtomic<bool> reverse { false };        // A
    RelaxedAtomic<bool> tempoSync { true };       // h: time from j and i instead of k
    RelaxedAtomic<int> noteKind { 2 };            // i
    FxModSlot syncedTime { 4.0f };                // j: division over 1/128 .. 1/1, the engine clamps it to 0..7
    FxModSlot time { 0.5f };                      // k: free time
    FxModSlot lrOffset { 0.5f };                  // c: 0.5 gives both channels the same time
    FxModSlot feedback { 0.5f };                  // l
    FxModSlot highPass { 0.0f };                  // f
    FxModSlot lowPass { 1.0f };                   // g
    FxModSlot mix { 0.3f };                       // m
    FxModSlot input { 0.9f };                     // u
    RelaxedAtomic<float> duckAmount { 0.0f };     // w: ducking is active above 0
    RelaxedAtomic<float> duckRelease { 0.5f };    // x

protected:
    // Stores a letter of the shared part and returns true; other letters are
    // left to the delay's own record.
    bool applyDelayBaseProperty (const juce::String& name, float value) noexcept;
};

struct SmpDlParams : DelayParamsBase
{
    void applyProperty (const juce::String& name, float value) noexcept;
};

struct GrnDlParams : DelayParamsBase
{
    RelaxedAtomic<bool> shifterOn { true };      // t
    RelaxedAtomic<int> shifterPosition { 0 };    // y: 0 on the output, 1 inside the feedback
    FxModSlot pitch { 0.0f };                    // p: semitones, +-12
    FxModSlot fine { 0.5f };                     // q: cents, +-100
    FxModSlot grainLength { 0.5f };              // r
    FxModSlot pitchRandom { 0.0f };              // s

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct ResoDlParams : DelayParamsBase
{
    RelaxedAtomic<bool> resonatorOn { true };    // t
    FxModSlot note { 36.0f };                    // p: semitone number 0..72
    FxModSlot fine { 0.5f };                     // q
    FxModSlot decay { 0.5f };                    // r
    FxModSlot colour { 0.8f };                   // s

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct ModDlParams : DelayParamsBase
{
    FxModSlot rate { 0.367313f };                // p
    FxModSlot depth { 0.5f };                    // q
    FxModSlot stereo { 0.5f };                   // r

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct MTapDlParams : DelayParamsBase
{
    MTapDlParams() noexcept { lrOffset.value = 0.59f; }

    FxModSlot timeSpread { 0.1f };               // p

    void applyProperty (const juce::String& name, float value) noexcept;
};

// What the filter delay last published for its panel's response display.
struct FilterDlDisplayValues
{
    float frequency = -1.0f; // position 0..1
    float width = -1.0f;     // position 0..1

    bool operator== (const FilterDlDisplayValues& o) const noexcept
    {
        return frequency == o.frequency && width == o.width;
    }
    bool operator!= (const FilterDlDisplayValues& o) const noexcept { return ! operator== (o); }
};

struct FilterDlParams : DelayParamsBase
{
    FxModSlot frequency { 0.5253f };             // p
    FxModSlot width { 0.5f };                    // q
    FxModSlot outGain { 0.0f };                  // r

    // The positions the band-pass curve of the panel depends on: written by
    // the engine (audio thread), read by the panel's display (message
    // thread). Kept in the record so it outlives every engine of the unit.
    LatestValueExchange<FilterDlDisplayValues> display;

    void applyProperty (const juce::String& name, float value) noexcept;
};

//==============================================================================
struct ChorusParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass { 0.1033f };   // j
    RelaxedAtomic<float> lowPass { 0.96731f };   // l
    RelaxedAtomic<bool> invert { false };        // k
    FxModSlot rate { 0.5f };                     // c
    FxModSlot delay { 0.5f };                    // d
    FxModSlot depth { 0.5f };                    // e
    FxModSlot feedback { 0.0f };                 // f
    FxModSlot stereo { 1.0f };                   // g
    FxModSlot mix { 0.5f };                      // h

    // The chorus unit's sweep waveform. No property sets it: the record does
    // not take the panel's waveform choice.
    RelaxedAtomic<int> waveform { 0 };

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct TriChorusParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass { 0.234f };    // j
    RelaxedAtomic<float> lowPass { 0.674f };     // l
    FxModSlot leftDepth { 0.5f };                // c
    FxModSlot centreDepth { 0.5f };              // d
    FxModSlot rightDepth { 0.5f };               // e
    FxModSlot rate { 0.5f };                     // f
    FxModSlot stereo { 1.0f };                   // g
    FxModSlot mix { 0.5f };                      // h

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct VibratoParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass { 0.1033f };   // j
    RelaxedAtomic<float> lowPass { 0.96731f };   // k
    FxModSlot rate { 0.5f };                     // c
    FxModSlot depth { 0.35f };                   // d
    FxModSlot stereo { 0.0f };                   // e
    FxModSlot gain { 0.5f };                     // f

    void applyProperty (const juce::String& name, float value) noexcept;
};

// The part that the flanger, the band-pass flanger and the phaser share: the
// same LFO with the same tempo-sync rule, so their engines can read it
// through this type.
struct SweepFxParams : FxRecordHeader
{
    RelaxedAtomic<int> mode { 0 };               // i: the flanger's and phaser's waveform, the band-pass flanger's direction
    RelaxedAtomic<bool> invert { false };        // k: feedback polarity
    RelaxedAtomic<bool> tempoSync { false };     // l: rate from n and m instead of c
    RelaxedAtomic<int> noteKind { 0 };           // m
    FxModSlot syncedRate { 0.0f };               // n: division over 128/1 .. 1/64, the engine clamps it to 0..13
    FxModSlot rate;                              // c
    FxModSlot mix;                               // h

protected:
    SweepFxParams (float initialRate, float initialMix) noexcept;

    // Stores a letter of the shared part (not i, whose range differs) and
    // returns true; other letters are left to the effect's own record.
    bool applySweepProperty (const juce::String& name, float value) noexcept;
};

struct FlangerParams : SweepFxParams
{
    static constexpr int numWaveforms = 2;       // sine, triangle

    FlangerParams() noexcept : SweepFxParams (0.2f, 0.5f) {}

    RelaxedAtomic<float> highPass { 0.0f };      // j
    FxModSlot delay { 0.25f };                   // d
    FxModSlot depth { 0.5f };                    // e
    FxModSlot feedback { 0.6f };                 // f
    FxModSlot stereo { 0.3f };                   // g

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct BbpFlangerParams : SweepFxParams
{
    BbpFlangerParams() noexcept : SweepFxParams (0.2f, 0.5f) {}

    RelaxedAtomic<float> highPass { 0.0f };      // j
    FxModSlot depth { 0.5f };                    // d
    FxModSlot feedback { 0.7f };                 // e
    FxModSlot stereo { 0.0f };                   // f
    FxModSlot gain { 0.5f };                     // g

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct PhaserParams : SweepFxParams
{
    static constexpr int numWaveforms = 2;       // sine, rounded peak
    static constexpr int numStageChoices = 5;    // 4, 6, 8, 10 or 12 all-pass stages

    PhaserParams() noexcept : SweepFxParams (0.4f, 1.0f) {}

    RelaxedAtomic<int> stageChoice { 0 };        // j: stages = 2 x choice + 4
    FxModSlot centre { 0.481f };                 // d
    FxModSlot depth { 0.5f };                    // e
    FxModSlot feedback { 0.4f };                 // f
    FxModSlot stereo { 0.1f };                   // g

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct DualCombParams : FxRecordHeader
{
    RelaxedAtomic<bool> longA { false };         // i: long range for the first comb
    RelaxedAtomic<bool> longB { false };         // j: long range for the second comb
    RelaxedAtomic<bool> crossFeedback { false }; // k
    FxModSlot delayA { 0.3f };                   // c
    FxModSlot delayB { 0.0f };                   // d
    FxModSlot feedback { 0.5f };                 // e
    FxModSlot tone { 0.5f };                     // f
    FxModSlot gain { 0.5f };                     // g
    FxModSlot mix { 0.5f };                      // h

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct TrePanParams : FxRecordHeader
{
    static constexpr int numWaveforms = 4;       // Sin, Tri, ExpLog, Down

    RelaxedAtomic<bool> tempoSync { true };      // i: rate from k and j instead of c
    RelaxedAtomic<int> noteKind { 0 };           // j
    RelaxedAtomic<int> waveform { 0 };           // h
    FxModSlot rate { 0.5f };                     // c
    FxModSlot syncedRate { 4.0f };               // k: division over 4/1 .. 1/64
    FxModSlot depth { 1.0f };                    // d
    FxModSlot startPhase { 0.0f };               // e
    FxModSlot shape { 0.0f };                    // g
    FxModSlot lrOffset { 0.0f };                 // f
    FxModSlot gain { 0.5f };                     // l

    // Set by the engine after each block it processed (audio thread), taken
    // by the panel's wave display (message thread) before it reads the
    // settings above.
    std::atomic<bool> blockProcessed { false };

    void applyProperty (const juce::String& name, float value) noexcept;
};
