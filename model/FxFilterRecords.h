// Parameter records of the filter effects: biquad, ladder, three-band EQ, formant and tilt EQ.
#pragma once

#include "model/FxRecordHeader.h"
#include "model/LatestValueExchange.h"

#include <array>

// Each record is the engine-side copy of one rack unit's settings; see
// FxRecordHeader.h for how the records are filled.

// What the biquad engine last published for its panel's response display.
struct BiquadDisplayValues
{
    int type = -1;
    float gain = 1.0f;         // as a factor
    float q = 0.5f;            // position 0..1
    float cutoff = 0.5f;       // position 0..1
    float gainPosition = 0.5f; // position 0..1, where the display's handle goes for the gain types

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
    RelaxedAtomic<int> filterShape; // response choice, read when the coefficients are computed
    FxModSlot cutoff;
    FxModSlot q;
    FxModSlot gain;

    LatestValueExchange<BiquadDisplayValues> display;

    BiquadParams() noexcept { fields().initialise (*this); }
    static FieldTable<BiquadParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct LadderParams : FxRecordHeader
{
    RelaxedAtomic<int> mode;       // 0, 1 or 2
    RelaxedAtomic<int> secondMode; // handed on to the engine unchanged
    RelaxedAtomic<float> smooth;   // smoothing of cutoff changes
    FxModSlot cutoff;
    FxModSlot resonance;
    FxModSlot drive;

    LatestValueExchange<LadderDisplayValues> display;

    LadderParams() noexcept { fields().initialise (*this); }
    static FieldTable<LadderParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct ThreeBandEqParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot highFreq;
    FxModSlot highGain;
    FxModSlot midFreq;
    FxModSlot midGain;
    FxModSlot lowFreq;
    FxModSlot lowGain;

    // Written after a block in which a stage moved; never locks or allocates.
    LatestValueExchange<EqDisplayStages> display;

    ThreeBandEqParams() noexcept { fields().initialise (*this); }
    static FieldTable<ThreeBandEqParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct VowelParams : FxRecordHeader
{
    static constexpr int numVoiceSizes = 3; // men, women, children: columns of the formant table

    RelaxedAtomic<bool> morphOn;
    RelaxedAtomic<int> voiceSize; // kept inside 0..numVoiceSizes - 1
    FxModSlot vowel;              // 0..4 (A, E, I, O, U) stored as a number
    FxModSlot smooth;
    FxModSlot gain;
    FxModSlot mix;
    FxModSlot morph; // position between the three morph vowels
    RelaxedAtomic<int> morphVowelA;
    RelaxedAtomic<int> morphVowelB;
    RelaxedAtomic<int> morphVowelC;

    VowelParams() noexcept { fields().initialise (*this); }
    static FieldTable<VowelParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct TiltEqParams : FxRecordHeader
{
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot centre;
    FxModSlot tilt;
    FxModSlot q;

    LatestValueExchange<EqDisplayStages> display;

    TiltEqParams() noexcept { fields().initialise (*this); }
    static FieldTable<TiltEqParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};
