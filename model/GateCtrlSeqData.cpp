#include "model/GateCtrlSeqData.h"
#include "model/DefaultFill.h"

#include "model/TrigSeqPatternEntry.h"

namespace
{
    juce::Identifier probabilityName (int track)
    {
        return "prob" + juce::String (track + 1);
    }

    // Requests raised off the message thread are served once a second, the pace
    // of the processor's own watch timers; they only catch up probability rows
    // that the stored tables mostly hold already.
    constexpr int pollIntervalMs = 1000;
    constexpr int reloadDelayMs = 5;
} // namespace

GateCtrlSeqData::GateCtrlSeqData (juce::UndoManager* undoManagerToUse)
    : NqDataModelBase (undoManagerToUse)
{
    settingFields().initialise (*this);

    for (auto& row : trackProbabilities)
        for (auto& probability : row)
            probability = 1.0f;
}

GateCtrlSeqData::~GateCtrlSeqData()
{
    for (auto id : { reloadGridTimer, readPatternsTimer, reloadProbabilitiesTimer, requestPollTimer, trackNamesTimer })
        stopTimer (id);

    boundTree.removeListener (this);
}

void GateCtrlSeqData::bindToTree (juce::ValueTree trigSeqTree)
{
    boundTree.removeListener (this);

    seqTree.referTo (trigSeqTree, trigSeqTree.getType(), nullptr);
    boundTree = trigSeqTree;
    boundTree.addListener (this);

    readPatterns();
    startTimer (requestPollTimer, pollIntervalMs);
}

//==============================================================================
FieldTable<GateCtrlSeqData> GateCtrlSeqData::settingFields() noexcept
{
    using F = Fields<GateCtrlSeqData>;
    using D = GateCtrlSeqData;
    static constexpr auto rows = joinRows (std::array{
        F::toggle ('g', &D::seqOn, false),
        F::toggle ('b', &D::syncOn, true),
        F::choice ('c', &D::clockType, 3, 0),
        F::choice ('d', &D::syncSpeed, 14, 11),
        F::unit ('e', &D::freeSpeed, 0.5f),
        F::number ('f', &D::shuffle, -1.0f, 1.0f, 0.0f),
        F::choice ('h', &D::patternLength, 32, 15),
        F::choice ('i', &D::selectedPattern, numStoredPatterns, 0),
    });
    return rows;
}

StoredName GateCtrlSeqData::readName (const juce::String& name) noexcept
{
    return StoredName::read (StoredName::Area::controlSequencer, name);
}

const FieldSpec* GateCtrlSeqData::findSetting (const StoredName& name) noexcept
{
    return settingFields().find (name);
}

const FieldSpec* GateCtrlSeqData::findSetting (const juce::String& parameterId) noexcept
{
    return findSetting (readName (parameterId));
}

float GateCtrlSeqData::limitSetting (const juce::String& parameterId, float value) noexcept
{
    const auto name = readName (parameterId);
    return settingFields().limit (name.letter, name.digit, value);
}

void GateCtrlSeqData::handleParameterChange (const juce::String& parameterId, float rawValue)
{
    // Host automation arrives off the message thread and is the host's own
    // change: it must not tick the project modified while it merely plays.
    if (juce::MessageManager::existsAndIsCurrentThread())
        markChanged();

    const auto name = readName (parameterId);
    if (settingFields().apply (*this, name, rawValue) && name.letter == 'i')
    {
        // Starting a timer takes locks and may allocate, which the audio
        // thread must not do; the poll timer serves it from there.
        if (juce::MessageManager::existsAndIsCurrentThread())
            startTimer (reloadProbabilitiesTimer, reloadDelayMs);
        else
            probabilityReloadRequested.store (true, std::memory_order_release);

        patternChanged.store (true, std::memory_order_release);
    }
}

void GateCtrlSeqData::valueTreePropertyChanged (juce::ValueTree& tree, const juce::Identifier& property)
{
    if (! DefaultFill::isRaised())
        markChanged();

    const auto name = readName (property.toString());

    if (name.form == StoredName::Form::gridEntry)
    {
        if (const auto edited = patternIndexOfGrid (tree))
            gridsToReload[(size_t) *edited] = true;

        // Restarting the timer turns a burst of segment edits into one reload.
        startTimer (reloadGridTimer, reloadDelayMs);
        return;
    }

    // A stored probability row changed (the editor window stores the
    // pattern it shows): the tables follow it, so a later switch back to the
    // pattern plays what the row holds.
    if (const auto parent = tree.getParent(); parent.hasType ("probptrn") && parent.getParent() == boundTree)
    {
        const auto pattern = tree.getType().toString().fromFirstOccurrenceOf ("ptrn", false, false);

        if (tree.getType().toString().startsWith ("ptrn") && name.form == StoredName::Form::rowProbability &&
            pattern.containsOnly ("0123456789") && pattern.isNotEmpty() && name.track >= 0)
            setTrackProbability (pattern.getIntValue() - 1, name.track - 1, unitControlValue (tree, property));
        return;
    }

    if (tree == boundTree && name.form == StoredName::Form::trackProbability)
    {
        const auto track = name.digit + (name.letter == 'm' ? 10 : 0);
        setTrackProbability (selectedPattern.get(), track, unitControlValue (tree, property));
    }

    // A track's name that a load removed gets its default back, as the
    // panel gives it when it binds: a window open during the load shows
    // names, not sixteen blank rows (an open label writes its emptied text
    // back, so an empty name counts as none, as when the panel binds).
    // Filled once the load is through, so a state that brings its names keeps
    // them in its own order; a name the user empties stays empty until the
    // next load or the window's next opening.
    if (tree == boundTree && name.form == StoredName::Form::trackName && ! tree.hasProperty (property))
        startTimer (trackNamesTimer, reloadDelayMs);
}

void GateCtrlSeqData::fillMissingTrackNames()
{
    const DefaultFill filling;

    for (int track = 0; track < numTracks; ++track)
    {
        const auto name = juce::String (track < 10 ? "A6_j" : "A6_k") + juce::String (track % 10);
        if (boundTree.isValid() && boundTree.getProperty (name).toString().isEmpty())
            boundTree.setProperty (name, defaultTrackName (track), nullptr);
    }
}

juce::String GateCtrlSeqData::defaultTrackName (int track)
{
    return "Track" + juce::String (track + 1);
}

void GateCtrlSeqData::timerCallback (int timerId)
{
    const InstanceGuard::Callback callback (callbackGuard);
    if (! callback)
        return;

    switch (timerId)
    {
    case reloadGridTimer:
        stopTimer (reloadGridTimer);
        reloadCurrentGrid();
        break;

    case readPatternsTimer:
        stopTimer (readPatternsTimer);
        readPatterns();
        break;

    case reloadProbabilitiesTimer:
        stopTimer (reloadProbabilitiesTimer);
        reloadCurrentProbabilities();
        break;

    case trackNamesTimer:
        stopTimer (trackNamesTimer);
        fillMissingTrackNames();
        break;

    case requestPollTimer:
        if (probabilityReloadRequested.exchange (false, std::memory_order_acq_rel))
            reloadCurrentProbabilities();
        break;

    default:
        break;
    }
}

//==============================================================================
void GateCtrlSeqData::readPatterns()
{
    for (int p = 0; p < numStoredPatterns; ++p)
    {
        CtrlSeqPattern pattern;
        parseGrid (p, pattern);
        storePattern (p, pattern);
        gridsToReload[(size_t) p] = false;
    }

    const auto probabilities = boundTree.getChildWithName (probPrefix);

    if (probabilities.isValid())
    {
        for (int p = 0; p < numStoredPatterns; ++p)
        {
            const auto row = probabilities.getChildWithName ("ptrn" + juce::String (p + 1));
            if (row.isValid())
                readProbabilityRow (p, row);
        }
    }

    patternChanged.store (true, std::memory_order_release);
}

void GateCtrlSeqData::reloadCurrentGrid()
{
    if (const auto selected = checkedIndex (selectedPattern.get(), numStoredPatterns))
        gridsToReload[(size_t) *selected] = true;

    for (int p = 0; p < numStoredPatterns; ++p)
    {
        if (! gridsToReload[(size_t) p])
            continue;

        gridsToReload[(size_t) p] = false;
        CtrlSeqPattern pattern;
        parseGrid (p, pattern);
        storePattern (p, pattern);
    }

    patternChanged.store (true, std::memory_order_release);
}

void GateCtrlSeqData::reloadCurrentProbabilities()
{
    const auto selected = checkedIndex (selectedPattern.get(), numStoredPatterns);
    const auto probabilities = boundTree.getChildWithName (probPrefix);

    if (! selected.has_value() || ! probabilities.isValid())
        return;

    const auto row = probabilities.getChildWithName ("ptrn" + juce::String (*selected + 1));

    if (row.isValid())
    {
        readProbabilityRow (*selected, row);
        return;
    }

    for (int t = 0; t < numTracks; ++t)
        setTrackProbability (*selected, t, 1.0f);
}

void GateCtrlSeqData::parseGrid (int patternIndex, CtrlSeqPattern& destination) const
{
    destination.clear();

    const auto grid = boundTree.getChildWithName (gridPrefix + juce::String (patternIndex + 1));

    for (int i = 0; i < grid.getNumProperties(); ++i)
        if (const auto entry = TrigSeqPatternEntry::parse (grid.getProperty (grid.getPropertyName (i))))
            if (auto* list = recordAt (destination.tracks, entry->track))
                list->add ({ entry->start, entry->end() });
}

void GateCtrlSeqData::storePattern (int patternIndex, const CtrlSeqPattern& pattern)
{
    const juce::SpinLock::ScopedLockType lock (storedPatternLock);

    if (auto* target = recordAt (storedPatterns, patternIndex))
        *target = pattern;

    patternChanged.store (true, std::memory_order_release);
}

void GateCtrlSeqData::readProbabilityRow (int patternIndex, const juce::ValueTree& row)
{
    for (int t = 0; t < numTracks; ++t)
        setTrackProbability (patternIndex, t, unitControlValue (row.getProperty (probabilityName (t), 1.0)));
}

void GateCtrlSeqData::setTrackProbability (int patternIndex, int track, float probability) noexcept
{
    if (auto* row = recordAt (trackProbabilities, patternIndex))
        if (auto* entry = recordAt (*row, track))
            *entry = probabilityField.limit (0, probability);
}

float GateCtrlSeqData::getTrackProbability (int patternIndex, int track) const noexcept
{
    if (auto* row = recordAt (trackProbabilities, patternIndex))
        if (auto* entry = recordAt (*row, track))
            return entry->get();

    return 1.0f;
}

std::optional<int> GateCtrlSeqData::patternIndexOfGrid (const juce::ValueTree& tree) const
{
    const auto type = tree.getType().toString();

    if (! type.startsWith (gridPrefix))
        return std::nullopt;

    const auto number = type.substring (gridPrefix.length());

    if (number.isEmpty() || number.length() > 2 || ! number.containsOnly ("0123456789"))
        return std::nullopt;

    return checkedIndex (number.getIntValue() - 1, numStoredPatterns);
}

//==============================================================================
void GateCtrlSeqData::loadSelectedPattern() noexcept
{
    if (! patternChanged.load (std::memory_order_acquire))
        return;

    const juce::SpinLock::ScopedTryLockType lock (storedPatternLock);

    if (! lock.isLocked())
        return;

    // Cleared before reading the selection: a change made meanwhile raises
    // the flag again and is taken in the next block.
    patternChanged.exchange (false, std::memory_order_acq_rel);

    if (const auto* source = recordAt (storedPatterns, selectedPattern.get()))
        workingPattern = *source;
}

CtrlSeqPattern GateCtrlSeqData::getStoredPattern (int patternIndex) const
{
    const juce::SpinLock::ScopedLockType lock (storedPatternLock);

    if (const auto* source = recordAt (storedPatterns, patternIndex))
        return *source;

    return {};
}
