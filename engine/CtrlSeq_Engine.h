// The 16-track control sequencer that switches the rack units assigned to its tracks.
#pragma once

#include "engine/CurveTables.h"
#include "engine/dsp/Phasor.h"
#include "engine/modulators/ShuffleWarp.h"

#include <juce_dsp/juce_dsp.h>

#include <array>

class GateCtrlSeqData;
class ModDataHandler;

// Runs once per block before the modulators and the effects. It advances a
// 16-step cycle, free-running or in time with the host, maps the step at the
// end of the block onto the pattern position, and publishes for every track
// the sample at which it switched on (-1 none) and whether it is on. Units
// that follow a track read those records through TriggerGate.
// prepare and reset run on the message thread while no block runs (or from
// the main engine's own reset); processBlock runs on the audio thread and
// neither allocates nor locks.
class CtrlSeq_Engine : public juce::dsp::ProcessorBase
{
public:
    static constexpr int numTracks = 16;
    static constexpr int stepsPerCycle = 16;
    static constexpr int maximumCycleLength = 32;

    struct TrackRecord
    {
        int changeSample = -1; // sample of this block at which the track switched on
        bool state = false;
    };

    CtrlSeq_Engine (GateCtrlSeqData& seqData, ModDataHandler& modData);
    ~CtrlSeq_Engine() override;

    void prepare (const juce::dsp::ProcessSpec& newSpec) override;
    void reset() override;

    // The work of a block needs no audio; MainEngine calls processBlock.
    void process (const juce::dsp::ProcessContextReplacing<float>&) override {}

    // One block of numSamples samples (at most the prepared maximum).
    void processBlock (int numSamples) noexcept;

    // Off, with what its first block off published standing: a block off
    // changes nothing, so the caller that read the switch may skip it.
    bool isRestingOff() const noexcept { return offPublished; }

    // Takes the rate, the sync switch and the host position for this block.
    void updateRate() noexcept;

    // Copies the 16 records of this block into the shared track records.
    void publishTrackRecords() noexcept;

    // Restarts the probability rolls from a fixed seed, so that a run can be
    // repeated.
    void setRandomSeed (juce::int64 seed) noexcept { random.setSeed (seed); }

    int getCurrentStep() const noexcept { return currentStep; }
    int getPatternPosition() const noexcept { return patternPosition; }
    const TrackRecord& getTrackRecord (int index) const noexcept { return trackRecords[(size_t) index]; }
    float getIncrementTarget() const noexcept { return phasor.increment.getTargetValue(); }

    // The (shuffled) phase of every sample of the last block.
    const juce::dsp::AudioBlock<float>& getPhaseBlock() const noexcept { return phaseBlock; }

private:
    void decideTracks (int changeSample) noexcept;
    void holdTracks() noexcept;

    juce::SharedResourcePointer<CurveTableSet> curveTables;
    juce::dsp::ProcessSpec spec{ 44100.0, 512, 2 };

    int currentStep = -1;
    float lastPhase = 0.0f;
    int patternPosition = -1;
    int wrapCount = 0;

    std::array<TrackRecord, numTracks> trackRecords{};
    std::array<bool, numTracks> trackHeld{};
    bool offPublished = false; // the records and position of a sequencer that is off went out
    std::array<float, numTracks> stepProbabilities{};

    // The cycle's phase; its increment ramps over 5 ms when the rate
    // changes, so tempo or rate moves do not jump the step grid.
    Phasor phasor;

    juce::HeapBlock<char> phaseStorage;
    juce::dsp::AudioBlock<float> phaseBlock;

    ShuffleWarp shuffle;

    GateCtrlSeqData& seqData;
    ModDataHandler& modData;

    juce::Random random;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CtrlSeq_Engine)
};
