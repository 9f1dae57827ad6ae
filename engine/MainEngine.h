// The per-block engine of one plug-in instance.
#pragma once

#include "engine/CtrlSeq_Engine.h"
#include "engine/KnobMappingCache.h"
#include "engine/NqMainEngBase.h"
#include "engine/NqVantor_FxEngineHandler.h"
#include "engine/NqVantor_ModEngineHandler.h"
#include "engine/effects/common/WholeSampleDryWetMixer.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <algorithm>
#include <atomic>
#include <limits>

class FilterEngineData;
class ModDataHandler;
class FxDataHandler;
class GateCtrlSeqData;
class ScopeFifo;

// Runs the master section (input gain, output gain, master dry/wet mix and an
// output fade) around the modulation rack and the effect rack, in a fixed
// order, and hands the host's tempo and transport to the data handlers.
// The processor owns it, prepares it on the message thread and calls
// process once per host block on the audio thread.
class MainEngine : public NqMainEngBase
{
public:
    MainEngine (FilterEngineData& filterData, ModDataHandler& modData, FxDataHandler& fxData, GateCtrlSeqData& seqData,
                ScopeFifo& scopeFifo);
    ~MainEngine() override;

    // Hands the shared modulation buffer to the modulation rack, then to the
    // effect rack. Call before prepare, whenever the buffer was reallocated.
    void setModulationBlock (const juce::dsp::AudioBlock<float>& block);

    // Message thread, while no block runs: prepares both racks and the master
    // stages for the process spec, then resets.
    void prepare (const juce::dsp::ProcessSpec& newSpec);

    // One host block, in place. The block must not exceed the prepared channel
    // count and maximum block size.
    void process (const juce::dsp::ProcessContextReplacing<float>& context,
                  const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;

    // Resets both racks and the control sequencer, snaps the gains and clears
    // the master mixer. The fade is left as it is.
    void reset() noexcept;

    // Any thread: the next block fades the output out over 40 ms and back in.
    void requestFade() noexcept { fadeRequested.store (true, std::memory_order_release); }

    // Any thread, after a state load: fades out, clears the signal state of
    // every engine (filters, delay and reverb lines, modulators) and the
    // master stages at the bottom of the fade, and fades back in, so nothing
    // a previous state left in them outlives it. The clearing is spread over
    // silent blocks in which the racks do not run, a few engines a block, so
    // no block costs much more than a normal one.
    void requestSignalReset() noexcept
    {
        signalResetRequested.store (true, std::memory_order_release);
        requestFade();
    }

    // Clears the signal state of both racks and the master stages, leaving
    // transport, sequencer and fade as they are.
    void clearSignalState() noexcept;

    // Whether a signal reset is being spread over blocks right now.
    bool isClearingSignalState() const noexcept { return clearStep >= 0; }

    // Engines a spread signal reset clears in a block of this many samples.
    static int clearStepsPerBlock (int numSamples) noexcept { return std::max (1, numSamples / samplesPerClearStep); }
    static constexpr int samplesPerClearStep = 32;

    // On by default: in blocks where nothing moved, the master section keeps
    // its settings instead of setting them again, a control sequencer resting
    // off is not called, a fully wet master mix (and rack mix) whose
    // gains rest skips its dry pass, and an instance at rest takes its rest
    // path (restsWhole). Off, every block
    // takes the full path (the rack mixer with a dry history of its own
    // instead of reading the master's); the output is the same, which the
    // tests compare. Set it before the first block.
    void setRestShortcuts (bool enabled) noexcept;

    // Every output sample limited to -level .. +level, in the same pass as
    // the non-finite check; infinity (the default) leaves the output as it is.
    void setOutputClip (float level) noexcept { outputClipLevel = level; }

    // Blocks that took the instance's rest path (see processResting) since construction.
    int getRestBlockCount() const noexcept { return restBlocks; }

    NqVantor_ModEngineHandler& getModEngineHandler() noexcept { return modEngineHandler; }
    NqVantor_FxEngineHandler& getFxEngineHandler() noexcept { return fxEngineHandler; }

    static constexpr double gainRampSeconds = 0.04;
    static constexpr int maximumDryLatency = 128;

private:
    void syncTransport (const juce::Optional<juce::AudioPlayHead::PositionInfo>& position, int numSamples) noexcept;

    // The instance's rest: the last block left every stage at rest (the
    // gains at 1, the master mix fully wet, no fade, the sequencer off), the
    // modulation rack empty and the effect rack resting whole, and nothing
    // any of them reads has moved since. A block then only delays the input
    // (the filter section's bypass line) and scans it, with the same output
    // and states as the full path: the master's dry history, which holds
    // the same samples as that line, is written from it when the rest ends.
    bool restsWhole (const juce::dsp::ProcessContextReplacing<float>& context) const noexcept;

    // Only where restsWhole; false where the block needs the full path (the
    // block and every state are then as they were).
    bool processResting (const juce::dsp::AudioBlock<float>& block) noexcept;

    // Whether the block just processed left the master section at rest.
    bool masterRests() const noexcept;

    // Leaves the rest: the master's dry history it left out is written first.
    void endRest() noexcept;

    // The master dry history the rest blocks left out, from the rack's input line.
    void writeDeferredDry() noexcept;

    void handTempoOver (float bpm) noexcept;
    void followHostLoop (double ppq, const juce::AudioPlayHead::LoopPoints& loop, int numSamples) noexcept;
    void updateMasterSection() noexcept;

    // One silent block of a spread signal reset: the next steps of it (see
    // clearStepsPerBlock); the last one clears the master stages and lets the
    // output fade back in from the next block.
    void continueSignalClear (const juce::dsp::AudioBlock<float>& block) noexcept;
    void clearMasterStages() noexcept;
    // Whether the gain touched the block.
    static bool applyGain (juce::dsp::Gain<float>& gain,
                           const juce::dsp::ProcessContextReplacing<float>& context) noexcept;

    // A block that came out NaN or infinite is output silent; the signal
    // state is cleared and the output fades back in from the next block.
    void silenceNonFiniteBlock (const juce::dsp::AudioBlock<float>& block) noexcept;

    // The control sequencer runs before the modulators and restarts with a
    // host loop.
    void runControlSequencer (int numSamples) noexcept;
    void resetControlSequencer() noexcept;

    juce::dsp::Gain<float> inputGain;
    juce::dsp::Gain<float> outputGain;
    KnobMappingCache<1> inputGainMapping, outputGainMapping; // the knobs' dB to gain, run when they move
    WholeSampleDryWetMixer masterMixer{ maximumDryLatency };
    juce::dsp::Gain<float> fadeGain;

    // What the master section was last set from; NaN until the first block,
    // so that block (and any NaN read) sets everything.
    struct MasterInputs
    {
        float input = std::numeric_limits<float>::quiet_NaN();
        float output = std::numeric_limits<float>::quiet_NaN();
        float mix = std::numeric_limits<float>::quiet_NaN();
        int latency = -1;

        bool operator== (const MasterInputs& other) const noexcept
        {
            return input == other.input && output == other.output && mix == other.mix && latency == other.latency;
        }
    };
    MasterInputs appliedMasterInputs;
    bool restShortcuts = true;
    bool restArmed = false;      // the last block left every part at rest (masterRests, the racks' restsSteady)
    bool transportMoved = false; // a reset, a tempo handed over or a loop restart since the last rest check
    int deferredDry = 0;         // the newest input samples not pushed into the master's dry line (at most its reach)
    int restBlocks = 0;
    float outputClipLevel = std::numeric_limits<float>::infinity();

    // Raised by the state loader on the message thread, taken by the next block.
    std::atomic<bool> fadeRequested{ true };
    std::atomic<bool> signalResetRequested{ false };
    int clearStep = -1; // the next step of a spread signal reset, -1 when none runs
    bool playedSinceReset = false; // a block ran the racks since the last reset (or prepare)

    NqVantor_ModEngineHandler modEngineHandler;
    NqVantor_FxEngineHandler fxEngineHandler;
    CtrlSeq_Engine ctrlSeqEngine;

    FilterEngineData& filterData;
    ModDataHandler& modData;
    FxDataHandler& fxData;
    GateCtrlSeqData& seqData;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MainEngine)
};
