// Parameter records of the filter effects: biquad, ladder, three-band EQ, formant and tilt EQ.
#pragma once

#include "model/FxRecordHeader.h"

#include <atomic>
#include <vector>

// Each record is the engine-side copy of one rack unit's settings: the rack's
// data handler passes every unit property to applyProperty, which reads the
// suffix letter (character 5 of the name) and, for a knob, the last digit.
// Letters a record does not list are the panel's own state and are ignored.

struct BiquadParams : FxRecordHeader
{
    RelaxedAtomic<int> filterShape { 0 }; // f: response choice, read when the coefficients are computed
    FxModSlot cutoff { 1.0f };            // c
    FxModSlot q { 0.0f };                 // d
    FxModSlot gain { 0.5f };              // e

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

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct ThreeBandEqParams : FxRecordHeader
{
    // The engine raises it after copying new curve points; the display takes it.
    std::atomic<bool> curveRefresh { false };

    RelaxedAtomic<float> highPass { 0.0f }; // i
    RelaxedAtomic<float> lowPass { 1.0f };  // j
    FxModSlot highFreq { 0.5f };            // e
    FxModSlot highGain { 0.5f };            // h
    FxModSlot midFreq { 0.5f };             // d
    FxModSlot midGain { 0.5f };             // g
    FxModSlot lowFreq { 0.5f };             // c
    FxModSlot lowGain { 0.5f };             // f

    // Response magnitudes for the display, written and read under curveLock.
    std::vector<double> curvePoints;
    juce::CriticalSection curveLock;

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
    std::atomic<bool> curveRefresh { false };

    RelaxedAtomic<float> highPass { 0.0f }; // f
    RelaxedAtomic<float> lowPass { 1.0f };  // g
    FxModSlot centre { 0.5f };              // c
    FxModSlot tilt { 0.5f };                // d
    FxModSlot q { 0.5f };                   // e

    std::vector<double> curvePoints;
    juce::CriticalSection curveLock;

    void applyProperty (const juce::String& name, float value) noexcept;
};
