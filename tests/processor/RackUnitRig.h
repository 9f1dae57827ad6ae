// One rack unit alone in the real processor: the unit cases of the rack, the
// unit's knobs as the limit tables list them, and rendering with every
// processed block checked for allocations and locks.
#pragma once

#include "engine/FxEngineFactory.h"
#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/UnitPrefixTable.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/ProcessorTimerId.h"

#include "support/AllocationCounter.h"
#include "support/LockCounter.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace nqtest
{
    // A unit of the rack: an effect type, or the filter section (type 0) with
    // one of its six models.
    struct RackUnitCase
    {
        int type = 0;
        int filterModel = -1; // 0..5 for type 0, -1 otherwise

        bool isFilterSection() const noexcept { return type == FxDataHandler::filterSectionType; }

        // "FilterSvf", "Type07": used in test names.
        std::string name() const;

        // The rack order that holds this unit alone.
        juce::String rackOrder() const { return "FX:" + juce::String ((type + 1) * 10); }

        // The prefix of the unit's own properties ("F_C0_", "A1_").
        juce::String prefix() const;
    };

    // Every unit the rack can hold: the filter section with each model, then
    // effect types 1..42.
    std::vector<RackUnitCase> allRackUnitCases();

    // True when the factory builds an engine for the type; the suite skips
    // types that do not exist yet.
    bool factoryBuilds (int type);

    // A modulatable knob of the unit (an FxModSlot), with its value range.
    struct UnitKnob
    {
        juce::String name; // property name without the slot digit ("F_C0_c")
        float low = 0.0f, high = 1.0f, initial = 0.0f;
    };

    // The unit's knobs, read from the same field rows the data handlers
    // use, so new fields are swept without a list of their own. The filter
    // section also gets its output stage (pan, level, mix) with the first model.
    std::vector<UnitKnob> knobsOf (const RackUnitCase& unit);

    // Sets a unit property the way the unit's data handler receives it.
    void setUnitProperty (NQVantorAudioProcessor& p, const RackUnitCase& unit, const juce::String& name, float value);

    // Sets every knob of the unit to the same share of its range.
    std::function<void (NQVantorAudioProcessor&)> knobsAt (const RackUnitCase& unit, float share);

    // LFO 1 in the modulation rack: a bipolar sine at full level, a few Hz.
    void addFullDepthLfo (NQVantorAudioProcessor& p);

    // A processor with the unit alone in its rack, prepared and past its
    // start-up gate.
    class RackUnitRig
    {
    public:
        using Setup = std::function<void (NQVantorAudioProcessor&)>;

        RackUnitRig (const RackUnitCase& unit, double sampleRate, int blockSize, const Setup& setup = {});

        // Any rack order (a whole-rack state); setup runs after the order is set.
        RackUnitRig (const juce::String& rackOrder, double sampleRate, int blockSize, const Setup& setup = {});

        // Renders the stereo input in host blocks of the rig's size.
        // beforeBlock (startSample) runs before each block, outside the checks.
        juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input,
                                         const std::function<void (int)>& beforeBlock = {});

        // Prepares again at another rate and block size (the host changed them).
        void reprepare (double newRate, int newBlockSize);

        NQVantorAudioProcessor& processor() { return *owner; }

        double rate;
        int blockSize;

        // Allocations and locks in processBlock since construction.
        std::size_t allocations = 0;
        std::size_t locks = 0;

    private:
        std::unique_ptr<NQVantorAudioProcessor> owner;
    };

    //==========================================================================
    // Test signals, stereo, the two channels different.
    juce::AudioBuffer<float> noise (int numSamples, float amplitude, int seed);
    juce::AudioBuffer<float> sine (int numSamples, double sampleRate, double hz, float amplitude);
    juce::AudioBuffer<float> constant (int numSamples, float value);
    juce::AudioBuffer<float> nyquist (int numSamples, float amplitude);
    juce::AudioBuffer<float> concat (std::initializer_list<const juce::AudioBuffer<float>*> parts);

    // Index of the first sample after which every sample of both channels is
    // exactly 0, or the length when the last sample is not 0.
    int silentFrom (const juce::AudioBuffer<float>& buffer);

    bool allFinite (const juce::AudioBuffer<float>& buffer);
    float peak (const juce::AudioBuffer<float>& buffer, int start = 0);
    float largestStep (const juce::AudioBuffer<float>& buffer, int start = 0);
} // namespace nqtest
