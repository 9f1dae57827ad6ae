// The frame that the modulation-effect engines share around their unit.
#pragma once

#include "engine/NqFxEngineBase.h"
#include "engine/effects/common/BypassCopy.h"

// Prepare, reset and process of an engine that owns one unit: the unit is
// prepared after the gate ramps' lengths, reset with the engine, and run in
// place between the two halves of the trigger gate, after the engine has
// read its record for the block. An engine gives its record's track and its
// parameter reading.
template <typename Unit> class ModFxEngine : public NqFxEngineBase
{
public:
    using NqFxEngineBase::NqFxEngineBase;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override
    {
        spec = newSpec;
        updateSmoothingLengths();
        unit.prepare (spec);
        reset();
        prepared = true;
    }

    void reset() noexcept override
    {
        NqFxEngineBase::reset();
        unit.reset();
        firstBlock = true;
    }

    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override
    {
        const auto& block = context.getOutputBlock();
        const auto numSamples = static_cast<int> (block.getNumSamples());
        if (numSamples < 1 || passBypassedContext (context))
            return;

        beginTriggerGate (block, getTrack());
        updateParameters (numSamples);
        unit.process (block);
        endTriggerGate (block);
    }

    const Unit& getUnit() const noexcept { return unit; }

protected:
    // The control-sequencer track of the engine's record (0 none).
    virtual int getTrack() const noexcept = 0;

    // Reads the record for a block of numSamples, power switch included.
    virtual void updateParameters (int numSamples) noexcept = 0;

    Unit unit;
};
