#pragma once

#include "model/FilterEngineData.h"
#include "model/FxDataHandler.h"
#include "model/GateCtrlSeqData.h"
#include "model/ModDataHandler.h"
#include "model/PropertyBinder.h"
#include "shared/InstanceGuard.h"
#include "processor/NqParamBase.h"
#include "processor/ParameterCopies.h"
#include "processor/PluginSettingState.h"
#include "shared/ScopeFifo.h"
#include "processor/HostEditHandler.h"
#include "processor/SteppedParameterEcho.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_dsp/juce_dsp.h>

#include <atomic>
#include <memory>
#include <vector>

class FrameMultiTimer;
class MainEngine;

// The instance's guard between its timer callbacks, the host's state calls
// and its teardown. As the processor's first base it is destroyed last, so a
// callback that starts while the members go still finds it, sees the
// teardown and returns.
struct TeardownHold
{
    InstanceGuard instanceGuard;
};

// The processor the host talks to, and the owner of everything one instance
// of the plug-in holds.
class NQVantorAudioProcessor : private TeardownHold,
                               public juce::AudioProcessor,
                               public NqParamBase,
                               public PluginSettingState,
                               public juce::VST3ClientExtensions
{
public:
    NQVantorAudioProcessor();
    ~NQVantorAudioProcessor() override;

    const juce::String getName() const override { return "NQ-Vantor"; }

    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void processorLayoutsChanged() override;

    double getTailLengthSeconds() const override { return std::numeric_limits<double>::infinity(); }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    // The current preset's name, or "Default" when it has none; any thread.
    const juce::String getProgramName (int) override;
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    // A VST3 host's edit handler, kept so a state call can tell the host a
    // value on the host's own thread (see SteppedParameterEcho).
    void setIComponentHandler (Steinberg::FUnknown* handler) override { hostEdits.set (handler); }

    void timerCallback (int timerId) override;
    void parameterChanged (const juce::String& parameterId, float newValue) override;

    // The preset name lives in the "filtermain" tree, so it travels with the state.
    void setPresetName (const juce::String& name) override;
    // "presetname" of "filtermain", or "Preset" when the state has none.
    juce::String getPresetName() const;

    // Saved state and whole presets (written and read by PluginStateXml).
    void writeStateToXml (juce::XmlElement& element);
    juce::XmlElement createPresetXml();
    void loadStateFromXml (const juce::XmlElement* element, const juce::String& presetNameToSet);
    static void migrateDelayUnits (juce::ValueTree fxMain);

    // The filter section's current values as the main-filter unit's preset tree.
    void writeFilterSectionToTree (juce::ValueTree tree);

    // Editor services: copy a control-sequencer pattern (0-based), and whether
    // a modulation source belongs to a unit in the modulation rack.
    void copySequencerPattern (int sourcePattern, int targetPattern);
    bool isModSourceInActiveList (int sourceId) const;

    // The host watch (requests raised on host and audio threads, and the
    // modulation rack's flags) runs on a timer of its own, but while the
    // object returned here lives it rides the frames of the editor's window
    // instead, which wake the message thread anyway. The editor holds it.
    std::unique_ptr<FrameMultiTimer> rideHostWatchOn (juce::Component& editor);
    static constexpr int hostWatchMs = 50;

    // Signals the editor listens to: the modulation rack's content changed,
    // and the list of active sources changed.
    juce::Value& getModRackSignal() noexcept { return modRackSignal; }
    juce::Value& getActiveSourceSignal() noexcept { return activeSourceSignal; }

    // True until the first state or preset load: that load also takes "lock".
    bool firstStateLoad = true;

    // The modulation rack's unit types, as last copied for the editor.
    std::vector<int> activeModSources;

    bool isReadyToProcess() const noexcept { return readyToProcess.load (std::memory_order_acquire); }
    const juce::dsp::ProcessSpec& getProcessSpec() const noexcept { return processSpec; }
    juce::dsp::AudioBlock<float> getModulationBlock() const noexcept { return modulationBuffer; }
    juce::dsp::AudioBlock<float> getSidechainBlock() const noexcept { return sidechainBlock; }
    ScopeFifo& getScopeFifo() noexcept { return scopeFifo; }
    MainEngine& getMainEngine() noexcept;

    // Keeps the instance's message-thread work and the host's state calls
    // apart (see InstanceGuard): work on the state trees from the message
    // thread outside the instance's own timers, such as an edit, holds an
    // InstanceGuard::Callback on it.
    InstanceGuard& getInstanceGuard() noexcept { return instanceGuard; }

    static constexpr int numModulationChannels = 56;
    static constexpr float outputClipLevel = 20.0f;
    static constexpr double readyGateSeconds = 0.3;
    static constexpr int changeMarkerRow = 129; // "dummy", toggled so the host sees a change
    static constexpr int editorReloadCommand = 1000;
    static constexpr int editorPatternCommand = 2000;
    static constexpr int editorFollowParametersCommand = 3000; // controls read the parameters a host load set
    static constexpr int editorStateNoticeCommand = 4000;      // a host state was refused: say why

    // Called by the editor as it opens: the timers tell it of loads.
    void noteOpenEditor (juce::AudioProcessorEditor& editor);

    // Why the last state the host gave was refused (empty when none was),
    // taken once by the editor that shows it; any thread may refuse a state.
    juce::String takeHostStateNotice();

    // The filter section's and master's settings ("filtermain", A parameters).
    FilterEngineData filterData { &undoManager };

    // The modulation rack's settings, read by the modulator engines and the editor.
    ModDataHandler modData { &undoManager };

    // The effect rack's switch, order and unit records ("fxmain").
    FxDataHandler fxData { &undoManager };

    // The control sequencer's settings and patterns ("trigseq", S parameters).
    GateCtrlSeqData seqData { &undoManager };

    // Ties the editor's widgets to unit properties, with this undo manager.
    PropertyBinder propertyBinder;

    // The host parameters that a state tree keeps a copy of.
    ParameterCopies parameterCopies { *this, modData, filterData };

private:
    void processChunk (juce::dsp::AudioBlock<float> block, int startSample,
                       const juce::Optional<juce::AudioPlayHead::PositionInfo>& position) noexcept;
    // The key of a piece copied where the mono input overwrites it in the
    // host's channels, for the followers that read it (see SidechainKey).
    void takeSidechainKey (const float* first, const float* second, int length, std::uint32_t followers) noexcept;

    // The channel counts and positions of the buses in the host's buffer,
    // taken whenever the layout changes (which a host does only while no
    // block runs), so a block does not walk the bus lists for them.
    struct BusChannels
    {
        std::atomic<int> totalInputs{ 0 }, totalOutputs{ 0 }, mainInputs{ 0 }, mainOutputs{ 0 };
        std::atomic<int> sidechainOffset{ 0 }, sidechains{ 0 };
        std::atomic<bool> sidechainUnderRight{ false }; // a mono input's copy to the right overwrites the key
    };
    void takeBusChannels() noexcept;
    BusChannels busChannels;

    // The parameter state's own flush timer, stopped for good; the host watch
    // runs the flush under the instance's guard.
    juce::Timer& parameterStateTimer() noexcept;
    void flushParameterState();

    juce::dsp::ProcessSpec processSpec { 1000.0, 10, 2 };

    juce::Value modRackSignal, sharedValue2, activeSourceSignal, sharedValue4;

    juce::HeapBlock<char> modulationMemory;
    juce::dsp::AudioBlock<float> modulationBuffer;
    juce::HeapBlock<char> sidechainMemory;
    juce::dsp::AudioBlock<float> sidechainBlock;
    ScopeFifo scopeFifo { 128 };

    std::atomic<bool> readyToProcess { false };

    // Raised by a block that finds the gate closed; the message thread's
    // watch timer starts the gate's timer, so the audio thread never does.
    std::atomic<bool> readyGateRequested { false };

    // Audio passed through since prepareToPlay closed the gate. The gate also
    // opens once 300 ms of audio have gone by, so a host that renders on the
    // thread the timer needs (an export right after activating a fresh
    // instance) passes at most that much through instead of all of it.
    std::atomic<juce::int64> samplesPassedThrough { 0 };
    std::atomic<bool> prepared { false }; // set by the first prepareToPlay

    HostEditHandler hostEdits;
    SteppedParameterEcho steppedEcho;

    // Raised by every host state call, taken by the change-marker tick: the
    // tick right after a save or load leaves the marker alone (it runs one
    // tick later), so a host comparing the marker with the state it just
    // read or wrote sees them agree. Never more than one tick in a row is
    // passed over, so a host saving all the time still hears of changes.
    std::atomic<bool> hostStateCallSinceTick { false };
    bool markerTickPassedOver = false;

    // Set by the start-up tick: the host watch then also takes the
    // modulation rack's flags (ModListWatch, ActiveSourceWatch).
    bool modRackWatched = false;
    unsigned int hostWatchTicks = 0;
    int editorHostWatches = 0; // editors whose frames drive the host watch

    // The name hosts read as the program name, copied from "filtermain" on
    // the message thread so host threads never read the tree.
    void refreshProgramName();
    juce::SpinLock programNameLock;
    juce::String programName;

    // The open editor, for the timer callbacks, which hold the instance's
    // guard: JUCE's getActiveEditor takes a lock that JUCE also holds while it
    // builds an editor, whose controls take the guard as they bind, so the
    // guard never waits for that lock. Message thread only.
    juce::Component::SafePointer<juce::AudioProcessorEditor> openEditor;

    juce::SpinLock hostStateNoticeLock;
    juce::String hostStateNotice;

    // Points into the data handlers and the blocks above, so it is created
    // after them and deleted before them.
    std::unique_ptr<MainEngine> mainEngine;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NQVantorAudioProcessor)
};
