// Parameter records of the drive effects: lo-fi, clipper, overdrive/distortion, wavefolder, pulse modulation and ring modulator.
#pragma once

#include "model/FxRecordHeader.h"

#include <atomic>

// See FxFilterRecords.h for how the records are filled.

struct LofiParams : FxRecordHeader
{
    RelaxedAtomic<int> mode { 0 };          // i: reduction mode, handed on to the engine
    RelaxedAtomic<float> highPass { 0.0f }; // g
    RelaxedAtomic<float> lowPass { 1.0f };  // h
    FxModSlot sampleRate { 1.0f };          // c
    FxModSlot bitDepth { 1.0f };            // d
    FxModSlot quality { 1.0f };             // e
    FxModSlot mix { 1.0f };                 // f

    // The readout of the unit's panel: the engine writes the reduced rate and
    // the bit-depth value when they change and raises the flag; the panel takes it.
    std::atomic<bool> readoutChanged { true };
    RelaxedAtomic<int> readoutSampleRate { 44100 };
    RelaxedAtomic<int> readoutBitValue { 65535 };

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct ClipperParams : FxRecordHeader
{
    RelaxedAtomic<int> mode { 0 };          // h: clipping curve, handed on to the engine
    RelaxedAtomic<float> highPass { 0.0f }; // f
    RelaxedAtomic<float> lowPass { 1.0f };  // g
    FxModSlot drive { 0.0f };               // c
    FxModSlot gain { 0.5f };                // d
    FxModSlot mix { 1.0f };                 // e

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct OdDistParams : FxRecordHeader
{
    RelaxedAtomic<int> mode { 0 };          // f: distortion mode, handed on to the engine
    RelaxedAtomic<float> lowGain { 0.5f };  // j
    RelaxedAtomic<float> midGain { 0.5f };  // k
    RelaxedAtomic<float> highGain { 0.5f }; // l
    FxModSlot drive { 0.0f };               // c
    FxModSlot gain { 0.5f };                // d
    FxModSlot mix { 1.0f };                 // e

    void applyProperty (const juce::String& name, float value) noexcept;
};

// The clipper's layout, except that the place of the mode holds the fold
// amount the engine publishes for the display; no property writes it.
struct WavefolderParams : FxRecordHeader
{
    RelaxedAtomic<float> foldDisplay { 0.0f };
    RelaxedAtomic<float> highPass { 0.0f }; // f
    RelaxedAtomic<float> lowPass { 1.0f };  // g
    FxModSlot drive { 0.0f };               // c
    FxModSlot gain { 0.5f };                // d
    FxModSlot mix { 1.0f };                 // e

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct PulseModParams : FxRecordHeader
{
    RelaxedAtomic<int> mode { 0 };          // i: rectifier mode, handed on to the engine
    RelaxedAtomic<float> highPass { 0.0f }; // j
    RelaxedAtomic<float> lowPass { 1.0f };  // k
    FxModSlot pulseWidth { 0.5f };          // c
    FxModSlot train { 0.5f };               // d
    FxModSlot amp { 0.8f };                 // e
    FxModSlot gain { 0.5f };                // f
    FxModSlot mix { 1.0f };                 // g

    void applyProperty (const juce::String& name, float value) noexcept;
};

struct RingModParams : FxRecordHeader
{
    FxModSlot freq { 0.3f };     // c
    FxModSlot lrOffset { 0.5f }; // d
    FxModSlot mix { 0.5f };      // e

    void applyProperty (const juce::String& name, float value) noexcept;
};
