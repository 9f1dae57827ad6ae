#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/NqMessageWindow.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/FX_UnitPanelBase.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginSettingState.h"
#include "processor/PluginStateXml.h"
#include "support/FullRacksState.h"
#include "support/HeadlessJuce.h"
#include "support/HostileText.h"
#include "support/ProcessorState.h"

#include "../gui/widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <functional>

// Nesting that once reached a recursive parse from every reader of outside
// text: the host's chunk (both formats' wrappers call setStateInformation),
// a whole preset, a unit preset and the settings file read at construction.
// Each is refused with the sentence that names why, and nothing changes.
namespace
{
    using HostileText::nestingOpening;
    using HostileText::numNestingOpenings;
    using nqtest::stateText;

    juce::String expectedRefusal (int opening)
    {
        // The comment and the CDATA section are read as what they are, so
        // the nesting behind them meets the depth bound; the other three are
        // malformed tags.
        if (opening == 2 || opening == 3)
            return "The file nests its tags deeper than " + juce::String (PluginStateXml::maxNestingDepth) +
                   " levels and is not read.";
        return "The file is not readable XML.";
    }

    // Runs call on a thread with the given stack while this (the message
    // thread) keeps its loop running for what the call waits on.
    bool runOnStack (size_t stackBytes, std::function<void()> call)
    {
        struct Runner : juce::Thread
        {
            Runner (size_t bytes, std::function<void()> c)
                : juce::Thread ("host thread", bytes)
                , work (std::move (c))
            {
            }
            void run() override
            {
                work();
                finished = true;
            }
            std::function<void()> work;
            std::atomic<bool> finished{ false };
        } runner (stackBytes, std::move (call));

        if (! runner.startThread())
            return false;
        const auto ended = nqtest::runMessageLoopUntil ([&] { return runner.finished.load(); }, 20000);
        runner.waitForThreadToExit (5000);
        return ended;
    }

    struct Depth
    {
        const char* name;
        size_t stackBytes; // 0: the test's own thread
        int levels;
    };

    // 100,000 levels on the test's thread; on a host thread of 256 KB, 1,000
    // levels (7 KB of text) were enough to overflow, on 64 KB 200.
    const Depth depths[] = {
        { "100,000 levels", 0, 100000 },
        { "1,000 levels on a 256 KB stack", 256 * 1024, 1000 },
        { "200 levels on a 64 KB stack", 64 * 1024, 200 },
    };
} // namespace

TEST (HostileTextNesting, HostChunksAreRefusedOnAnyStackAndChangeNothing)
{
    for (const auto format : { juce::AudioProcessor::wrapperType_VST3, juce::AudioProcessor::wrapperType_VST })
    {
        juce::AudioProcessor::setTypeOfNextNewPlugin (format);
        auto owner = std::make_unique<NQVantorAudioProcessor>();
        juce::AudioProcessor::setTypeOfNextNewPlugin (juce::AudioProcessor::wrapperType_Undefined);
        auto& p = *owner;
        p.valueTreeState.getParameter ("A0_f0")->setValueNotifyingHost (0.3f);
        const auto before = stateText (p);

        for (const auto& depth : depths)
            for (int opening = 0; opening < numNestingOpenings; ++opening)
            {
                SCOPED_TRACE (juce::String (owner->getWrapperTypeDescription (format)) + ", " + depth.name + ", " +
                              nestingOpening (opening, "NQVANTOR", 0));
                const auto chunk = HostileText::stateChunk (nestingOpening (opening, "NQVANTOR", depth.levels));

                EXPECT_EQ (PluginStateXml::readBinary (chunk.getData(), (int) chunk.getSize()).refusal,
                           expectedRefusal (opening));

                const auto load = [&] { p.setStateInformation (chunk.getData(), (int) chunk.getSize()); };
                if (depth.stackBytes == 0)
                    load();
                else
                    ASSERT_TRUE (runOnStack (depth.stackBytes, load));
                EXPECT_EQ (stateText (p), before);
                EXPECT_TRUE (p.takeHostStateNotice().contains (expectedRefusal (opening)));
            }
    }
}

// A session that comes back with the plug-in's settings unchanged says why:
// an editor already open shows the refusal once the message loop turns, and
// one opened later shows what was refused before it opened.
TEST (HostileTextNesting, ARefusedHostStateIsToldOverTheEditor)
{
    const auto chunk = HostileText::stateChunk (nestingOpening (0, "NQVANTOR", 1000));
    const auto shownText = [] (nqtest::EditorRig& rig) {
        auto* window = dynamic_cast<NqMessageWindow*> (rig.editor->getMessageWindow());
        return window != nullptr ? window->getText() : juce::String();
    };

    {
        nqtest::EditorRig rig;
        EXPECT_EQ (shownText (rig), juce::String());
        rig.processor->setStateInformation (chunk.getData(), (int) chunk.getSize());
        nqtest::runMessageLoopUntil ([&] { return shownText (rig).isNotEmpty(); }, 5000);
        EXPECT_TRUE (shownText (rig).contains (expectedRefusal (0))) << shownText (rig);
    }

    {
        NQVantorAudioProcessor p;
        p.setStateInformation (chunk.getData(), (int) chunk.getSize());
        std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditorIfNeeded());
        auto* ours = dynamic_cast<NQVantorAudioProcessorEditor*> (editor.get());
        ASSERT_NE (ours, nullptr);
        auto* window = dynamic_cast<NqMessageWindow*> (ours->getMessageWindow());
        ASSERT_NE (window, nullptr);
        EXPECT_TRUE (window->getText().contains (expectedRefusal (0))) << window->getText();
        editor.reset();
    }

    // Nothing given is nothing to tell.
    NQVantorAudioProcessor p;
    p.setStateInformation (nullptr, 0);
    EXPECT_EQ (p.takeHostStateNotice(), juce::String());
}

// The deepest state the plug-in writes itself (the shaper's points sit four
// levels down) still loads from a host thread with a 64 KB stack.
TEST (HostileTextNesting, TheDeepestOwnStateLoadsOnASmallStack)
{
    auto state = nqtest::fullRacksState();
    auto* shape =
        state->getChildByName ("modmain")->createNewChildElement ("M_F0_")->createNewChildElement ("editorvt");
    for (int i = 1; i <= 3; ++i)
    {
        shape->setAttribute ("M_F0_s_x" + juce::String (i), 0.25 * (i - 1));
        shape->setAttribute ("M_F0_s_y" + juce::String (i), 0.5);
        shape->setAttribute ("M_F0_s_c" + juce::String (i), 0.0);
    }
    state->getChildByName ("trigseq")
        ->getChildByName ("probptrn")
        ->createNewChildElement ("ptrn1")
        ->setAttribute ("prob1", 0.5);

    auto source = std::make_unique<NQVantorAudioProcessor>();
    source->loadStateFromXml (state.get(), {});
    nqtest::runMessageLoopFor (200);
    const auto chunk = nqtest::chunkOf (*source);
    const auto written = stateText (*source);
    ASSERT_TRUE (written.contains ("<editorvt") && written.contains ("<ptrn1"));

    auto p = std::make_unique<NQVantorAudioProcessor>();
    ASSERT_TRUE (runOnStack (64 * 1024, [&] { p->setStateInformation (chunk.getData(), (int) chunk.getSize()); }));
    EXPECT_EQ (stateText (*p), written);
}

// The file reader under both preset loaders and the settings file, on the
// small stacks of a host's thread.
TEST (HostileTextNesting, FilesAreRefusedOnAnyStack)
{
    const auto file = juce::File::createTempFile ("nq-nesting.nqvntr");

    for (const auto& depth : depths)
        for (int opening = 0; opening < numNestingOpenings; ++opening)
        {
            SCOPED_TRACE (juce::String (depth.name) + ", " + nestingOpening (opening, "NQVANTOR", 0));
            ASSERT_TRUE (file.replaceWithText (nestingOpening (opening, "NQVANTOR", depth.levels)));

            PluginStateXml::XmlRead read;
            const auto call = [&] { read = PluginStateXml::readXmlFile (file); };
            if (depth.stackBytes == 0)
                call();
            else
                ASSERT_TRUE (runOnStack (depth.stackBytes, call));
            EXPECT_EQ (read.outcome, PluginStateXml::XmlRead::Outcome::refused);
            EXPECT_EQ (read.refusal, expectedRefusal (opening));
        }

    file.deleteFile();
}

TEST (HostileTextNesting, AWholePresetIsRefusedWithTheReasonAndChangesNothing)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    const auto folder = juce::File::createTempFile ("nq-nesting-presets");
    ASSERT_TRUE (folder.createDirectory());
    p.presetLocation = folder.getFullPathName();
    const auto before = stateText (p);

    for (int opening = 0; opening < numNestingOpenings; ++opening)
    {
        SCOPED_TRACE (nestingOpening (opening, "NQVANTOR", 0));
        const auto file = folder.getChildFile ("Hostile" + juce::String (opening) + ".nqvntr");
        ASSERT_TRUE (file.replaceWithText (nestingOpening (opening, "NQVANTOR", 100000)));

        EXPECT_FALSE (rig.editor->loadPresetFile (file));
        auto* window = dynamic_cast<NqMessageWindow*> (rig.editor->getMessageWindow());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getText(), expectedRefusal (opening));
        EXPECT_EQ (stateText (p), before);
    }

    folder.deleteRecursively (false);
}

// A unit preset chosen from the Haas unit's menu (type 35, ".fxhaas").
TEST (HostileTextNesting, AUnitPresetIsRefusedWithTheReasonAndAppliesNothing)
{
    nqtest::EditorRig rig;
    auto& p = *rig.processor;
    auto& rack = rig.editor->getMainPanel()->getFxRack();
    const auto folder = juce::File::createTempFile ("nq-nesting-units");
    ASSERT_TRUE (folder.createDirectory());
    p.presetLocationMod = folder.getFullPathName();

    ASSERT_TRUE (nqtest::runMessageLoopUntil ([&] { return rack.getContent().getNumUnits() > 0; }, 3000));
    p.fxMainTree.setProperty ("F_Z0_b0", "FX:10 360", nullptr);
    rack.rebuildFromOrder();
    auto* haas = rack.getContent().findUnit (35);
    ASSERT_NE (haas, nullptr);
    auto tree = haas->getUnitTree();
    tree.setProperty ("F_I1_c0", 0.25, nullptr);
    const auto before = stateText (p);

    for (int opening = 0; opening < numNestingOpenings; ++opening)
    {
        SCOPED_TRACE (nestingOpening (opening, "Preset", 0));
        const auto file = folder.getChildFile ("hostile" + juce::String (opening) + ".fxhaas");
        ASSERT_TRUE (file.replaceWithText (nestingOpening (opening, "Preset", 100000)));
        haas->buildUnitMenu(); // lists the folder
        const auto index = haas->getPresetFiles().indexOf (file.getFullPathName());
        ASSERT_GE (index, 0);

        haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + index);
        auto* window = dynamic_cast<NqMessageWindow*> (rig.editor->getMessageWindow());
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getText(), expectedRefusal (opening));
        EXPECT_DOUBLE_EQ ((double) tree.getProperty ("F_I1_c0"), 0.25);
        EXPECT_EQ (stateText (p), before);
    }

    folder.deleteRecursively (false);
}

// The settings file is read while a host scans its plug-ins: each opening is
// kept aside at construction, the defaults apply, and the first editor says
// why.
TEST (HostileTextNesting, ASettingsFileIsKeptAsideAtConstruction)
{
    const auto file = PluginSettingState().getSettingsFileLocation();
    ASSERT_TRUE (file.getFullPathName().startsWith (
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()))
        << "tests must not write outside the temporary home folder";
    const auto aside = file.getSiblingFile ("NQ-Vantor.ini.unreadable");

    for (int opening = 0; opening < numNestingOpenings; ++opening)
    {
        SCOPED_TRACE (nestingOpening (opening, "PROPERTIES", 0));
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        aside.deleteFile();
        const auto text = nestingOpening (opening, "PROPERTIES", 100000);
        ASSERT_TRUE (file.replaceWithText (text));

        auto p = std::make_unique<NQVantorAudioProcessor>();
        EXPECT_EQ (p->windowWidth, 1140);
        EXPECT_EQ (aside.loadFileAsString(), text);
        EXPECT_TRUE (p->takeSettingsNotice().contains (expectedRefusal (opening)));
        p.reset();
    }

    file.deleteFile();
    aside.deleteFile();
}

// 100,000 foreign keys (3.3 MB) made every start take minutes while JUCE's
// properties reader took them in; the file is now read at once, its own key
// taken, nothing moved aside, and the settings written afterwards hold none
// of the foreign keys.
TEST (HostileTextNesting, ASettingsFileFloodedWithKeysLoadsAtOnceAndKeepsOnlyItsOwnKeys)
{
    const auto file = PluginSettingState().getSettingsFileLocation();
    ASSERT_TRUE (file.getFullPathName().startsWith (
        juce::File::getSpecialLocation (juce::File::userHomeDirectory).getFullPathName()))
        << "tests must not write outside the temporary home folder";
    const auto aside = file.getSiblingFile ("NQ-Vantor.ini.unreadable");
    ASSERT_TRUE (file.getParentDirectory().createDirectory());
    aside.deleteFile();

    juce::MemoryOutputStream text;
    text << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n  <VALUE name=\"window_width\" val=\"1300\"/>\n";
    for (int i = 0; i < 100000; ++i)
        text << "  <VALUE name=\"j" << i << "\" val=\"1\"/>\n";
    text << "</PROPERTIES>\n";
    ASSERT_TRUE (file.replaceWithText (text.toString()));

    std::unique_ptr<NQVantorAudioProcessor> p;
    EXPECT_LT (nqtest::hostile::millisecondsOf ([&] { p = std::make_unique<NQVantorAudioProcessor>(); }), 3000.0);
    EXPECT_EQ (p->takeSettingsNotice(), juce::String());
    EXPECT_FALSE (aside.existsAsFile());
    EXPECT_EQ (p->windowWidth, 1300);
    p->saveSettings();
    p.reset();
    const auto written = file.loadFileAsString();
    EXPECT_FALSE (written.contains ("\"j1\""));
    EXPECT_TRUE (written.contains ("<VALUE name=\"window_width\" val=\"1300\"/>"));

    file.deleteFile();
    aside.deleteFile();
}
