// Parameter records of the filter effects: biquad, ladder, three-band EQ, formant and tilt EQ.
#pragma once

#include "model/FxRecordHeader.h"
#include "model/LatestValueExchange.h"

#include <array>

// Each record is the engine-side copy of one rack unit's settings: the rack's
// data handler passes every unit property to applyProperty, which reads the
// suffix letter (character 5 of the name) and, for a knob, the last digit.
// Letters a record does not list are the panel's own state and are ignored.

// What the biquad engine last published for its panel's response display.
struct BiquadDisplayValues
{
    int type = -1;
    float gain = 1.0f;          // as a factor
    float q = 0.5f;             // position 0..1
    float cutoff = 0.5f;        // position 0..1
    float gainPosition = 0.5f;  // position 0..1, where the display's handle goes for the gain types

    bool operator== (const BiquadDisplayValues& o) const noexcept
    {
        return type == o.type && gain == o.gain && q == o.q && cutoff == o.cutoff && gainPosition == o.gainPosition;
    }
    bool operator!= (const BiquadDisplayValues& o) const noexcept { return ! operator== (o); }
};

// What the ladder engine last published for its panel's response display.
struct LadderDisplayValues
{
    int response = -1;
    float spare = 0.0f;
    float resonance = 0.0f; // position 0..1
    float cutoff = 1.0f;    // position 0..1

    bool operator== (const LadderDisplayValues& o) const noexcept
    {
        return response == o.response && spare == o.spare && resonance == o.resonance && cutoff == o.cutoff;
    }
    bool operator!= (const LadderDisplayValues& o) const noexcept { return ! operator== (o); }
};

// The stage coefficients (b0, b1, b2, a0, a1, a2) an EQ engine last designed,
// for its panel's response display, which evaluates them. Fixed size, so
// publishing never allocates; valid stays false until the first publish.
struct EqDisplayStages
{
    static constexpr int maxStages = 5;

    std::array<std::array<float, 6>, maxStages> stages{};
    int numStages = 0;
    double sampleRate = 44100.0;
    bool valid = false;
};

// The display hand-overs live in the records, not in the engines: the rack
// deletes and rebuilds engines at any block, while a record lives as long as
// the data handler, so a panel's display never reads a deleted engine. The
// unit's engine writes (audio thread), the unit's display reads (message
// thread).

struct BiquadParams : FxRecordHeader
{
    RelaxedAtomic<int> filterShape { 0 }; // f: response choice, read when the coefficients are computed
    FxModSlot cutoff { 1.0f };            // c
    FxModSlot q { 0.0f };                 // d
    FxModSlot gain { 0.5f };              // e

    LatestValueExchange<BiquadDisplayValues> display;

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct LadderParams : FxRecordHeader
{
    RelaxedAtomic<int> mode { 0 };          // f: 0, 1 or 2
    RelaxedAtomic<int> secondMode { 0 };    // g: handed on to the engine unchanged
    RelaxedAtomic<float> smooth { 0.3f };   // h: smoothing of cutoff changes
    FxModSlot cutoff { 1.0f };              // c
    FxModSlot resonance { 0.0f };           // d
    FxModSlot drive { 0.0f };               // e

    LatestValueExchange<LadderDisplayValues> display;

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct ThreeBandEqParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass { 0.0f }; // i
    RelaxedAtomic<float> lowPass { 1.0f };  // j
    FxModSlot highFreq { 0.5f };            // e
    FxModSlot highGain { 0.5f };            // h
    FxModSlot midFreq { 0.5f };             // d
    FxModSlot midGain { 0.5f };             // g
    FxModSlot lowFreq { 0.5f };             // c
    FxModSlot lowGain { 0.5f };             // f

    // Written after a block in which a stage moved; never locks or allocates.
    LatestValueExchange<EqDisplayStages> display;

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct VowelParams : FxRecordHeader
{
    static constexpr int numVoiceSizes = 3;  // men, women, children: columns of the formant table

    RelaxedAtomic<bool> morphOn { false };   // g
    RelaxedAtomic<int> voiceSize { 0 };      // h: kept inside 0..numVoiceSizes - 1
    FxModSlot vowel { 0.0f };                // c: 0..4 (A, E, I, O, U) stored as a number
    FxModSlot smooth { 0.5f };               // d
    FxModSlot gain { 0.5f };                 // e
    FxModSlot mix { 1.0f };                  // f
    FxModSlot morph { 0.0f };                // l: position between the three morph vowels
    RelaxedAtomic<int> morphVowelA { 0 };    // i
    RelaxedAtomic<int> morphVowelB { 1 };    // j
    RelaxedAtomic<int> morphVowelC { 3 };    // k

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct TiltEqParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass { 0.0f }; // f
    RelaxedAtomic<float> lowPass { 1.0f };  // g
    FxModSlot centre { 0.5f };              // c
    FxModSlot tilt { 0.5f };                // d
    FxModSlot q { 0.5f };                   // e

    LatestValueExchange<EqDisplayStages> display;

    void applyProperty (const juce::String& name, float value) noexcept;
};
