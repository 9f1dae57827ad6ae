// The effect rack's data handler: rack switch, rack order and one parameter record per effect type.
#pragma once

#include "model/FxDelayModRecords.h"
#include "model/FxDriveRecords.h"
#include "model/FxDynamicsRecords.h"
#include "model/FxFilterRecords.h"
#include "model/FxReverbRecords.h"
#include "model/FxShifterRecords.h"
#include "model/FxTriggerRecords.h"
#include "model/FxUtilityRecords.h"
#include "model/LatestValueExchange.h"
#include "model/NqDataModelBase.h"
#include "model/PublishHook.h"
#include "model/RelaxedAtomic.h"

#include <juce_data_structures/juce_data_structures.h>

#include <array>

// Follows the "fxmain" tree. Every unit property is copied into the record of
// its effect type, where the effect engines read it at the start of a block.
// The rack order is parsed here on the thread that changes the tree and handed
// to the audio thread as a complete, fixed-size list, so the audio thread
// never reads the tree and never allocates for it.
class FxDataHandler : public NqDataModelBase
{
public:
    // Effect types 0 (the filter-section unit) to 42.
    static constexpr int numUnitTypes = 43;
    static constexpr int filterSectionType = 0;

    static bool isValidUnitType (int type) noexcept { return type >= 0 && type < numUnitTypes; }

    // The effect types of the rack in signal order, each valid and at most once.
    struct WantedTypes
    {
        std::array<int, numUnitTypes> types {};
        int count = 0;

        const int* begin() const noexcept { return types.data(); }
        const int* end() const noexcept { return types.data() + count; }
        int size() const noexcept { return count; }
        bool contains (int type) const noexcept;
        bool operator== (const WantedTypes& other) const noexcept;
        bool operator!= (const WantedTypes& other) const noexcept { return ! operator== (other); }
    };

    explicit FxDataHandler (juce::UndoManager* undoManagerToUse);
    ~FxDataHandler() override;

    // Listens to the given "fxmain" tree (instead of any previous one) and
    // parses its current rack order. Call on the message thread.
    void bindToTree (juce::ValueTree fxMainTree);

    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // Re-applies every property of the tree and, recursively, of its children
    // (used after a state load has filled "fxmain" in place).
    void applyAllProperties (const juce::ValueTree& tree);

    // Rack-level properties "F_Z0_a0" (rack on) and "F_Z0_b0" (rack order).
    void applyRackProperty (const StoredName& name, float value);

    // Stores a unit property in the record of the given effect type (1..42),
    // limited by the record's row for its letter; other types are ignored.
    void applyUnitProperty (int effectType, const StoredName& name, float value);

    // The row of the record of the given effect type that names this
    // property, or nullptr. Type 0, the filter section's unit, has the rows
    // every unit begins with (track and power) and no others.
    static const FieldSpec* findUnitField (int effectType, const StoredName& name) noexcept;
    static const FieldSpec* findUnitField (int effectType, const juce::String& propertyName) noexcept;

    // A name of this rack's trees, read.
    static StoredName readName (const juce::String& propertyName) noexcept;

    // The value the record of the given effect type may store for this
    // property, by the same rows (a finite value for any other type or
    // letter, 0 for a non-finite one).
    static float limitUnitProperty (int effectType, const juce::String& propertyName, float value) noexcept;

    // Calls visit with the member pointer of the record of the effect type
    // (1..42), such as &FxDataHandler::smpDlParams; does nothing for other types.
    template <typename Visitor>
    static void visitRecord (int effectType, Visitor&& visit)
    {
        using H = FxDataHandler;

        switch (effectType)
        {
            case 1: visit (&H::smpDlParams); break;
            case 2: visit (&H::grnDlParams); break;
            case 3: visit (&H::resoDlParams); break;
            case 4: visit (&H::modDlParams); break;
            case 5: visit (&H::mTapDlParams); break;
            case 6: visit (&H::filterDlParams); break;
            case 7: visit (&H::chorusParams); break;
            case 8: visit (&H::triChorusParams); break;
            case 9: visit (&H::vibratoParams); break;
            case 10: visit (&H::flangerParams); break;
            case 11: visit (&H::bbpFlangerParams); break;
            case 12: visit (&H::phaserParams); break;
            case 13: visit (&H::dualCombParams); break;
            case 14: visit (&H::trePanParams); break;
            case 15: visit (&H::biquadParams); break;
            case 16: visit (&H::ladderParams); break;
            case 17: visit (&H::threeBandEqParams); break;
            case 18: visit (&H::vowelParams); break;
            case 19: visit (&H::tiltEqParams); break;
            case 20: visit (&H::lofiParams); break;
            case 21: visit (&H::clipperParams); break;
            case 22: visit (&H::odDistParams); break;
            case 23: visit (&H::wavefolderParams); break;
            case 24: visit (&H::pulseModParams); break;
            case 25: visit (&H::pchShifterParams); break;
            case 26: visit (&H::freqShifterParams); break;
            case 27: visit (&H::compParams); break;
            case 28: visit (&H::gateParams); break;
            case 29: visit (&H::envShaperParams); break;
            case 30: visit (&H::limiterParams); break;
            case 31: visit (&H::reverbParams); break;
            case 32: visit (&H::modVerbParams); break;
            case 33: visit (&H::tremVerbParams); break;
            case 34: visit (&H::utilParams); break;
            case 35: visit (&H::haasParams); break;
            case 36: visit (&H::bassMonoParams); break;
            case 37: visit (&H::scopeParams); break;
            case 38: visit (&H::tapeStopParams); break;
            case 39: visit (&H::reverseParams); break;
            case 40: visit (&H::repeatParams); break;
            case 41: visit (&H::envTrigParams); break;
            case 42: visit (&H::ringModParams); break;
            default: break;
        }
    }

    // Re-reads the rack order from the tree, parses it and publishes the list
    // with a rebuild request (also when it did not change). Not for the audio thread.
    void parseRackOrder();

    // Parses a rack order text such as "FX:10 81 431" into its effect types.
    // Unknown or malformed tokens and repeated types are dropped.
    static WantedTypes parseRackOrderText (const juce::String& text);

    // The effect type addressed by a unit property name ("F_C5_d2" gives 12),
    // or -1 when its family letter or digit names no effect unit.
    static int effectTypeOfProperty (const juce::String& propertyName) noexcept;
    static int effectType (const StoredName& name) noexcept;

    //==========================================================================
    // Audio thread: when a rack order was published since the last call,
    // copies the latest complete list into out and returns true. Never blocks
    // and never allocates.
    bool takeRebuild (WantedTypes& out) noexcept;

    // True while a published list has not been taken yet (true at
    // construction, so the first block builds the rack).
    bool isRebuildPending() const noexcept;

    // Called after every published rack order, on the publishing thread.
    PublishHook publishHook;

    // Message thread: the list and the text of the last parse.
    const WantedTypes& getWantedTypes() const noexcept { return wantedTypes; }
    const juce::String& getRackOrderCache() const noexcept { return rackOrderCache; }

    // Written by the main engine when the host tempo changes; the delay engines
    // read the reciprocal.
    void setTempo (float bpm) noexcept;

    //==========================================================================
    RelaxedAtomic<bool> rackOn { true };
    RelaxedAtomic<bool> ctrlSeqOn { false };  // copied from the control sequencer by the main engine
    RelaxedAtomic<int> filterSectionTrack { 0 }; // CTRL SEQ track of the filter section ("A0_0"), 0 none
    RelaxedAtomic<float> tempo { 120.0f };
    RelaxedAtomic<float> tempoReciprocal { 1.0f / 120.0f };

    const juce::String orderPropertyId { "F_Z0_b0" };

    // One record per effect type, named after the type.
    SmpDlParams smpDlParams;              // 1
    GrnDlParams grnDlParams;              // 2
    ResoDlParams resoDlParams;            // 3
    ModDlParams modDlParams;              // 4
    MTapDlParams mTapDlParams;            // 5
    FilterDlParams filterDlParams;        // 6
    ChorusParams chorusParams;            // 7
    TriChorusParams triChorusParams;      // 8
    VibratoParams vibratoParams;          // 9
    FlangerParams flangerParams;          // 10
    BbpFlangerParams bbpFlangerParams;    // 11
    PhaserParams phaserParams;            // 12
    DualCombParams dualCombParams;        // 13
    TrePanParams trePanParams;            // 14
    BiquadParams biquadParams;            // 15
    LadderParams ladderParams;            // 16
    ThreeBandEqParams threeBandEqParams;  // 17
    VowelParams vowelParams;              // 18
    TiltEqParams tiltEqParams;            // 19
    LofiParams lofiParams;                // 20
    ClipperParams clipperParams;          // 21
    OdDistParams odDistParams;            // 22
    WavefolderParams wavefolderParams;    // 23
    PulseModParams pulseModParams;        // 24
    PchShifterParams pchShifterParams;    // 25
    FreqShifterParams freqShifterParams;  // 26
    CompParams compParams;                // 27
    GateParams gateParams;                // 28
    EnvShaperParams envShaperParams;      // 29
    LimiterParams limiterParams;          // 30
    ReverbParams reverbParams;            // 31
    ModVerbParams modVerbParams;          // 32
    TremVerbParams tremVerbParams;        // 33
    UtilParams utilParams;                // 34
    HaasParams haasParams;                // 35
    BassMonoParams bassMonoParams;        // 36
    ScopeParams scopeParams;              // 37
    TapeStopParams tapeStopParams;        // 38
    ReverseParams reverseParams;          // 39
    RepeatParams repeatParams;            // 40
    EnvTrigParams envTrigParams;          // 41
    RingModParams ringModParams;          // 42

private:
    juce::String readOrderText() const;

    juce::ValueTree fxTree;
    juce::CriticalSection parseLock;
    juce::String rackOrderCache;
    WantedTypes wantedTypes;

    // Filled by the thread that changes the tree, taken by the audio thread.
    // Starts with an empty list marked new, so the first block rebuilds.
    LatestValueExchange<WantedTypes> handOver;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FxDataHandler)
};
