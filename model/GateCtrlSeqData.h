// Settings, stored patterns and published state of the 16-track control sequencer.
#pragma once

#include "model/NqDataModelBase.h"
#include "model/RecordFields.h"
#include "model/RelaxedAtomic.h"
#include "model/SidechainKey.h"
#include "model/TrackSegment.h"
#include "shared/InstanceGuard.h"

#include <juce_dsp/juce_dsp.h>

#include <array>
#include <atomic>
#include <optional>

// Follows the "trigseq" tree and the host parameters whose IDs begin with S.
// The twelve stored patterns live in the tree as "gridptrn<n>" children and
// are parsed here on the message thread; the control-sequencer engine takes
// the selected one into its working pattern at the start of a block through
// loadSelectedPattern(), which never waits and never allocates.
class GateCtrlSeqData : public NqDataModelBase, public juce::MultiTimer
{
public:
    static constexpr int numStoredPatterns = 12;
    static constexpr int numTracks = CtrlSeqPattern::numTracks;

    enum TimerId
    {
        reloadGridTimer = 0,          // re-reads the edited grids
        readPatternsTimer = 1,        // re-reads every grid and probability row
        reloadProbabilitiesTimer = 2, // re-reads the selected pattern's probabilities
        requestPollTimer = 3,         // serves requests raised off the message thread
        trackNamesTimer = 4           // gives removed track names their default back
    };

    explicit GateCtrlSeqData (juce::UndoManager* undoManagerToUse);
    ~GateCtrlSeqData() override;

    void bindToTree (juce::ValueTree trigSeqTree);

    void handleParameterChange (const juce::String& parameterId, float value) override;
    void valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property) override;
    void timerCallback (int timerId) override;

    // The owning instance's guard, taken by the timer callbacks (none when
    // the handler is used on its own).
    void setCallbackGuard (InstanceGuard* guard) noexcept { callbackGuard = guard; }

    // Re-reads all twelve grids and the probability rows from the tree.
    // Message thread.
    void readPatterns();

    //==========================================================================
    // Audio thread: when a stored pattern or the selection changed, copies the
    // selected stored pattern into the working pattern and clears the flag.
    // While the message thread is rewriting the patterns the copy is left for
    // the next block.
    void loadSelectedPattern() noexcept;

    // Audio thread: the pattern the engine plays, written only by loadSelectedPattern.
    const CtrlSeqPattern& getWorkingPattern() const noexcept { return workingPattern; }

    // Message thread: a copy of stored pattern p (an empty pattern for an
    // index outside 0..11).
    CtrlSeqPattern getStoredPattern (int patternIndex) const;

    // Probability that track t switches on at the first step of a segment in
    // stored pattern p; 1 for indexes outside the tables.
    float getTrackProbability (int patternIndex, int track) const noexcept;

    //==========================================================================
    // Processor, when it reallocates the sidechain block in prepareToPlay
    // (no block is processed then): the room for a key it has to copy, which
    // until the first block is also the key, its mono first channel. The
    // description does not own the samples.
    void setSidechainBlock (const juce::dsp::AudioBlock<float>& block) noexcept
    {
        sidechainBlock = block;
        sidechainKey = {};
        if (block.getNumChannels() > 0)
            sidechainKey = { block.getChannelPointer (0), nullptr, (int) block.getNumSamples() };
    }
    const juce::dsp::AudioBlock<float>& getSidechainBlock() const noexcept { return sidechainBlock; }

    // Audio thread: the key of the piece being processed (see SidechainKey).
    // Set field by field, so a key built in registers is stored as it is.
    void setSidechainKey (const float* first, const float* second, int numSamples,
                          std::uint32_t followers = SidechainKey::allFollowers) noexcept
    {
        sidechainKey.first = first;
        sidechainKey.second = second;
        sidechainKey.numSamples = numSamples;
        sidechainKey.followers = followers;
    }
    const SidechainKey& getSidechainKey() const noexcept { return sidechainKey; }

    //==========================================================================
    // Transport as the main engine last saw it.
    RelaxedAtomic<double> hostPosition{ -1.0 }; // quarter notes
    RelaxedAtomic<float> tempo{ 120.0f };
    RelaxedAtomic<float> tempoReciprocal{ 1.0f / 120.0f }; // 1 / max(tempo, 10)
    RelaxedAtomic<bool> hostPlaying{ false };

    RelaxedAtomic<float> publishedRate{ 0.0f }; // written by the engine

    // Host parameters "S_b0" to "S_i0", by their letter; their
    // rows (settingFields) give each one's range and initial value.
    RelaxedAtomic<int> selectedPattern;
    std::atomic<bool> patternChanged{ true };
    RelaxedAtomic<bool> seqOn;
    RelaxedAtomic<bool> syncOn;
    RelaxedAtomic<int> clockType; // 0 note, 1 triplet, 2 dotted
    RelaxedAtomic<int> syncSpeed; // sync division 0..13
    RelaxedAtomic<float> freeSpeed;
    RelaxedAtomic<float> shuffle;
    RelaxedAtomic<int> patternLength; // the cycle has this + 1 positions

    static FieldTable<GateCtrlSeqData> settingFields() noexcept;

    // The row of a setting ("S_d0" the sync division), or nullptr.
    static const FieldSpec* findSetting (const StoredName& name) noexcept;
    static const FieldSpec* findSetting (const juce::String& parameterId) noexcept;

    // A name of the sequencer's tree or one of its host parameters, read.
    static StoredName readName (const juce::String& name) noexcept;

    // The value a setting may hold, by the same rows (a finite value for a
    // letter no row names, 0 for a non-finite one).
    static float limitSetting (const juce::String& parameterId, float value) noexcept;

    // The name a track (0..15) shows where the state holds none.
    static juce::String defaultTrackName (int track);

    // A stored track probability: 0..1, a non-finite one is 1 (always plays).
    static constexpr FieldSpec probabilityField{ 'p', RowKind::number, 0.0f, 1.0f, 1.0f };

    RelaxedAtomic<int> patternPosition{ -1 }; // written by the engine, -1 while off

    // What the engine publishes per track each block for the units that follow
    // the track: the sample at which the track changed (-1 none) and its state.
    struct TrackRecord
    {
        RelaxedAtomic<int> changeSample{ 0 };
        RelaxedAtomic<bool> state{ false };
    };
    std::array<TrackRecord, numTracks> trackRecords;
    std::array<RelaxedAtomic<int>, numTracks> segmentLengths{}; // written by the engine

    const juce::String gridPrefix{ "gridptrn" };
    const juce::String probPrefix{ "probptrn" };

private:
    void reloadCurrentGrid();
    void fillMissingTrackNames();
    void reloadCurrentProbabilities();

    // Parses the grid child of pattern p; the caller hands it over.
    void parseGrid (int patternIndex, CtrlSeqPattern& destination) const;
    void storePattern (int patternIndex, const CtrlSeqPattern& pattern);
    void readProbabilityRow (int patternIndex, const juce::ValueTree& row);
    void setTrackProbability (int patternIndex, int track, float probability) noexcept;

    std::optional<int> patternIndexOfGrid (const juce::ValueTree& tree) const;

    juce::ValueTree boundTree; // the handle that carries this listener
    juce::CachedValue<float> seqTree;

    // Stored patterns 0..11: rewritten on the message thread under the lock,
    // copied by the audio thread only when it gets the lock at once.
    std::array<CtrlSeqPattern, numStoredPatterns> storedPatterns;
    mutable juce::SpinLock storedPatternLock;
    CtrlSeqPattern workingPattern;

    std::array<std::array<RelaxedAtomic<float>, numTracks>, numStoredPatterns> trackProbabilities;

    // Grids edited since the last reload (message thread only), so an edit of
    // a pattern that is not selected, e.g. by undo, is not lost.
    std::array<bool, numStoredPatterns> gridsToReload{};

    // A pattern selection made on the audio thread cannot start a timer there.
    std::atomic<bool> probabilityReloadRequested{ false };

    juce::dsp::AudioBlock<float> sidechainBlock;
    SidechainKey sidechainKey;

    InstanceGuard* callbackGuard = nullptr; // last, after everything the handler records

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GateCtrlSeqData)
};
