// Parameter records of the delays and the modulation effects (chorus to tremolo/pan).
#pragma once

#include "model/FxRecordHeader.h"
#include "model/LatestValueExchange.h"

#include <array>
#include <atomic>

// See FxRecordHeader.h for how the records are filled; each record's rows are
// in FxDelayModRecords.cpp.

// The part every delay shares; each delay record starts with it, so the
// delay engine base reads any of them through this type.
struct DelayParamsBase : FxRecordHeader
{
    RelaxedAtomic<bool> pingPong;
    RelaxedAtomic<bool> swap;
    RelaxedAtomic<bool> crossFeedback;
    RelaxedAtomic<bool> invertFeedback;
    RelaxedAtomic<bool> reverse;
    RelaxedAtomic<bool> tempoSync; // time from the synced time and the note kind instead of the free time
    RelaxedAtomic<int> noteKind;
    FxModSlot syncedTime; // division over 1/128 .. 1/1
    FxModSlot time;       // free time
    FxModSlot lrOffset;   // 0.5 gives both channels the same time
    FxModSlot feedback;
    FxModSlot highPass;
    FxModSlot lowPass;
    FxModSlot mix;
    FxModSlot input;
    RelaxedAtomic<float> duckAmount; // ducking is active above 0
    RelaxedAtomic<float> duckRelease;
};

struct SmpDlParams : DelayParamsBase
{
    SmpDlParams() noexcept { fields().initialise (*this); }
    static FieldTable<SmpDlParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct GrnDlParams : DelayParamsBase
{
    RelaxedAtomic<bool> shifterOn;
    RelaxedAtomic<int> shifterPosition; // 0 on the output, 1 inside the feedback
    FxModSlot pitch;                    // semitones, +-12
    FxModSlot fine;                     // cents, +-100
    FxModSlot grainLength;
    FxModSlot pitchRandom;

    GrnDlParams() noexcept { fields().initialise (*this); }
    static FieldTable<GrnDlParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct ResoDlParams : DelayParamsBase
{
    RelaxedAtomic<bool> resonatorOn;
    FxModSlot note; // semitone number 0..72
    FxModSlot fine;
    FxModSlot decay;
    FxModSlot colour;

    ResoDlParams() noexcept { fields().initialise (*this); }
    static FieldTable<ResoDlParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct ModDlParams : DelayParamsBase
{
    FxModSlot rate;
    FxModSlot depth;
    FxModSlot stereo;

    ModDlParams() noexcept { fields().initialise (*this); }
    static FieldTable<ModDlParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct MTapDlParams : DelayParamsBase
{
    FxModSlot timeSpread;

    MTapDlParams() noexcept { fields().initialise (*this); }
    static FieldTable<MTapDlParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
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
    FxModSlot frequency;
    FxModSlot width;
    FxModSlot outGain;

    // The positions the band-pass curve of the panel depends on: written by
    // the engine (audio thread), read by the panel's display (message
    // thread). Kept in the record so it outlives every engine of the unit.
    LatestValueExchange<FilterDlDisplayValues> display;

    FilterDlParams() noexcept { fields().initialise (*this); }
    static FieldTable<FilterDlParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

//==============================================================================
struct ChorusParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    RelaxedAtomic<bool> invert;
    FxModSlot rate;
    FxModSlot delay;
    FxModSlot depth;
    FxModSlot feedback;
    FxModSlot stereo;
    FxModSlot mix;

    // The chorus unit's sweep waveform. No property sets it: the record does
    // not take the panel's waveform choice.
    RelaxedAtomic<int> waveform{ 0 };

    ChorusParams() noexcept { fields().initialise (*this); }
    static FieldTable<ChorusParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct TriChorusParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot leftDepth;
    FxModSlot centreDepth;
    FxModSlot rightDepth;
    FxModSlot rate;
    FxModSlot stereo;
    FxModSlot mix;

    TriChorusParams() noexcept { fields().initialise (*this); }
    static FieldTable<TriChorusParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct VibratoParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot rate;
    FxModSlot depth;
    FxModSlot stereo;
    FxModSlot gain;

    VibratoParams() noexcept { fields().initialise (*this); }
    static FieldTable<VibratoParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

// The part that the flanger, the band-pass flanger and the phaser share: the
// same LFO with the same tempo-sync rule, so their engines can read it
// through this type.
struct SweepFxParams : FxRecordHeader
{
    RelaxedAtomic<int> mode;       // the flanger's and phaser's waveform, the band-pass flanger's direction
    RelaxedAtomic<bool> invert;    // feedback polarity
    RelaxedAtomic<bool> tempoSync; // rate from the synced rate and the note kind instead of the free rate
    RelaxedAtomic<int> noteKind;
    FxModSlot syncedRate; // division over 128/1 .. 1/64, the engine clamps it to 0..13
    FxModSlot rate;
    FxModSlot mix;
};

struct FlangerParams : SweepFxParams
{
    static constexpr int numWaveforms = 2; // sine, triangle

    RelaxedAtomic<float> highPass;
    FxModSlot delay;
    FxModSlot depth;
    FxModSlot feedback;
    FxModSlot stereo;

    FlangerParams() noexcept { fields().initialise (*this); }
    static FieldTable<FlangerParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct BbpFlangerParams : SweepFxParams
{
    RelaxedAtomic<float> highPass;
    FxModSlot depth;
    FxModSlot feedback;
    FxModSlot stereo;
    FxModSlot gain;

    BbpFlangerParams() noexcept { fields().initialise (*this); }
    static FieldTable<BbpFlangerParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct PhaserParams : SweepFxParams
{
    static constexpr int numWaveforms = 2;    // sine, rounded peak
    static constexpr int numStageChoices = 5; // 4, 6, 8, 10 or 12 all-pass stages

    RelaxedAtomic<int> stageChoice; // stages = 2 x choice + 4
    FxModSlot centre;
    FxModSlot depth;
    FxModSlot feedback;
    FxModSlot stereo;

    PhaserParams() noexcept { fields().initialise (*this); }
    static FieldTable<PhaserParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct DualCombParams : FxRecordHeader
{
    RelaxedAtomic<bool> longA; // long range for the first comb
    RelaxedAtomic<bool> longB; // long range for the second comb
    RelaxedAtomic<bool> crossFeedback;
    FxModSlot delayA;
    FxModSlot delayB;
    FxModSlot feedback;
    FxModSlot tone;
    FxModSlot gain;
    FxModSlot mix;

    DualCombParams() noexcept { fields().initialise (*this); }
    static FieldTable<DualCombParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct TrePanParams : FxRecordHeader
{
    static constexpr int numWaveforms = 4; // Sin, Tri, ExpLog, Down

    RelaxedAtomic<bool> tempoSync; // rate from the synced rate and the note kind instead of the free rate
    RelaxedAtomic<int> noteKind;
    RelaxedAtomic<int> waveform;
    FxModSlot rate;
    FxModSlot syncedRate; // division over 4/1 .. 1/64
    FxModSlot depth;
    FxModSlot startPhase;
    FxModSlot shape;
    FxModSlot lrOffset;
    FxModSlot gain;

    // Set by the engine after each block it processed (audio thread), taken
    // by the panel's wave display (message thread) before it reads the
    // settings above.
    std::atomic<bool> blockProcessed{ false };

    TrePanParams() noexcept { fields().initialise (*this); }
    static FieldTable<TrePanParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};
