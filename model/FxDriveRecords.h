// Parameter records of the drive effects: lo-fi, clipper, overdrive/distortion, wavefolder, pulse modulation and ring
// modulator.
#pragma once

#include "model/FxRecordHeader.h"

#include <atomic>

// See FxRecordHeader.h for how the records are filled; the rows are in
// FxDriveRecords.cpp.

struct LofiParams : FxRecordHeader
{
    RelaxedAtomic<int> mode; // reduction mode, handed on to the engine
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot sampleRate;
    FxModSlot bitDepth;
    FxModSlot quality;
    FxModSlot mix;

    // The readout of the unit's panel: the engine writes the reduced rate and
    // the bit-depth value when they change and raises the flag; the panel takes it.
    std::atomic<bool> readoutChanged{ true };
    RelaxedAtomic<int> readoutSampleRate{ 44100 };
    RelaxedAtomic<int> readoutBitValue{ 65535 };

    LofiParams() noexcept { fields().initialise (*this); }
    static FieldTable<LofiParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct ClipperParams : FxRecordHeader
{
    RelaxedAtomic<int> mode; // clipping curve, handed on to the engine
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot drive;
    FxModSlot gain;
    FxModSlot mix;

    ClipperParams() noexcept { fields().initialise (*this); }
    static FieldTable<ClipperParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct OdDistParams : FxRecordHeader
{
    RelaxedAtomic<int> mode; // distortion mode, handed on to the engine
    RelaxedAtomic<float> lowGain;
    RelaxedAtomic<float> midGain;
    RelaxedAtomic<float> highGain;
    FxModSlot drive;
    FxModSlot gain;
    FxModSlot mix;

    OdDistParams() noexcept { fields().initialise (*this); }
    static FieldTable<OdDistParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

// The clipper's layout, except that the place of the mode holds the fold
// amount the engine publishes for the display; no property writes it.
struct WavefolderParams : FxRecordHeader
{
    RelaxedAtomic<float> foldDisplay{ 0.0f };
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot drive;
    FxModSlot gain;
    FxModSlot mix;

    WavefolderParams() noexcept { fields().initialise (*this); }
    static FieldTable<WavefolderParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct PulseModParams : FxRecordHeader
{
    RelaxedAtomic<int> mode; // rectifier mode, handed on to the engine
    RelaxedAtomic<float> highPass;
    RelaxedAtomic<float> lowPass;
    FxModSlot pulseWidth;
    FxModSlot train;
    FxModSlot amp;
    FxModSlot gain;
    FxModSlot mix;

    PulseModParams() noexcept { fields().initialise (*this); }
    static FieldTable<PulseModParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};

struct RingModParams : FxRecordHeader
{
    FxModSlot freq;
    FxModSlot lrOffset;
    FxModSlot mix;

    RingModParams() noexcept { fields().initialise (*this); }
    static FieldTable<RingModParams> fields() noexcept;
    void applyProperty (const juce::String& name, float value) noexcept { storeField (*this, name, value); }
};
