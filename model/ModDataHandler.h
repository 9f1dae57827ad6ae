// The modulation rack's settings as plain fields for the modulator engines.
#pragma once

#include "model/LatestValueExchange.h"
#include "model/ModUnitRecords.h"
#include "model/NqDataModelBase.h"
#include "model/PublishHook.h"
#include "model/RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <vector>

// The modulator types of the module list in rack order, in fixed storage so
// the engine handler can take it on the audio thread. Each type occurs at most
// once and only -1 .. 55 are kept, so the capacity can never be exceeded.
struct WantedModuleList
{
    static constexpr int capacity = 57;

    std::array<int, capacity> types{};
    int size = 0;

    const int* begin() const noexcept { return types.data(); }
    const int* end() const noexcept { return types.data() + size; }
};

// Listens to the "modmain" tree: every property of the rack or of one of its
// units ends up in the record of its unit. The macro knobs and buttons are
// also host parameters, which the processor hands to applyMacroProperty.
class ModDataHandler : public NqDataModelBase
{
public:
    static constexpr int numLfoRecords = 9;   // 8 units and a spare
    static constexpr int numMacroRecords = 9; // 8 macros and a spare
    static constexpr int numUnitRecords = 5;  // 4 units and a spare, for the other kinds
    static constexpr int numShaperUnits = 4;

    explicit ModDataHandler (juce::UndoManager* undoManagerToUse);
    ~ModDataHandler() override;

    void bindToTree (juce::ValueTree modMainTree);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // Also called by the processor for the host macro parameters, possibly on
    // the audio thread; that road does not mark the state changed.
    void applyMacroProperty (const juce::String& name, float value) noexcept;
    void applyMacroProperty (const StoredName& name, float value) noexcept;

    // Each takes the value as the tree or the host holds it and limits it by
    // the rows of the unit's record.
    void applyLfoProperty (const StoredName& name, float value) noexcept;
    void applyRndProperty (const StoredName& name, float value) noexcept;
    void applyEnvfProperty (const StoredName& name, float value) noexcept;
    void applyXyProperty (const StoredName& name, float value) noexcept;
    void applyStepSeqProperty (const StoredName& name, float value) noexcept;
    void applyShaperProperty (const StoredName& name, float value) noexcept;
    void applyTwodLfoProperty (const StoredName& name, float value) noexcept;
    void applyGateSeqProperty (const StoredName& name, float value) noexcept;
    void applyMathProperty (const StoredName& name, float value) noexcept;
    void applyRackProperty (const StoredName& name, float value);

    // The row of the record a modulation property names ("M_A0_k0" the
    // LFO's k), or nullptr.
    static const FieldSpec* findField (const StoredName& name) noexcept;
    static const FieldSpec* findField (const juce::String& name) noexcept;

    // The value that record may store, by the same row (a finite value for a
    // letter no row names, 0 for a non-finite one).
    static float limitProperty (const juce::String& name, float value) noexcept;

    // A name of this rack's tree, read.
    static StoredName readName (const juce::String& name) noexcept;

    // Message thread: parses moduleListCache into wantedModules and hands the
    // list to the engine handler.
    void parseModuleList();

    // After a state load: every property of the tree and its children, in order.
    void applyAllProperties (const juce::ValueTree& tree);

    // After a state load: the shapes of shaper units 0 to 3 from their
    // "editorvt" trees. A unit without a tree keeps its shape.
    void loadShaperCurves (const juce::ValueTree& modMain);
    void loadShaperPoints (ShaperUnitRecord& record, const juce::ValueTree& editorTree);
    void resetShaperPoints (ShaperUnitRecord& record);

    //==========================================================================
    // Engine handler (audio thread): true once per parsed module list; the
    // list then reads from engineModuleList() until the next true.
    bool takeRebuildRequest() noexcept;
    const WantedModuleList& engineModuleList() const noexcept { return engineModules.read(); }

    //==========================================================================
    RelaxedAtomic<bool> modulationOn{ true };
    RelaxedAtomic<int> previousBlockLength{ 0 }; // kept by the engine handlers, reset by them and the main engine

    std::array<LfoUnitRecord, numLfoRecords> lfoUnits;
    std::array<TwodLfoUnitRecord, numUnitRecords> twodLfoUnits;
    std::array<RndUnitRecord, numUnitRecords> rndUnits;
    std::array<EnvfUnitRecord, numUnitRecords> envfUnits;
    std::array<XyUnitRecord, numUnitRecords> xyUnits;
    std::array<StepSeqUnitRecord, numUnitRecords> stepSeqUnits;
    std::array<ShaperUnitRecord, numUnitRecords> shaperUnits;
    std::array<MacroRecord, numMacroRecords> macros;
    std::array<GateSeqUnitRecord, numUnitRecords> gateSeqUnits;
    std::array<MathUnitRecord, numUnitRecords> mathUnits;

    // Raised when a bipolar switch changes; starts raised so the processor's
    // first poll refreshes the editor's rack. The timer takes it with exchange.
    std::atomic<bool> sourceStateChanged{ true };

    const std::array<juce::String, numShaperUnits> shaperPrefixes{ "M_F0_", "M_F1_", "M_F2_", "M_F3_" };

    // Raised after each parse, once the engine's copy of the list is in place.
    std::atomic<bool> rebuildPending{ false };

    // Called after every parse, once the flag above is raised, on the parsing thread.
    PublishHook publishHook;

    // Raised by each parse and by a macro unit's count; the processor's timer
    // takes it and copies wantedModules for the editor.
    std::atomic<bool> moduleListChanged{ false };

    // Message thread only: the last "M_Z0_b0" text and its types in rack order.
    juce::String moduleListCache;
    std::vector<int> wantedModules;

    RelaxedAtomic<float> tempo{ 120.0f }; // written by the main engine

private:
    // Raises sourceStateChanged when the name is the unit's bipolar switch.
    void noteBipolarSwitch (const StoredName& name, juce::juce_wchar bipolarLetter) noexcept;

    juce::CachedValue<float> modTree;
    LatestValueExchange<WantedModuleList> engineModules;

    JUCE_DECLARE_NON_COPYABLE (ModDataHandler)
};
