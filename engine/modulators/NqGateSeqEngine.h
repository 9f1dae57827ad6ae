// The gate-sequencer modulator: up to 16 on/off gates over a 4 x 4 grid, in ten running directions.
#pragma once

#include "engine/NqModEngineBase.h"
#include "engine/SpiralStepOrders.h"
#include "engine/dsp/Phasor.h"
#include "engine/modulators/ShuffleWarp.h"
#include "engine/modulators/StepCycleClock.h"

struct GateSeqUnitRecord;

// Sequencer i writes 0 or 1 into channel 48 + i. Each step change takes the
// pattern step (step + 16 x cycles) mod length, maps it through the running
// direction (and reverse), and fires that step's gate with the probability.
// Between step changes the output holds.
class NqGateSeqEngine : public NqModEngineBase
{
public:
    static constexpr int numSteps = 16;
    static constexpr int numDirections = 10;

    NqGateSeqEngine (int typeId, int instance, ModDataHandler& modData, GateCtrlSeqData& gateData);
    ~NqGateSeqEngine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void process (const juce::dsp::ProcessContextReplacing<float>& context) noexcept override;
    void reset() noexcept override;
    void publishDisplayState() noexcept override;
    void syncToPosition (float ppqPosition, bool force) noexcept override;
    void restart() noexcept override;

    void updateRate (int numSamples) noexcept;

    // The grid cell played at pattern step B: directions 0..5 run rows and
    // columns (straight or snaking), 6..9 the four spirals; reverse mirrors
    // the result (15 - cell). Any other direction leaves B unchanged.
    int mapDirection (int step, int direction, bool reverse) const noexcept;

    // The stored pattern length mended to 1..16: 0 would divide by zero and
    // more than 16 would run past the grid.
    static int patternLength (const GateSeqUnitRecord& record) noexcept;

    int getPatternStep() const noexcept { return patternStep; }
    int getCurrentStep() const noexcept { return currentStep; }
    bool getGateState() const noexcept { return gateState; }
    float getShuffleFactor() const noexcept { return shuffle.getFactor(); }

private:
    GateSeqUnitRecord& record() const noexcept;
    StepCycleClock::Settings clockSettings() const noexcept;
    bool drawTrigger (int numSamples) noexcept;

    juce::SharedResourcePointer<SpiralStepOrders> spiralOrders;
    int currentStep = -1;
    float previousPhase = 0.0f;
    int patternStep = -1;
    int cycleCounter = 0;
    bool gateState = false;
    Phasor phasor;
    juce::HeapBlock<char> workStorage;
    juce::dsp::AudioBlock<float> workBlock;
    ShuffleWarp shuffle;
    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NqGateSeqEngine)
};
