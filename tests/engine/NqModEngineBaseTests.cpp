/*
 * Checks the ramps of the modulation engine base: how long they are at different sample rates and
 * how the track gate scales a mono modulation block. A probe subclass opens up the two ramps for
 * reading, and handlers supply the gate records that the engine looks up by track number. The
 * gate's value carries over from call to call, so the tests bring it to a known state before
 * measuring.
 */
#include "engine/NqModEngineBase.h"
#include "engine/RackEngineTraits.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>
#include <vector>

namespace
{
    struct ModHandlers
    {
        // Comes before the models that hold its address, so it is built first and destroyed last.
        juce::UndoManager undoManager;
        std::unique_ptr<ModDataHandler> mod = std::make_unique<ModDataHandler> (&undoManager);
        std::unique_ptr<GateCtrlSeqData> gate = std::make_unique<GateCtrlSeqData> (&undoManager);
    };

    class ProbeModEngine : public NqModEngineBase
    {
    public:
        ProbeModEngine (int typeId, int instance, ModDataHandler& m, GateCtrlSeqData& g)
            : NqModEngineBase (typeId, instance, m, g)
        {
        }

        // Steps a ramp needs from its current value to a new target.
        static int stepsToReach (juce::SmoothedValue<float>& ramp, float target)
        {
            ramp.setTargetValue (target);
            int steps = 0;
            while (ramp.isSmoothing() && steps < 100000)
            {
                ramp.getNextValue();
                ++steps;
            }
            return steps;
        }

        int levelSteps() { return stepsToReach (levelRamp, 1.0f); }
        float gateValue() const { return gateRamp.getCurrentValue(); }
    };

    float gateGainAt (int i, int start, float from, float to, int steps)
    {
        if (i < start)
            return from;
        // Same line as the engine is expected to draw, with the first step on the start sample.
        // Steps must be above zero, as nothing here guards the division.
        const auto progress = std::min (1.0f, (float) (i - start + 1) / (float) steps);
        return from + (to - from) * progress;
    }
} // namespace

static_assert (isModRackEngine<ProbeModEngine>);
static_assert (! isFxRackEngine<ProbeModEngine>);

//==============================================================================
TEST (NqModEngineBase, RampLengthsFollowTheSampleRate)
{
    struct Case
    {
        double sampleRate;
        // 10 ms in samples: 48000 gives 480 and 4000 gives 40.
        int gateSteps;
        // 512 at rates from 8000 Hz up. At 4000 Hz it is 256, which lasts 64 ms, the same time
        // that 512 samples take at 8000 Hz.
        int levelSteps;
    };

    const Case cases[] = { { 48000.0, 480, 512 },   { 44100.0, 441, 512 }, { 96000.0, 960, 512 },
                           { 192000.0, 1920, 512 }, { 8000.0, 80, 512 },   { 4000.0, 40, 256 } };

    for (const auto& c : cases)
    {
        ModHandlers handlers;
        ProbeModEngine engine (3, 3, *handlers.mod, *handlers.gate);
        engine.prepare ({ c.sampleRate, 512, 1 });
        EXPECT_EQ (engine.gateValue(), 1.0f) << "prepare opens the gate";

        // Besides returning the gate's step count, this call closes the gate, so the value read
        // just before it is 1 and just after it 0.
        EXPECT_EQ (engine.updateSmoothingLengths(), c.gateSteps) << c.sampleRate;
        EXPECT_EQ (engine.gateValue(), 0.0f);
        EXPECT_EQ (engine.levelSteps(), c.levelSteps) << c.sampleRate;
    }
}

TEST (NqModEngineBase, TriggerGateRampsFromTheChangePositionAndHoldsBeforeIt)
{
    struct Case
    {
        const char* name;
        bool enabled;
        bool seqOn;
        int track;
        int position;
        bool gateOn;
        int numSamples;
        // False means the block must pass unchanged, even though the gate ramp itself stands at 0
        // at that moment.
        bool gates;
        // The position limited to 0 .. numSamples - 2, so 100 in a block of 64 starts at 62 and
        // leaves room for two steps.
        int start;
    };

    const Case cases[] = {
        { "on at 100 in 64 samples", true, true, 2, 100, true, 64, true, 62 },
        { "on, no change in this block", true, true, 2, -1, true, 512, true, 0 },
        { "on at 200", true, true, 16, 200, true, 512, true, 200 },
        { "stays off", true, true, 1, 10, false, 256, true, 10 },
        { "not enabled", false, true, 2, 0, false, 256, false, 0 },
        { "sequencer stopped", true, false, 2, 0, false, 256, false, 0 },
        { "track 0", true, true, 0, 0, false, 256, false, 0 },
        { "track 17", true, true, 17, 0, false, 256, false, 0 },
        { "track -3", true, true, -3, 0, false, 256, false, 0 },
        { "track INT_MIN", true, true, INT_MIN, 0, false, 256, false, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        ModHandlers handlers;
        ProbeModEngine engine (48, 0, *handlers.mod, *handlers.gate);
        engine.prepare ({ 48000.0, 512, 1 });
        engine.updateSmoothingLengths(); // the gate starts closed, as after an engine's prepare

        handlers.gate->seqOn = c.seqOn;
        // Each track gets the same record, so a case that ought to be ignored cannot pass just
        // because its neighbour's record was read.
        for (auto& record : handlers.gate->trackRecords)
        {
            record.changeSample = c.position;
            record.state = c.gateOn;
        }

        juce::AudioBuffer<float> buffer (1, c.numSamples);
        juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 0.5f, c.numSamples);
        engine.applyTriggerGate (juce::dsp::AudioBlock<float> (buffer), c.enabled, c.track, c.numSamples);

        for (int i = 0; i < c.numSamples; ++i)
        {
            // For the change at 200, sample 199 is still 0, sample 200 has gain 1/480, and the
            // last sample reaches 312/480 = 0.65, which makes 0.325 from the input of 0.5.
            const auto gain = c.gates ? gateGainAt (i, c.start, 0.0f, c.gateOn ? 1.0f : 0.0f, 480) : 1.0f;
            ASSERT_NEAR (buffer.getSample (0, i), 0.5f * gain, 1.0e-5f) << "sample " << i;
        }
    }
}

TEST (NqModEngineBase, TriggerGateFadesFromFullLevelWhenItStartsActing)
{
    ModHandlers handlers;
    ProbeModEngine engine (0, 0, *handlers.mod, *handlers.gate);
    engine.prepare ({ 48000.0, 512, 1 });
    engine.updateSmoothingLengths();

    // Ungated the modulator is heard at full level ...
    juce::AudioBuffer<float> buffer (1, 512);
    // The samples do not matter here; the call is made for its effect on the gate, which moves
    // from closed to fully open.
    buffer.clear();
    engine.applyTriggerGate (juce::dsp::AudioBlock<float> (buffer), false, 3, 512);
    EXPECT_EQ (engine.gateValue(), 1.0f);

    // ... so a gate that closes fades down from there instead of jumping to 0.
    handlers.gate->seqOn = true;
    // Track 3 is record 2. With -1 as position the fade begins at sample 0.
    handlers.gate->trackRecords[2].changeSample = -1;
    handlers.gate->trackRecords[2].state = false;
    juce::FloatVectorOperations::fill (buffer.getWritePointer (0), 1.0f, 512);
    engine.applyTriggerGate (juce::dsp::AudioBlock<float> (buffer), true, 3, 512);

    // The first sample already carries one step down. The fade needs 480 steps, so sample 511 lies
    // past its end and must be exactly 0.
    EXPECT_NEAR (buffer.getSample (0, 0), 1.0f - 1.0f / 480.0f, 1.0e-6f);
    EXPECT_EQ (buffer.getSample (0, 511), 0.0f);
}
