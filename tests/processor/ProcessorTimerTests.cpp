#include "processor/NQVantorAudioProcessor.h"
#include "processor/ProcessorTimerId.h"
#include "support/HeadlessJuce.h"

#include <gtest/gtest.h>

TEST (ProcessorTimers, AChangedHandlerTogglesTheChangeMarkerOncePerTickEach)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    for (auto* handler : std::initializer_list<NqDataModelBase*> { &p->filterData, &p->modData, &p->fxData, &p->seqData })
        handler->takeChanged();

    // Each changed handler costs one tick, in turn.
    const auto marker = p->getParameterValue (NQVantorAudioProcessor::changeMarkerRow);
    p->filterMainTree.setProperty ("A1_b0", 0.123, nullptr);
    p->fxMainTree.setProperty ("F_Z0_a0", 0.0, nullptr);

    p->timerCallback (HostDirtyWatch);
    EXPECT_EQ (p->getParameterValue (NQVantorAudioProcessor::changeMarkerRow), 1.0f - marker);
    p->timerCallback (HostDirtyWatch);
    EXPECT_EQ (p->getParameterValue (NQVantorAudioProcessor::changeMarkerRow), marker);
    p->timerCallback (HostDirtyWatch);
    EXPECT_EQ (p->getParameterValue (NQVantorAudioProcessor::changeMarkerRow), marker);
}

// The marker's toggles are news for the host, not steps of the user's: an
// undo followed by a tick (and the parameter's write into the state tree)
// must keep the redo list.
TEST (ProcessorTimers, TheChangeMarkerStaysOutOfTheUndoHistory)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    p->stopTimer (HostDirtyWatch); // ticked by hand
    const auto marker = [&] { return p->getParameterValue (NQVantorAudioProcessor::changeMarkerRow); };
    const auto markerInTree = p->valueTreeState.state.getChildWithProperty ("id", "dummy");
    ASSERT_TRUE (markerInTree.isValid());
    const auto tickAndFlush = [&]
    {
        p->timerCallback (HostDirtyWatch);
        // The parameter state writes a changed value into its tree on a timer.
        ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return (float) markerInTree["value"] == marker(); }, 3000));
    };
    tickAndFlush();

    p->undoManager.beginNewTransaction();
    p->filterMainTree.setProperty ("A1_b0", 0.5, &p->undoManager);
    const auto beforeTick = marker();
    tickAndFlush();
    EXPECT_EQ (marker(), 1.0f - beforeTick);

    ASSERT_TRUE (p->undoManager.undo());
    tickAndFlush();
    EXPECT_EQ (marker(), beforeTick) << "the undo is news for the host too";
    EXPECT_TRUE (p->undoManager.canRedo());
    ASSERT_TRUE (p->undoManager.redo());
    EXPECT_EQ ((double) p->filterMainTree["A1_b0"], 0.5);
}

TEST (ProcessorTimers, StartUpTogglesTheRackSignalAndStartsTheWatchers)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    EXPECT_TRUE (p->getModRackSignal().getValue().isVoid());
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! p->isTimerRunning (StartUp); }, 10000));
    EXPECT_EQ ((int) p->getModRackSignal().getValue(), 1);

    // From now on both flags are watched: each raised flag is taken and
    // signalled within the watchers' 100 ms (a loaded machine may delay the
    // message loop a little more).
    p->modData.moduleListChanged = true;
    p->modData.wantedModules = { 17, 40 };
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! p->modData.moduleListChanged.load(); }, 1000));
    EXPECT_EQ (p->activeModSources, (std::vector<int> { 17, 40 }));
    EXPECT_EQ ((int) p->getActiveSourceSignal().getValue(), 1);

    const auto rackSignal = (int) p->getModRackSignal().getValue();
    p->modData.sourceStateChanged = true;
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! p->modData.sourceStateChanged.load(); }, 1000));
    EXPECT_EQ ((int) p->getModRackSignal().getValue(), 1 - rackSignal);
}

// The watchers share the host watch's timer, yet keep their own pace: a
// flag raised all the time refreshes the editor's rack every 100 ms, not on
// every host-watch tick.
TEST (ProcessorTimers, FlagsRaisedAllTheTimeAreSignalledEveryHundredMilliseconds)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! p->isTimerRunning (StartUp); }, 10000));

    int rackToggles = 0, sourceToggles = 0;
    auto rack = p->getModRackSignal().getValue(), sources = p->getActiveSourceSignal().getValue();
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (juce::Time::getMillisecondCounterHiRes() - start < 1000.0)
    {
        p->modData.sourceStateChanged = true;
        p->modData.moduleListChanged = true;
        nqtest::runMessageLoopFor (5);
        rackToggles += p->getModRackSignal().getValue() != rack ? 1 : 0;
        sourceToggles += p->getActiveSourceSignal().getValue() != sources ? 1 : 0;
        rack = p->getModRackSignal().getValue();
        sources = p->getActiveSourceSignal().getValue();
    }
    const auto elapsed = juce::Time::getMillisecondCounterHiRes() - start;

    for (const auto toggles : { rackToggles, sourceToggles })
    {
        EXPECT_LE (toggles, (int) (elapsed / 100.0) + 1);
        EXPECT_GE (toggles, 5);
    }
}

TEST (ProcessorTimers, ActiveSourceLookupFollowsUnitsAndMacroCounts)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    EXPECT_FALSE (p->isModSourceInActiveList (0));

    p->activeModSources = { 17, 33, 40, 3 };
    p->modData.macros[0].count = 2;
    const std::pair<int, bool> cases[] { { 16, false }, { 17, false }, { 18, true }, { 19, true }, { 20, false },
                                         { 34, true },  { 35, true },  { 36, false }, { 40, true }, { 42, true },
                                         { 43, false }, { 44, false }, { 3, true },   { 4, false }, { 999, false } };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ (p->isModSourceInActiveList (source), expected) << source;
}

TEST (ProcessorTimers, PatternCopyCopiesGridAndProbabilitiesOrClearsTheTarget)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    auto& tree = p->trigSeqTree;
    tree.appendChild (juce::ValueTree ("gridptrn1", { { "G_1", 2.0 }, { "G_2", 5.0 } }), nullptr);
    auto probabilities = tree.getOrCreateChildWithName ("probptrn", nullptr);
    juce::ValueTree row ("ptrn1");
    for (int k = 1; k <= 16; ++k)
        row.setProperty ("prob" + juce::String (k), k / 16.0, nullptr);
    probabilities.appendChild (row, nullptr);

    p->copySequencerPattern (0, 3);
    const auto grid = tree.getChildWithName ("gridptrn4");
    ASSERT_TRUE (grid.isValid());
    EXPECT_EQ ((double) grid.getProperty ("G_2"), 5.0);
    const auto copied = probabilities.getChildWithName ("ptrn4");
    ASSERT_TRUE (copied.isValid());
    EXPECT_EQ ((double) copied.getProperty ("prob5"), 5 / 16.0);
    EXPECT_TRUE (p->isTimerRunning (EditorPatternRefresh));

    // A missing source removes the target grid and resets its probabilities.
    p->copySequencerPattern (9, 3);
    EXPECT_FALSE (tree.getChildWithName ("gridptrn4").isValid());
    EXPECT_EQ ((double) copied.getProperty ("prob5"), 1.0);
}

TEST (ProcessorTimers, ClearUndoStopsItselfAfterClearing)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    p->filterMainTree.setProperty ("A1_b0", 0.5, &p->undoManager);
    p->startTimer (ClearUndo, 500);
    p->timerCallback (ClearUndo);
    EXPECT_FALSE (p->undoManager.canUndo());
    EXPECT_FALSE (p->isTimerRunning (ClearUndo));
}

// A host that saves or loads and then compares the change marker with the
// state must find them agreeing: the tick right after a state call leaves the
// marker alone, a load's own changes are no news at all, and a host saving
// before every tick still hears of a change one tick late.
TEST (ProcessorTimers, ChangeMarkerHoldsStillAcrossHostStateCalls)
{
    auto p = std::make_unique<NQVantorAudioProcessor>();
    const auto marker = [&] { return p->getParameterValue (NQVantorAudioProcessor::changeMarkerRow); };
    const auto tick = [&] { p->timerCallback (HostDirtyWatch); };

    juce::MemoryBlock other;
    p->filterMainTree.setProperty ("A1_b0", 0.321, nullptr);
    p->getStateInformation (other);
    const auto beforeLoad = marker(); // the marker is part of the state
    p->filterMainTree.setProperty ("A1_b0", 0.123, nullptr);
    tick();
    tick();

    // A load changes every handler, yet the marker stays as loaded.
    p->setStateInformation (other.getData(), (int) other.getSize());
    for (int i = 0; i < 3; ++i)
    {
        tick();
        EXPECT_EQ (marker(), beforeLoad) << "tick " << i;
    }

    // A change then a save: the tick after the save passes, the next one toggles.
    p->filterMainTree.setProperty ("A1_b0", 0.5, nullptr);
    juce::MemoryBlock saved;
    p->getStateInformation (saved);
    tick();
    EXPECT_EQ (marker(), beforeLoad);
    tick();
    EXPECT_EQ (marker(), 1.0f - beforeLoad);

    // Saves before every tick delay a change by one tick, never more.
    p->filterMainTree.setProperty ("A1_b0", 0.25, nullptr);
    p->getStateInformation (saved);
    tick();
    EXPECT_EQ (marker(), 1.0f - beforeLoad);
    p->getStateInformation (saved);
    tick();
    EXPECT_EQ (marker(), beforeLoad);
}
