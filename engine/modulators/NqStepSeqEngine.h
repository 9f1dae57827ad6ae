// The step-sequencer modulator: 16 shaped steps, connectable into longer segments.
#pragma once

#include "engine/NqModEngineBase.h"
#include "engine/dsp/OnePoleSmoother.h"
#include "engine/dsp/Phasor.h"
#include "engine/dsp/StepRenderer.h"
#include "engine/modulators/ShuffleWarp.h"
#include "engine/modulators/StepCycleClock.h"

struct StepSeqUnitRecord;

// Sequencer i writes channel 24 + i. The cycle phasor runs once per 16 steps;
// the step at a block's end picks the pattern step start + (step + 16 x
// cycles) mod (end - start + 1). A step whose connection from the step before
// is set continues that step's segment: one curve spans the whole chain. A
// chain is cut at the end step. At most one step change per block is
// evaluated, at the step reached by the block's end.
class NqStepSeqEngine : public NqModEngineBase
{
public:
    static constexpr int numSteps = 16;

    NqStepSeqEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqStepSeqEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void syncToPosition (float ppqPosition, bool force) noexcept override;
    void restart() noexcept override;

    // Sync (from the division) or free rate, with the free-rate knob's modulation.
    void updateRate (int numSamples) noexcept;
    // Smoothing time, output level and this block's jitter offset.
    void updateParameters (int numSamples) noexcept;
    // Starts the segment of step s; joined is the step inside the chain at
    // which playing begins (-1: at s itself), so the curve picks up there.
    void startSegment (int s, int joined) noexcept;

    // Read-outs for tests and the display.
    int getCurrentStep() const noexcept { return currentStep; }
    int getSegmentStart() const noexcept { return segmentStart; }
    int getCycleCount() const noexcept { return cycleCounter; }
    float getShuffleFactor() const noexcept { return shuffle.getFactor(); }

    // The play range of a record, mended: start and end within 0..15 and end
    // not before start (a stored state may carry anything).
    static void playRange (const StepSeqUnitRecord& record, int& start, int& end) noexcept;

    // Further steps joined to step s by consecutive connections; the walk
    // stops at the last connection, whatever the record holds.
    static int connectedAfter (const StepSeqUnitRecord& record, int s) noexcept;

    // The first step of the chain that step h belongs to (walking back over
    // set connections, never below step 0).
    static int chainStart (const StepSeqUnitRecord& record, int h) noexcept;

private:
    StepSeqUnitRecord& record() const noexcept;
    StepCycleClock::Settings clockSettings() const noexcept;
    void finishBlock (juce::dsp::AudioBlock<float> rendered) noexcept;

    int currentStep = -1;
    float previousPhase = 0.0f;
    int segmentStart = -1;
    int cycleCounter = 0;
    bool segmentEnded = false;
    Phasor phasor;
    float jitterOffset = 0.0f;
    StepRenderer renderer;
    OnePoleSmoother smoother;
    juce::HeapBlock<char> workStorage;
    juce::dsp::AudioBlock<float> workBlock;
    ShuffleWarp shuffle;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqStepSeqEngine)
};
