// Plain fields of the filter section and the master section for the engines.
#pragma once

#include "model/FxModSlot.h"
#include "model/LatestValueExchange.h"
#include "model/NqDataModelBase.h"
#include "model/RecordFields.h"
#include "model/RelaxedAtomic.h"

#include <array>
#include <atomic>
#include <vector>

// Follows the "filtermain" tree and the host parameters whose IDs begin with
// A. Both roads end in applyField, which limits the value by the row of its
// field and stores it there: each model digit (character 1) has one table of
// rows, found by the field letter (character 3). The members start at the
// rows' initial values. Host automation writes from the audio thread and the
// editor from the message thread, so every plain field is a relaxed atomic;
// the engines read them at the start of their next block.
class FilterEngineData : public NqDataModelBase
{
public:
    explicit FilterEngineData (juce::UndoManager* undoManagerToUse);
    ~FilterEngineData() override;

    // Starts following the given "filtermain" tree and takes over the values
    // it already holds, so the handler sounds like the state the user sees.
    void bindToTree (juce::ValueTree filterMainTree);

    // A host parameter's value. It marks the handler changed only on the
    // message thread (the editor); the host's own automation does not.
    void handleParameterChange (const juce::String& parameterId, float value) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;

    // The rows of a model digit ("A1_" is 1, the section and master "A0_" 0);
    // none for a digit no model has.
    static FieldTable<FilterEngineData> modelFields (int modelDigit) noexcept;

    // The row of a property ("A1_c0"), or nullptr when no field has its name.
    static const FieldRow<FilterEngineData>* findField (const StoredName& name) noexcept;
    static const FieldRow<FilterEngineData>* findField (const juce::String& propertyName) noexcept;

    // A name of the filter section's tree or one of its host parameters, read.
    static StoredName readName (const juce::String& propertyName) noexcept;

    //==========================================================================
    enum FilterModel
    {
        svfModel = 0,
        bandPassModel,
        dualModel,
        xoverModel,
        formantModel,
        resonatorModel
    };

    RelaxedAtomic<float> tempo{ 120.0f }; // written by the main engine

    // Common and master ("A0_").
    RelaxedAtomic<bool> sectionOn;
    RelaxedAtomic<int> filterType;
    FxModSlot pan;
    FxModSlot level;
    FxModSlot filterMix;
    RelaxedAtomic<float> masterInput;  // value x 24 - 12 dB
    RelaxedAtomic<float> masterOutput; // value x 24 - 12 dB
    RelaxedAtomic<float> masterMix;

    // State-variable filter ("A1_").
    struct SvfFields
    {
        FxModSlot cutoff, reso, morph, drive, offset, smooth;
        RelaxedAtomic<int> drivePosition; // 0 pre, 1 post
        RelaxedAtomic<int> offsetRange;   // 1, 2 or 3 octaves
    };
    SvfFields svf;

    // The SVF engine publishes the knob values its display curve depends on
    // (audio thread); the display side turns them into svfDisplayCurve and
    // raises svfDisplayChanged (message thread), so no display work runs on
    // the audio thread.
    struct SvfDisplayInputs
    {
        float cutoff = 1.0f, reso = 0.0f, morph = 0.0f; // knob values 0..1
    };
    LatestValueExchange<SvfDisplayInputs> svfDisplayInputs;

    // Six biquad coefficients b0, b1, b2, a0, a1, a2 for 44100 Hz.
    std::vector<float> svfDisplayCurve;
    std::atomic<bool> svfDisplayChanged{ true };

    // Three band-passes ("A2_").
    struct BandPassFields
    {
        RelaxedAtomic<float> bp2;
        RelaxedAtomic<float> bp3;
        FxModSlot bp1, reso, drive, smooth, spread;
        RelaxedAtomic<int> lfoShape;
        RelaxedAtomic<bool> lfoSync;
        RelaxedAtomic<int> lfoSyncKind; // 0 straight, 1 triplet, 2 dotted
        FxModSlot lfoSyncDivision, lfoRate, lfoDepth;
        RelaxedAtomic<bool> lfoBipolar;
        FxModSlot envAttack, envRelease, envInputGain, envAmount;
        RelaxedAtomic<int> mode;          // routing of the modulation to the three bands
        RelaxedAtomic<int> drivePosition; // 0 pre, 1 post
        RelaxedAtomic<float> rangeLow;    // band-pass frequency range, kept rangeLow <= rangeHigh
        RelaxedAtomic<float> rangeHigh;
    };
    BandPassFields bandPass;

    // Raised when the range moved; the 3BP engine clears it once it took the range.
    std::atomic<bool> bpRangeChanged{ true };

    // What the 3BP engine publishes for its display.
    struct BandPassDisplay
    {
        std::atomic<bool> changed{ true };
        std::atomic<bool> rangeTaken{ true };
        RelaxedAtomic<float> resonance{ 0.0f }, band3{ 0.66f }, band2{ 0.5f }, band1{ 0.33f };
    };
    BandPassDisplay bandPassDisplay;

    // Dual filter ("A3_"): F1 and F2, then the shared controls.
    struct DualFilterFields
    {
        RelaxedAtomic<bool> on;
        RelaxedAtomic<int> mode;  // 0 SVF, 1 ladder
        RelaxedAtomic<int> type;  // 0 LP, 1 BP, 2 HP
        RelaxedAtomic<int> poles; // 0..2: 2, 3 or 4 poles
        FxModSlot cutoff, reso, morph, drive;
    };
    std::array<DualFilterFields, 2> dualFilters;
    FxModSlot dualOffset;
    FxModSlot dualSmooth;
    FxModSlot dualCutoffLink;     // moves both cutoffs
    RelaxedAtomic<int> dualRoute; // 0 serial, 1 parallel

    // The Dual engine publishes what each filter's display curve depends on
    // (audio thread); DualDisplayResponse turns it into dualDisplayCurve and
    // raises dualDisplayChanged (message thread).
    struct DualDisplayInputs
    {
        struct Filter
        {
            bool on = false;
            int mode = 0, type = 0;
            float cutoff = 1.0f, reso = 0.0f, morph = 0.0f; // knob values 0..1
        };
        std::array<Filter, 2> filters{};
    };
    LatestValueExchange<DualDisplayInputs> dualDisplayInputs;

    // 12 values (b0, b1, b2, a0, a1, a2 of F1, then of F2) with both filters
    // on; 6 values and a marker (0 F1, 1 F2) with one; empty with none.
    std::vector<float> dualDisplayCurve;
    std::atomic<bool> dualDisplayChanged{ true };

    // Crossover ("A4_"): low, mid, high.
    enum XoverBandFlag
    {
        xoverMute = 0,
        xoverSolo,
        xoverBypass,
        numXoverBandFlags
    };

    struct XoverBand
    {
        std::array<RelaxedAtomic<bool>, numXoverBandFlags> bandFlags;
        FxModSlot drive, haas, pan, level, mix;
    };
    std::array<XoverBand, 3> xoverBands;
    RelaxedAtomic<float> xoverLowPoint;
    RelaxedAtomic<float> xoverHighPoint;

    // Formant ("A5_"): four vowel blocks, then the common controls.
    struct VowelBlock
    {
        RelaxedAtomic<bool> morphModeOn;
        RelaxedAtomic<int> voiceType; // 0 men, 1 women, 2 children
        FxModSlot vowel;              // 0 A, 1 E, 2 I, 3 O, 4 U
        FxModSlot morph;
        std::array<RelaxedAtomic<int>, 3> morphVowels;
    };
    std::array<VowelBlock, 4> vowelBlocks;
    FxModSlot formantX, formantY, formantQ, formantSmoothing, formantGain;
    RelaxedAtomic<bool> rotaryOn;
    RelaxedAtomic<int> rotaryDirection; // 0 forward, 1 reversed
    RelaxedAtomic<float> rotaryPhaseStart;
    RelaxedAtomic<bool> rotarySync;
    RelaxedAtomic<int> rotarySyncKind;
    FxModSlot rotarySyncSpeed, rotaryFreeSpeed, rotaryWidth;

    // The formant engine's effective X and Y (audio thread) for the XY pad
    // (message thread). The pair travels as one value through a triple
    // buffer, so the pad never sees an X of one block with a Y of another.
    class FormantLivePosition
    {
    public:
        struct Position
        {
            float x = 0.5f, y = 0.5f;
        };

        // Audio thread: hands the position over when it moved.
        void publish (float x, float y) noexcept
        {
            if (x == lastPublished.x && y == lastPublished.y)
                return;

            lastPublished = { x, y };
            exchange.writeSlot() = lastPublished;
            exchange.publish();
        }

        // Message thread: moves to the newest position when one arrived since
        // the last call (the first call always reports the start position).
        bool takeLatest() noexcept { return exchange.takeLatest(); }
        // Message thread: the position taken last.
        Position read() const noexcept { return exchange.read(); }
        // Either thread: whether a position waits for the pad.
        bool hasNewValue() const noexcept { return exchange.hasNewValue(); }

    private:
        LatestValueExchange<Position> exchange;
        Position lastPublished; // audio thread only
    };
    FormantLivePosition formantLivePosition;

    // Resonator ("A6_"): five voices, then the common controls.
    struct ResonatorVoice
    {
        RelaxedAtomic<bool> on;
        FxModSlot pitch, fine, pan, gain;
    };
    std::array<ResonatorVoice, 5> resonatorVoices;
    RelaxedAtomic<bool> resonatorInputFilterOn;
    RelaxedAtomic<int> resonatorInputFilterType; // 0 low-pass, 1 high-pass, 2 band-pass
    FxModSlot resonatorInputCutoff, resonatorGain, resonatorDecay, resonatorColor;

    // Resonator sequencer ("A7_").
    static constexpr int numResoSeqSteps = 16;
    RelaxedAtomic<int> resoSeqStep{ -1 }; // written by the resonator engine, -1 while off
    RelaxedAtomic<bool> resoSeqOn;
    RelaxedAtomic<int> resoSeqSize;
    RelaxedAtomic<int> resoSeqDirection;
    RelaxedAtomic<int> resoSeqSpeed;
    RelaxedAtomic<int> resoSeqClockType;
    std::array<RelaxedAtomic<int>, numResoSeqSteps> resoSeqSteps;

private:
    friend struct FilterFieldRows; // the tables, whose special rows call the setters below

    void applyField (const juce::String& id, float rawValue);

    void setXoverBandFlag (int band, int flag, float value);
    void setRangeLow (float value);
    void setRangeHigh (float value);

    // The handler's own writes into "filtermain": without undo, and only on
    // the message thread that owns the tree.
    void writeTreeProperty (const juce::Identifier& property, float value);

    juce::ValueTree boundTree; // the handle that carries this listener
    juce::CachedValue<float> filterTree;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilterEngineData)
};
