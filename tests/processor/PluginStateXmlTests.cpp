/*
 * Checks how a processor's whole state travels through its XML form. createPresetXml turns
 * parameters and value trees into one element, which reaches another instance directly, inside a
 * binary chunk or through a preset file, and loadStateFromXml puts it back. The round-trip tests
 * compare stateText of both instances, while the others edit the XML or the receiving processor to
 * pin down a single rule of loading. A load also acts beyond the state: it clears the undo
 * history, ends the first-load phase and starts timers, so the order of edits, saves and loads
 * within a test matters.
 */
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "processor/ProcessorTimerId.h"
#include "support/HeadlessJuce.h"
#include "support/ProcessorState.h"

#include <gtest/gtest.h>

using nqtest::chunkOf;
using nqtest::stateText;

namespace
{
    // Created on the heap because a processor is too large for the stack.
    std::unique_ptr<NQVantorAudioProcessor> makeProcessor() { return std::make_unique<NQVantorAudioProcessor>(); }

    // A state that differs from the defaults in every part the XML carries.
    void editEverything (NQVantorAudioProcessor& p)
    {
        p.setParameterValue (7, 0.25f);
        p.setParameterValue (98, 0.0f);
        p.setParameterValue (5, 0.3f);
        // The null undo manager keeps this and the tree edits below out of the undo history.
        p.mainTree.setProperty ("lock", 0.0, nullptr);
        p.filterMainTree.setProperty ("presetname", "Edited", nullptr);
        p.modMainTree.setProperty ("viewposfactorx", 0.75, nullptr);
        p.fxMainTree.appendChild (juce::ValueTree ("F_B0_", { { "F_B0_k1", 3.0 } }), nullptr);
        p.trigSeqTree.setProperty ("pattern", 4, nullptr);
        p.trigSeqTree.appendChild (juce::ValueTree ("gridptrn2", { { "G_1", "1_4_4" } }), nullptr);
    }
}

TEST (PluginStateXml, WritesVersionPresetNameParametersInTableOrderAndFiveChildren)
{
    auto p = makeProcessor();
    const auto xml = p->createPresetXml();

    ASSERT_TRUE (xml.hasTagName ("NQVANTOR"));
    // Two leading attributes and then 130 parameters, so parameter i sits at position 2 + i, which
    // the loop below relies on.
    ASSERT_EQ (xml.getNumAttributes(), 2 + 130);
    EXPECT_EQ (xml.getAttributeName (0), "pluginVersion");
    EXPECT_NEAR (xml.getDoubleAttribute ("pluginVersion"), 1.15, 1e-9);
    EXPECT_EQ (xml.getAttributeName (1), "presetName");
    EXPECT_EQ (xml.getStringAttribute ("presetName"), "");
    for (int i = 0; i < 130; ++i)
        EXPECT_EQ (xml.getAttributeName (2 + i), p->parameterIds[i]) << i;

    const juce::StringArray expected { "maintree", "filtermain", "modmain", "fxmain", "trigseq" };
    // Must stop the test on a mismatch, since the loop dereferences each child and getChildElement
    // returns null past the end.
    ASSERT_EQ (xml.getNumChildElements(), expected.size());
    for (int i = 0; i < expected.size(); ++i)
        EXPECT_TRUE (xml.getChildElement (i)->hasTagName (expected[i])) << i;
}

TEST (PluginStateXml, ChunkRoundTripReproducesTheStateExactly)
{
    auto source = makeProcessor();
    editEverything (*source);
    const auto saved = stateText (*source);
    const auto chunk = chunkOf (*source);

    // Through a fresh instance, and once more to show a restored state saves the same.
    auto restored = makeProcessor();
    restored->setStateInformation (chunk.getData(), (int) chunk.getSize());
    EXPECT_EQ (stateText (*restored), saved);

    const auto again = chunkOf (*restored);
    auto third = makeProcessor();
    third->setStateInformation (again.getData(), (int) again.getSize());
    EXPECT_EQ (stateText (*third), saved);
}

TEST (PluginStateXml, LockKeepsMasterControlsAndOnlyTheFirstLoadTakesTheLock)
{
    auto presetSource = makeProcessor();
    presetSource->mainTree.setProperty ("lock", 0.0, nullptr);
    // Rows 5, 6 and 126 are the master controls that the lock protects; row 7 is an ordinary
    // parameter that follows the preset in every case.
    for (int row : { 5, 6, 126, 7 })
        presetSource->setParameterValue (row, 0.2f);
    const auto preset = presetSource->createPresetXml();

    struct Case
    {
        const char* name;
        bool firstLoadDone;
        double lockBefore;
        float expectedMaster;
        double expectedLock;
    };
    // The lock in force before the load decides about the master rows, even on a first load. In
    // the third case lockBefore is 1, so the masters stay at 0.9 although the preset's lock of 0
    // is then taken over. In the second case the first load is already spent, so the lock stays at
    // 1 too.
    const Case cases[] {
        { "unlocked follows the preset", true, 0.0, 0.2f, 0.0 },
        { "locked keeps master and lock", true, 1.0, 0.9f, 1.0 },
        { "first load takes the preset's lock", false, 1.0, 0.9f, 0.0 },
    };

    for (const auto& c : cases)
    {
        auto p = makeProcessor();
        // A load without XML still counts as the first one, which uses up the one-time adoption of
        // the preset's lock.
        if (c.firstLoadDone)
            p->loadStateFromXml (nullptr, {});
        // 0.9 differs from the preset's 0.2, so a kept value can be told from a loaded one.
        for (int row : { 5, 6, 126 })
            p->setParameterValue (row, 0.9f);
        p->mainTree.setProperty ("lock", c.lockBefore, nullptr);

        p->loadStateFromXml (&preset, {});

        for (int row : { 5, 6, 126 })
            EXPECT_FLOAT_EQ (p->getParameterValue (row), c.expectedMaster) << c.name << " row " << row;
        EXPECT_FLOAT_EQ (p->getParameterValue (7), 0.2f) << c.name;
        EXPECT_EQ ((double) p->mainTree.getProperty ("lock"), c.expectedLock) << c.name;
    }
}

TEST (PluginStateXml, PresetNameComesFromTheCallerOrTheLoadedTree)
{
    auto source = makeProcessor();
    source->filterMainTree.setProperty ("presetname", "Stored", nullptr);
    const auto xml = source->createPresetXml();

    // An empty name from the caller leaves the name stored in the tree; any other replaces it.
    const std::pair<juce::String, juce::String> cases[] { { "", "Stored" }, { "From File", "From File" } };
    for (const auto& [given, expected] : cases)
    {
        auto p = makeProcessor();
        p->loadStateFromXml (&xml, given);
        EXPECT_EQ (p->filterMainTree.getProperty ("presetname").toString(), expected);
    }
}

TEST (PluginStateXml, OldDelayStatesGetTheFreeTimeSlotsOnTheSyncedTime)
{
    struct Case
    {
        double version;
        double sync;
        double expectedSlot;
    };
    // The delay is saved with k1 = 3 and j1 = 7. Version 1.01 with sync 0 loads j1 as 3, copied
    // from k1, while sync 1 keeps 7. From 1.02 on, j1 stays 7 even with sync 0. Version 0.0 stands
    // for a missing attribute, which loads like an old state.
    const Case cases[] { { 1.01, 0.0, 3.0 }, { 1.01, 1.0, 7.0 }, { 1.15, 0.0, 7.0 }, { 1.02, 0.0, 7.0 }, { 0.0, 0.0, 3.0 } };

    for (const auto& c : cases)
    {
        auto source = makeProcessor();
        juce::ValueTree delay ("F_B0_");
        delay.setProperty ("F_B0_h0", c.sync, nullptr);
        delay.setProperty ("F_B0_k1", 3.0, nullptr);
        delay.setProperty ("F_B0_j1", 7.0, nullptr);
        source->fxMainTree.appendChild (delay, nullptr);
        auto xml = source->createPresetXml();
        // createPresetXml writes the current version, so the older one has to be put in
        // afterwards.
        if (c.version == 0.0)
            xml.removeAttribute ("pluginVersion");
        else
            xml.setAttribute ("pluginVersion", c.version);

        auto p = makeProcessor();
        p->loadStateFromXml (&xml, {});
        const auto loaded = p->fxMainTree.getChildWithName ("F_B0_");
        ASSERT_TRUE (loaded.isValid());
        EXPECT_EQ ((double) loaded.getProperty ("F_B0_j1"), c.expectedSlot) << c.version << " sync " << c.sync;
    }
}

TEST (PluginStateXml, MissingChildrenLeaveTheirTreesAndOtherTagsChangeNothingButTheUndoHistory)
{
    auto p = makeProcessor();
    p->trigSeqTree.setProperty ("pattern", 5, nullptr);
    p->setParameterValue (7, 0.4f);

    auto xml = p->createPresetXml();
    xml.removeChildElement (xml.getChildByName ("trigseq"), true);
    // A1_a0 is the attribute of row 7, saved as 0.4 and overwritten here so that the load visibly
    // takes effect.
    xml.setAttribute ("A1_a0", 0.6);
    // Set after the save, so 6 appears nowhere in the XML and can only survive if the load leaves
    // this tree alone.
    p->trigSeqTree.setProperty ("pattern", 6, nullptr);
    p->loadStateFromXml (&xml, {});
    EXPECT_EQ ((int) p->trigSeqTree.getProperty ("pattern"), 6);
    EXPECT_FLOAT_EQ (p->getParameterValue (7), 0.6f);
    // Without a trigseq child there are no patterns to read again, so this timer is not started.
    EXPECT_FALSE (p->seqData.isTimerRunning (GateCtrlSeqData::readPatternsTimer));

    // With a foreign root tag even a known attribute is ignored: row 7 stays at 0.6 instead of
    // going to 0.1.
    juce::XmlElement other ("SOMETHINGELSE");
    other.setAttribute ("A1_a0", 0.1);
    // Goes through the undo manager to create a step that the load can clear; without it the
    // canUndo check after the load would prove nothing.
    p->filterMainTree.setProperty ("A1_b0", 0.3, &p->undoManager);
    ASSERT_TRUE (p->undoManager.canUndo());
    p->loadStateFromXml (&other, {});
    EXPECT_FLOAT_EQ (p->getParameterValue (7), 0.6f);
    EXPECT_FALSE (p->undoManager.canUndo());
    EXPECT_FALSE (p->firstStateLoad);
}

TEST (PluginStateXml, PresetFilesUseCrLfAndLoadBackTheSameState)
{
    auto source = makeProcessor();
    editEverything (*source);
    const auto file = juce::File::createTempFile (PluginStateXml::presetFileExtension);
    ASSERT_TRUE (PluginStateXml::writePresetFile (source->createPresetXml(), file));

    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.contains ("\r\n"));
    // Once every CR LF pair is removed, a remaining LF must have been a bare one.
    EXPECT_FALSE (text.replace ("\r\n", "").contains ("\n"));

    auto xml = PluginStateXml::readPresetFile (file);
    ASSERT_NE (xml, nullptr);
    auto p = makeProcessor();
    p->loadStateFromXml (xml.get(), {});
    EXPECT_EQ (stateText (*p), stateText (*source));
    file.deleteFile();
}

TEST (PluginStateXml, LoadClearsUndoAndRestartsTheTimersItNeeds)
{
    auto p = makeProcessor();
    p->filterMainTree.setProperty ("A1_b0", 0.3, &p->undoManager);
    // Set by hand, so the false expected below can only come from the load.
    p->canUndo = true;
    const auto xml = p->createPresetXml();
    p->loadStateFromXml (&xml, {});

    EXPECT_FALSE (p->undoManager.canUndo());
    EXPECT_FALSE ((bool) p->canUndo.getValue());
    // Checked before the message loop runs, while no timer callback has had a chance to stop its
    // timer.
    for (auto id : { EditorReload, ClearUndo, UndoRedoState })
        EXPECT_TRUE (p->isTimerRunning (id)) << id;
    EXPECT_TRUE (p->seqData.isTimerRunning (GateCtrlSeqData::readPatternsTimer));

    // Timer 4 stops itself; with no editor open nothing is posted.
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return ! p->isTimerRunning (EditorReload); }, 10000));
}
