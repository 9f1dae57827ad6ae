/*
 * Exercises whole-preset handling end to end: listing presets in a menu, stepping through them,
 * loading, saving over, saving as, and refusing bad files. A fixture owns an editor rig and a
 * temporary preset folder, and answers the editor's two file questions from its own fields, so a
 * save runs to its end inside one call. Tests drive the editor by menu id, step or direct call,
 * then read the result from the processor's state, the disk and the message window. Menu ids are
 * one-based positions in the editor's path list. Button changes that come from values need the
 * message loop to run before they are checked.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/NqMainMenuHandler.h"
#include "gui/editor/NqMessageWindow.h"
#include "gui/editor/PresetFiles.h"
#include "gui/editor/Vantor_MenuPanel.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/Mod_MainPanel.h"
#include "processor/NQVantorAudioProcessor.h"
#include "processor/PluginStateXml.h"
#include "support/AllocationCounter.h"
#include "support/HeadlessJuce.h"
#include "support/HostileText.h"

#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
    // Owns a directory for the length of one test. createTempFile only picks an unused name, so
    // the constructor has to create the directory itself. The false passed to deleteRecursively
    // means links are not followed, which matters because buildLibrary puts a link to this very
    // root inside it.
    struct TempFolder
    {
        juce::File root = juce::File::createTempFile ("nq-wholepresets");
        TempFolder() { root.createDirectory(); }
        ~TempFolder() { root.deleteRecursively (false); }
    };

    // Every item of a menu as "path/text=id", with a trailing "*" when ticked
    // and "path/" for a submenu, depth first in menu order.
    void flatten (const juce::PopupMenu& menu, const juce::String& path, juce::StringArray& out)
    {
        // The iterator is left non-recursive, and submenus are entered by hand below, because only
        // then is the parent path known and can be put in front of each item's text.
        for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        {
            const auto& item = it.getItem();
            if (item.subMenu != nullptr)
            {
                // A submenu is written as a line of its own before its contents, so an empty
                // folder still shows up, as "Empty/". The submenu's own id and tick are not
                // recorded.
                out.add (path + item.text + "/");
                flatten (*item.subMenu, path + item.text + "/", out);
            }
            else if (item.isSeparator)
                out.add ("-");
            else
                out.add (path + item.text + "=" + juce::String (item.itemID) + (item.isTicked ? "*" : ""));
        }
    }

    // Starts the recursive overload with an empty path, so items at the top level carry no prefix.
    juce::StringArray flatten (const juce::PopupMenu& menu)
    {
        juce::StringArray out;
        flatten (menu, {}, out);
        return out;
    }

    // Member order matters here: the references bind to objects that rig creates, and root copies
    // the path from folder, so rig and folder must be declared before them. Destruction runs in
    // reverse, which deletes the folder on disk while the rig still exists. The editor reference
    // dangles once a test resets rig.editor.
    struct WholePresetFixture : public ::testing::Test
    {
        nqtest::EditorRig rig;
        NQVantorAudioProcessor& p = *rig.processor;
        NQVantorAudioProcessorEditor& editor = *rig.editor;
        TempFolder folder;
        juce::File root = folder.root;

        // Calls of the save-as chooser seam, answered by chosenFile.
        int chooserCalls = 0;
        // chosenFile starts as an empty File, which is what the save code gets when the chooser is
        // cancelled. A test that never sets it can count chooser calls without writing a file.
        juce::File chooserStart, chosenFile;
        // Calls of the replace question, answered by replaceAnswer.
        juce::Array<juce::File> askedAbout;
        bool replaceAnswer = false;

        // Points the processor at the temporary folder and replaces both of the editor's questions
        // with functions that answer at once. Because done and answer are called before these
        // functions return, a test can check the outcome directly after savePreset. A test that
        // needs a late answer installs its own chooseSaveTarget.
        void SetUp() override
        {
            p.presetLocation = root.getFullPathName();
            editor.chooseSaveTarget = [this] (const juce::File& start, std::function<void (const juce::File&)> done) {
                ++chooserCalls;
                chooserStart = start;
                done (chosenFile);
            };
            editor.askToReplace = [this] (const juce::File& existing, std::function<void (bool)> answer) {
                askedAbout.add (existing);
                answer (replaceAnswer);
            };
        }

        // A preset file holding the current state.
        juce::File writePreset (const juce::String& relativePath)
        {
            // Creates the parent folders and writes through PluginStateXml rather than the editor,
            // so the current preset file stays as it was. The checks are EXPECT, not ASSERT,
            // because ASSERT needs a function returning void and this one returns the file.
            const auto file = root.getChildFile (relativePath);
            EXPECT_TRUE (file.getParentDirectory().createDirectory());
            EXPECT_TRUE (PluginStateXml::writePresetFile (p.createPresetXml(), file));
            return file;
        }

        juce::String presetName() const { return p.filterMainTree.getProperty ("presetname").toString(); }

        // The title of the message shown over the editor ("" for none); the
        // message is closed, so the next check starts from none.
        juce::String takeMessage()
        {
            // A window of another type gives a null pointer from the cast, just as no window does,
            // so both read as "". A test that also wants the body text has to fetch it before
            // calling this, since the window is closed here.
            auto* window = dynamic_cast<NqMessageWindow*> (editor.getMessageWindow());
            const auto title = window != nullptr ? window->getTitle() : juce::String();
            editor.closeMessageWindow();
            return title;
        }

        void makeUndoableChange()
        {
            // Opening a new transaction first keeps the property change apart from earlier
            // undoable actions. The ASSERT only leaves this helper, so a failure is recorded but
            // the calling test goes on.
            p.undoManager.beginNewTransaction();
            p.mainTree.setProperty ("lock", 1, &p.undoManager);
            ASSERT_TRUE (p.undoManager.canUndo());
        }

        // A library with sub-folders, a file in the root, an empty folder,
        // names with dots, an extension in capitals and a link back up.
        void buildLibrary()
        {
            // Listed without the root file, this gives four presets, depth first: D1 is 1, B1 is
            // 2, b2 is 3 and My.Pad.v2 is 4. Several tests depend on these numbers, so adding a
            // preset in a sub-folder here shifts their expected ids.
            for (const auto* path : { "Root.nqvntr", "Bass/B1.nqvntr", "Bass/b2.NQVNTR", "Bass/Deep/D1.nqvntr",
                                      "keys/My.Pad.v2.nqvntr" })
                writePreset (path);
            root.getChildFile ("keys/notes.txt").replaceWithText ("not a preset");
            root.getChildFile ("Empty").createDirectory();
            // The link makes the tree endless for a walk that follows it: keys/loop/keys/loop and
            // so on. The expected menus hold no "loop" entry.
            ASSERT_EQ (symlink (root.getFullPathName().toRawUTF8(),
                                root.getChildFile ("keys/loop").getFullPathName().toRawUTF8()),
                       0);
        }
    };
} // namespace

//==============================================================================
TEST_F (WholePresetFixture, PresetBarButtonsSitAtTheirBoundsAt576By30)
{
    auto& bar = editor.getMainPanel()->getPresetBar();
    // The bounds below are relative to the bar. From the menu button on, each button begins two
    // pixels after the one before it ends: 84 + 48 + 2 = 134, 134 + 257 + 2 = 393, and so on to
    // 447 + 52 + 2 = 501. Widening one button therefore moves all those to its right.
    ASSERT_EQ (bar.getBounds(), juce::Rectangle<int> (292, 2, 576, 30));

    EXPECT_EQ (bar.getSlots()[0], juce::Rectangle<int> (11, 6, 72, 20)); // stays empty
    EXPECT_EQ (bar.getMenuButton().getBounds(), juce::Rectangle<int> (84, 6, 48, 20));
    EXPECT_EQ (bar.getPresetButton().getBounds(), juce::Rectangle<int> (134, 6, 257, 20));
    EXPECT_EQ (bar.getPreviousButton().getBounds(), juce::Rectangle<int> (393, 6, 25, 20));
    EXPECT_EQ (bar.getNextButton().getBounds(), juce::Rectangle<int> (420, 6, 25, 20));
    EXPECT_EQ (bar.getSaveButton().getBounds(), juce::Rectangle<int> (447, 6, 52, 20));
    EXPECT_EQ (bar.getSaveAsButton().getBounds(), juce::Rectangle<int> (501, 6, 63, 20));
    // The undo button takes up no room in this bar, yet it exists and keeps its enabled state,
    // which the next test reads.
    EXPECT_TRUE (bar.getUndoButton().getBounds().isEmpty());

    EXPECT_EQ (bar.getMenuButton().getComponentID(), "menu");
    EXPECT_EQ (bar.getSaveButton().getTooltip(), "Overwrites the existing preset");
    EXPECT_EQ (bar.getSaveAsButton().getConnectedEdgeFlags(), (int) juce::Button::ConnectedOnLeft);
    EXPECT_EQ (bar.getSaveButton().findColour (juce::TextButton::buttonColourId).getARGB(), 0xff3b3c3du);
    EXPECT_EQ (bar.getSaveButton().getProperties()["outlinecolor"].toString(), "ff161616");
}

TEST_F (WholePresetFixture, PresetButtonFollowsThePresetNameAndUndoButtonsTheUndoState)
{
    auto& bar = editor.getMainPanel()->getPresetBar();
    EXPECT_EQ (presetName(), "Preset"); // written when missing
    EXPECT_EQ (bar.getPresetButton().getButtonText(), "Preset");

    // Value changes arrive through the message loop.
    const auto shows = [&bar] (const char* text) {
        return nqtest::runMessageLoopUntil ([&] { return bar.getPresetButton().getButtonText() == text; }, 3000);
    };
    p.filterMainTree.setProperty ("presetname", "Warm Pad", nullptr);
    EXPECT_TRUE (shows ("Warm Pad"));
    // An empty name must leave the old text standing. There is no change to wait for, so the loop
    // runs for a fixed 100 ms, giving a wrong update time to arrive before the text is checked.
    p.filterMainTree.setProperty ("presetname", "", nullptr);
    nqtest::runMessageLoopFor (100);
    EXPECT_EQ (bar.getPresetButton().getButtonText(), "Warm Pad");

    EXPECT_FALSE (bar.getUndoButton().isEnabled());
    const auto enabled = [] (juce::Button& b, bool expected) {
        return nqtest::runMessageLoopUntil ([&] { return b.isEnabled() == expected; }, 3000);
    };
    // The undo state is a number, not a flag: 1 enables the button, while 0.4 disables it again.
    // Being above zero is not enough.
    p.canUndo = 1;
    EXPECT_TRUE (enabled (bar.getUndoButton(), true));
    p.canUndo = 0.4;
    EXPECT_TRUE (enabled (bar.getUndoButton(), false));
    p.canRedo = 1;
    EXPECT_TRUE (enabled (bar.getRedoButton(), true));

    // Built while the processor can already undo: disabled until it changes.
    p.canUndo = 1;
    // This panel binds to the same values as the editor's bar, but is checked without running the
    // message loop, so it shows the state straight after construction.
    Vantor_MenuPanel fresh (p.filterMainTree, p.canUndo, p.canRedo, p.propertyBinder);
    EXPECT_FALSE (fresh.getUndoButton().isEnabled());
}

TEST_F (WholePresetFixture, SaveChoiceMenuLeadsToSaveOverOrSaveAs)
{
    auto& bar = editor.getMainPanel()->getPresetBar();
    EXPECT_EQ (flatten (Vantor_MenuPanel::buildSaveMenu()), (juce::StringArray { "Overwrite=1000", "Save as new=1001" }));

    // "Overwrite" without a current preset asks for a name instead.
    bar.handleSaveMenuResult (Vantor_MenuPanel::overwriteItem);
    // The count goes to 1 because no preset file is current, and the chooser starts in root, the
    // location that SetUp stored. chosenFile is empty, so nothing is saved.
    EXPECT_EQ (chooserCalls, 1);
    EXPECT_EQ (chooserStart, root);
    // 0 is what a JUCE popup menu returns when it is dismissed, and 7 is a dialog result with no
    // action. Both must leave the count at 1; only dialogResult (1) goes on to the chooser.
    bar.handleSaveMenuResult (0);
    bar.dialogResult (7);
    EXPECT_EQ (chooserCalls, 1);
    bar.dialogResult (1);
    EXPECT_EQ (chooserCalls, 2);
}

//==============================================================================
TEST_F (WholePresetFixture, MainMenuItemsAndWindowSizes)
{
    // The ids are spelled out as numbers, so renumbering an item fails here even if the code that
    // builds the menu and the code that handles it change together. The sixteen sizes run without
    // a gap from 100000019 to 100000034, which the loop below relies on when it adds i to the
    // first.
    EXPECT_EQ (flatten (editor.buildMainMenu()),
               (juce::StringArray { "Initialize All Param Values=100000003", "-", "Set Preset Folder Location=100000006",
                                    "Open Preset Folder=100000007", "-", "Resize/", "Resize/50%=100000019",
                                    "Resize/60%=100000020", "Resize/70%=100000021", "Resize/80%=100000022",
                                    "Resize/90%=100000023", "Resize/100%=100000024", "Resize/110%=100000025",
                                    "Resize/120%=100000026", "Resize/130%=100000027", "Resize/140%=100000028",
                                    "Resize/150%=100000029", "Resize/160%=100000030", "Resize/170%=100000031",
                                    "Resize/180%=100000032", "Resize/190%=100000033", "Resize/200%=100000034", "-",
                                    "Reset Window Size=100000014", "-", "Visit Orvanta=100000008",
                                    "Go to Manual Page=100000009", "Bug Report=100000010", "-", "About=100000013" }));

    // Each pair is 1160 x 760 times the scale, so 50% is 580 x 380. The height at 130% is 987
    // although 760 x 1.3 is 988, which is why the sizes are listed and not worked out in the loop:
    // a rounded product would not match what the editor gives.
    const std::pair<int, int> sizes[] = { { 580, 380 },   { 696, 456 },   { 812, 532 },   { 928, 608 },
                                          { 1044, 684 },  { 1160, 760 },  { 1276, 836 },  { 1392, 912 },
                                          { 1508, 987 },  { 1624, 1064 }, { 1740, 1140 }, { 1856, 1216 },
                                          { 1972, 1292 }, { 2088, 1368 }, { 2204, 1444 }, { 2320, 1520 } };
    for (int i = 0; i < 16; ++i)
    {
        editor.handleMenuResult (MainMenuItemId::firstWindowSize + i);
        EXPECT_EQ (editor.getWidth(), sizes[i].first) << i;
        EXPECT_EQ (editor.getHeight(), sizes[i].second) << i;
        EXPECT_FLOAT_EQ (NqMainMenuHandler::windowScaleForItem (MainMenuItemId::firstWindowSize + i),
                         0.5f + 0.1f * (float) i);
    }

    // Ids no menu gives out change nothing.
    for (const int id : { 0, -1, 100000011, 100000035, (int) MainMenuItemId::lastPresetItem })
        editor.handleMenuResult (id);
    // The loop over the sizes ended at 200%, so the width has to be still 2320 after the unknown
    // ids. The last preset id is among them: no preset menu has been built, and it must not load
    // anything.
    EXPECT_EQ (editor.getWidth(), 2320);

    // "Open Preset Folder" with a folder that was deleted, and "About".
    p.presetLocation = root.getChildFile ("Deleted").getFullPathName();
    editor.handleMenuResult (MainMenuItemId::openPresetFolder);
    EXPECT_EQ (takeMessage(), "Preset folder not found");
    editor.handleMenuResult (MainMenuItemId::about);
    EXPECT_TRUE (takeMessage().contains ("VST is a trademark of Steinberg Media Technologies GmbH"));

    // Runs while the window is still at 200%, so the return to 1160 x 760 is a real change and not
    // the starting size read again.
    editor.handleMenuResult (MainMenuItemId::resetWindowSize);
    EXPECT_EQ (editor.getBounds().getWidth(), 1160);
    EXPECT_EQ (editor.getHeight(), 760);
}

TEST_F (WholePresetFixture, InitialiseAllResetsTheNameAndEmptiesTheEffectRack)
{
    p.filterMainTree.setProperty ("presetname", "Warm Pad", nullptr);
    p.fxMainTree.setProperty ("F_Z0_b0", "FX:10 80", nullptr);
    // The effect was written straight into the tree, so the panel is told to reload. The rack then
    // shows it before the reset is asked to remove it.
    editor.getMainPanel()->refreshAfterStateLoad();

    editor.handleMenuResult (MainMenuItemId::initialiseAll);
    // The name in the tree is right as soon as the handler returns, whereas the button's text
    // follows through the message loop and has to be waited for.
    EXPECT_EQ (presetName(), "Preset");
    auto& nameButton = editor.getMainPanel()->getPresetBar().getPresetButton();
    EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return nameButton.getButtonText() == "Preset"; }, 3000));
    // "FX:10 80" becomes "FX:10": the slot's entry stays in the tree and only the part after the
    // space goes.
    EXPECT_EQ (p.fxMainTree.getProperty ("F_Z0_b0").toString(), "FX:10");
}

//==============================================================================
TEST_F (WholePresetFixture, PresetMenuListsSubFoldersDepthFirstAndTicksTheCurrentPreset)
{
    buildLibrary();
    const auto b1 = root.getChildFile ("Bass/B1.nqvntr").getFullPathName();

    // Within a folder its sub-folders come before its files, so D1 gets id 1 ahead of B1. B1 and
    // b2 sort together whatever their case, and the extension in capitals counts as a preset.
    // notes.txt, the link and the file in the root are left out, and "My.Pad.v2" loses only its
    // last extension.
    EXPECT_EQ (flatten (editor.buildPresetMenu (root, b1)),
               (juce::StringArray { "Bass/", "Bass/Deep/", "Bass/Deep/D1=1", "Bass/B1=2*", "Bass/b2=3", "Empty/",
                                    "keys/", "keys/My.Pad.v2=4" }));
    EXPECT_TRUE (editor.currentMarked);
    // Building the menu also fills presetPaths, in id order. Id 2 is B1, found at index 1, and id
    // 3 is b2, at index 2; the handler relies on this offset of one.
    ASSERT_EQ (editor.presetPaths.size(), 4u);
    EXPECT_EQ (editor.presetPaths[1], b1);
    EXPECT_EQ (editor.presetPaths[2], root.getChildFile ("Bass/b2.NQVNTR").getFullPathName());

    EXPECT_FALSE (flatten (editor.buildPresetMenu (root, {})).joinIntoString (",").contains ("*"));
    EXPECT_FALSE (editor.currentMarked);

    // A missing folder must also empty the list left by the menu before it. Otherwise ids 1 to 4
    // would go on loading presets that the new menu does not show.
    EXPECT_EQ (editor.buildPresetMenu (root.getChildFile ("missing"), {}).getNumItems(), 0);
    EXPECT_TRUE (editor.presetPaths.empty());

    // Without a built menu, a listed id walks the folder again, root files included.
    editor.rebuildPresetList (root, true);
    // The four presets from sub-folders plus Root.nqvntr. Files in the root come last, so
    // including them does not change the ids of the others.
    EXPECT_EQ (editor.presetPaths.size(), 5u);
    EXPECT_EQ (editor.presetPaths.back(), root.getChildFile ("Root.nqvntr").getFullPathName());
}

// Needs no fixture, because stepItemId works on a plain list and returns a one-based id, or 0 when
// the list is empty. With A, B, C: next from B (2) gives 3, next from C wraps to 1, previous from
// A wraps to 3. A current path that is empty or not in the list counts as being outside it, so
// next gives the first and previous the last.
TEST (WholePresetSteps, PreviousAndNextWrapAroundTheList)
{
    const std::vector<juce::String> abc { "/p/A.nqvntr", "/p/B.nqvntr", "/p/C.nqvntr" };
    struct Case
    {
        std::vector<juce::String> list;
        const char* current;
        bool next;
        int id;
    };
    const Case cases[] = {
        { abc, "/p/B.nqvntr", true, 3 },  { abc, "/p/B.nqvntr", false, 1 }, { abc, "/p/C.nqvntr", true, 1 },
        { abc, "/p/A.nqvntr", false, 3 }, { abc, "", true, 1 },            { abc, "", false, 3 },
        { abc, "/p/X.nqvntr", true, 1 },  { abc, "/p/X.nqvntr", false, 3 }, { { "/p/A.nqvntr" }, "/p/A.nqvntr", true, 1 },
        { { "/p/A.nqvntr" }, "/p/A.nqvntr", false, 1 }, { {}, "/p/A.nqvntr", true, 0 }, { {}, "", false, 0 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (NqMainMenuHandler::stepItemId (c.list, c.current, c.next), c.id)
            << c.current << (c.next ? " next" : " previous") << " of " << c.list.size();
}

TEST_F (WholePresetFixture, StepsThroughTheSubFoldersAndLoadsEachPreset)
{
    buildLibrary();
    const auto path = [this] (const char* relative) { return root.getChildFile (relative).getFullPathName(); };

    // A new instance named after no listed file starts at the first entry.
    editor.stepPreset (true);
    EXPECT_EQ (p.currentPresetFile, path ("Bass/Deep/D1.nqvntr"));
    EXPECT_EQ (presetName(), "D1");
    editor.stepPreset (true);
    EXPECT_EQ (p.currentPresetFile, path ("Bass/B1.nqvntr"));
    // From B1 (2) the first step back gives D1 (1), and the second wraps to My.Pad.v2 (4).
    editor.stepPreset (false);
    editor.stepPreset (false); // wraps to the last
    EXPECT_EQ (p.currentPresetFile, path ("keys/My.Pad.v2.nqvntr"));
    EXPECT_EQ (presetName(), "My.Pad.v2");
    editor.stepPreset (true); // and back to the first
    EXPECT_EQ (p.currentPresetFile, path ("Bass/Deep/D1.nqvntr"));

    // A new instance whose name matches a listed file steps from it.
    p.currentPresetFile = {};
    p.filterMainTree.setProperty ("presetname", "B1", nullptr);
    editor.stepPreset (true);
    EXPECT_EQ (p.currentPresetFile, path ("Bass/b2.NQVNTR"));
    EXPECT_EQ (presetName(), "b2");
}

TEST_F (WholePresetFixture, StepsDoNothingWithoutListedPresets)
{
    // Stepping uses the same list as the menu, which leaves out files lying directly in the root,
    // so this preset cannot be reached by next or previous.
    writePreset ("OnlyInRoot.nqvntr");
    root.getChildFile ("Empty").createDirectory();
    editor.stepPreset (true);
    editor.stepPreset (false);
    EXPECT_EQ (p.currentPresetFile, juce::String());

    // One preset: both directions load it.
    const auto only = writePreset ("Sub/Only.nqvntr");
    editor.stepPreset (false);
    EXPECT_EQ (p.currentPresetFile, only.getFullPathName());
    editor.stepPreset (true);
    EXPECT_EQ (p.currentPresetFile, only.getFullPathName());
}

//==============================================================================
TEST_F (WholePresetFixture, LoadFailuresChangeNeitherStateNorCurrentPresetNorUndo)
{
    const auto good = writePreset ("Good.nqvntr");
    ASSERT_TRUE (editor.loadPresetFile (good));
    // Done after the load, because a successful load clears the undo history, as the end of this
    // test shows. The snapshot is taken after the change, so it includes it.
    makeUndoableChange();
    const auto stateBefore = p.createPresetXml().toString();

    const auto deep = [] {
        juce::String text;
        for (int i = 0; i < 200; ++i)
            text << "<NQVANTOR>";
        return text;
    }();
    // Four ways to be no usable preset: no XML at all, well-formed XML with a foreign root tag,
    // 200 nested tags that are never closed, and only a blank. The foreign one carries a parameter
    // and a preset name, which must not reach the state.
    const std::pair<const char*, juce::String> cases[] = {
        { "NotXml.nqvntr", "plain text, no element" },
        { "Foreign.nqvntr", "<OTHERPLUGIN A0_h0=\"0.9\"><filtermain presetname=\"x\"/></OTHERPLUGIN>" },
        { "TooDeep.nqvntr", deep },
        { "Blank.nqvntr", " " },
    };
    for (const auto& [name, text] : cases)
    {
        const auto file = root.getChildFile (name);
        ASSERT_TRUE (file.replaceWithText (text));
        EXPECT_FALSE (editor.loadPresetFile (file)) << name;
        EXPECT_EQ (takeMessage(), "Preset could not be loaded.") << name;
        // Path, undo history and state are checked after each file, so a load that begins to
        // change something before it finds the fault is caught at the file that caused it.
        EXPECT_EQ (p.currentPresetFile, good.getFullPathName()) << name;
        EXPECT_TRUE (p.undoManager.canUndo()) << name;
        EXPECT_EQ (p.createPresetXml().toString(), stateBefore) << name;
    }

    EXPECT_FALSE (editor.loadPresetFile (root.getChildFile ("Missing.nqvntr")));
    EXPECT_EQ (takeMessage(), "Preset could not be loaded.");

    // A few megabytes of nesting: refused before the parser, with the reason.
    const auto hostile = juce::String::repeatedString ("<a>", 400000);
    const auto hostileFile = root.getChildFile ("Hostile.nqvntr");
    ASSERT_TRUE (hostileFile.replaceWithText (hostile));
    EXPECT_FALSE (editor.loadPresetFile (hostileFile));
    // The body text is read before takeMessage, which closes the window. It has to name the
    // nesting limit, while the title is the same as for other load failures.
    auto* window = dynamic_cast<NqMessageWindow*> (editor.getMessageWindow());
    ASSERT_NE (window, nullptr);
    EXPECT_EQ (window->getText(), "The file nests its tags deeper than 32 levels and is not read.");
    EXPECT_EQ (takeMessage(), "Preset could not be loaded.");
    EXPECT_EQ (p.createPresetXml().toString(), stateBefore);

    // A listed file deleted before it is chosen loads nothing.
    writePreset ("Sub/Gone.nqvntr");
    // The presets lying in the root are not listed, so Gone.nqvntr is id 1. The list still holds
    // its path after the deletion, and choosing that id must neither change the current preset nor
    // show a message.
    editor.buildPresetMenu (root, {});
    root.getChildFile ("Sub/Gone.nqvntr").deleteFile();
    editor.handleMenuResult (1);
    EXPECT_EQ (p.currentPresetFile, good.getFullPathName());
    EXPECT_EQ (takeMessage(), "");

    // A state in lower-case tags is still this plug-in's.
    const auto lower = root.getChildFile ("Lower.nqvntr");
    ASSERT_TRUE (lower.replaceWithText ("<nqvantor A0_h0=\"0.25\"/>"));
    EXPECT_TRUE (editor.loadPresetFile (lower));
    EXPECT_EQ (p.currentPresetFile, lower.getFullPathName());
    // The change made at the start of the test could still be undone after every refused file; the
    // first load that succeeds clears it.
    EXPECT_FALSE (p.undoManager.canUndo());
}

//==============================================================================
TEST_F (WholePresetFixture, SavedPresetLoadsBackIdentical)
{
    // A state away from the defaults in parameters, trees and the rack.
    ASSERT_TRUE (editor.loadPresetFile (juce::File (NQ_GOLDEN_DIR).getChildFile ("../../resources/presets/FilterChorusDemo.nqvntr")));
    // Three parameters, one rack slot and one tree property are changed without undo, so the state
    // differs from the demo file just loaded. A save that merely copied that file would fail the
    // comparisons below.
    for (const auto* id : { "A0_h0", "A1_a0", "A3_d0" })
        p.valueTreeState.getParameter (id)->setValueNotifyingHost (0.27f);
    p.fxMainTree.setProperty ("F_Z0_b0", "FX:10 80", nullptr);
    p.filterMainTree.setProperty ("A6_v1", 2, nullptr);

    chosenFile = root.getChildFile ("Saved");
    // Passing true asks for a target even though the demo preset is current. The chosen name has
    // no extension, so the file must appear as Saved.nqvntr.
    editor.savePreset (true);
    const auto saved = root.getChildFile ("Saved.nqvntr");
    ASSERT_TRUE (saved.existsAsFile());
    EXPECT_EQ (p.currentPresetFile, saved.getFullPathName());
    EXPECT_EQ (p.currentPresetFolder, root.getFullPathName());
    EXPECT_EQ (presetName(), "Saved");

    // The file is what the processor writes for a preset.
    EXPECT_EQ (saved.loadFileAsString(), PluginStateXml::toPresetText (p.createPresetXml()));

    // A second processor starts from its defaults, so a value that the file fails to carry shows
    // up as a difference between the two XML texts.
    NQVantorAudioProcessor other;
    other.loadStateFromXml (PluginStateXml::readPresetFile (saved).get(), "Saved");
    EXPECT_EQ (other.createPresetXml().toString(), p.createPresetXml().toString());
}

TEST_F (WholePresetFixture, SaveAsAppendsTheExtensionBeforeAskingAboutAnExistingFile)
{
    const auto existing = writePreset ("x.nqvntr");
    const auto before = existing.loadFileAsString();
    // Moves the state away from what x.nqvntr holds. Without this a replaced file would have the
    // same text as before, and the two answers could not be told apart.
    p.valueTreeState.getParameter ("A0_h0")->setValueNotifyingHost (0.9f);

    // "x" is x.nqvntr: the user is asked, and "no" keeps the file.
    chosenFile = root.getChildFile ("x");
    replaceAnswer = false;
    editor.savePreset (true);
    ASSERT_EQ (askedAbout.size(), 1);
    // The question names x.nqvntr, not the chosen "x". Asking before the extension is added would
    // find no file called "x" and overwrite the preset without a question.
    EXPECT_EQ (askedAbout[0], existing);
    EXPECT_EQ (existing.loadFileAsString(), before);
    EXPECT_EQ (p.currentPresetFile, juce::String());

    replaceAnswer = true;
    editor.savePreset (true);
    EXPECT_NE (existing.loadFileAsString(), before);
    EXPECT_EQ (p.currentPresetFile, existing.getFullPathName());
    EXPECT_FALSE (root.getChildFile ("x").exists());

    // Names and extensions: kept in capitals, appended after other dots.
    const std::pair<const char*, const char*> names[] = {
        { "y.NQVNTR", "y.NQVNTR" }, { "z.txt", "z.txt.nqvntr" }, { "my.song", "my.song.nqvntr" },
        { "new/deep/w", "new/deep/w.nqvntr" } };
    // The chosen names lead to files that do not exist yet, including one whose folders have to be
    // created. The count of questions therefore stays at the two asked for x.nqvntr, although
    // replaceAnswer is still true.
    for (const auto& [chosen, written] : names)
    {
        chosenFile = root.getChildFile (chosen);
        editor.savePreset (true);
        EXPECT_TRUE (root.getChildFile (written).existsAsFile()) << chosen;
        EXPECT_EQ (p.currentPresetFile, root.getChildFile (written).getFullPathName()) << chosen;
    }
    EXPECT_EQ (askedAbout.size(), 2);

    // A cancelled chooser does nothing.
    const auto current = p.currentPresetFile;
    chosenFile = juce::File();
    editor.savePreset (true);
    EXPECT_EQ (p.currentPresetFile, current);
}

TEST_F (WholePresetFixture, SaveOverKeepsTheCurrentFileNameAndReportsAMissingFile)
{
    const auto upper = writePreset ("Sub/Loud.NQVNTR");
    ASSERT_TRUE (editor.loadPresetFile (upper));
    p.valueTreeState.getParameter ("A0_h0")->setValueNotifyingHost (0.8f);

    editor.handleMenuResult (MainMenuItemId::saveOver);
    // Saving over writes to the stored path exactly as it is. Building the path again from the
    // name "Loud" would leave this file unchanged and make a second one with the extension in
    // small letters.
    EXPECT_EQ (upper.loadFileAsString(), PluginStateXml::toPresetText (p.createPresetXml()));
    EXPECT_FALSE (root.getChildFile ("Sub/Loud.nqvntr").exists());
    EXPECT_EQ (chooserCalls, 0);
    EXPECT_EQ (presetName(), "Loud");

    // The current file was deleted: nothing is written anywhere.
    upper.deleteFile();
    // A current preset whose file is gone is not the same as having none: here a message appears
    // and the chooser stays closed, whereas "Overwrite" with no current preset opens it.
    editor.handleMenuResult (MainMenuItemId::saveOver);
    EXPECT_EQ (takeMessage(), "Preset folder not found");
    EXPECT_FALSE (upper.exists());
    EXPECT_EQ (root.getChildFile ("Sub").getNumberOfChildFiles (juce::File::findFiles), 0);
    EXPECT_EQ (chooserCalls, 0);
}

TEST_F (WholePresetFixture, AFailedWriteKeepsTheNameAndTheCurrentPreset)
{
    const auto current = writePreset ("Current.nqvntr");
    ASSERT_TRUE (editor.loadPresetFile (current));

    // A "folder" that is a file cannot hold the preset.
    const auto notAFolder = root.getChildFile ("file.txt");
    ASSERT_TRUE (notAFolder.replaceWithText ("x"));
    // The target's parent is a regular file, so neither the folder nor the preset can be created.
    // The name and path may change only after the write has succeeded, which is why both must
    // still belong to Current.
    chosenFile = notAFolder.getChildFile ("New");
    editor.savePreset (true);
    EXPECT_EQ (takeMessage(), "Preset could not be saved.");
    EXPECT_EQ (p.currentPresetFile, current.getFullPathName());
    EXPECT_EQ (presetName(), "Current");
    EXPECT_EQ (notAFolder.loadFileAsString(), "x");

    // A folder of the chosen name is no preset to replace.
    root.getChildFile ("Folder.nqvntr").createDirectory();
    // With the extension added, the target is the folder itself. It exists, but not as a file, so
    // there is no replace question and the write fails with the usual message.
    chosenFile = root.getChildFile ("Folder");
    editor.savePreset (true);
    EXPECT_TRUE (askedAbout.isEmpty());
    EXPECT_EQ (takeMessage(), "Preset could not be saved.");
    EXPECT_TRUE (root.getChildFile ("Folder.nqvntr").isDirectory());
    EXPECT_EQ (p.currentPresetFile, current.getFullPathName());
}

TEST_F (WholePresetFixture, AChooserAnsweringAfterTheEditorClosedDoesNothing)
{
    std::function<void (const juce::File&)> pending;
    editor.chooseSaveTarget = [&pending] (const juce::File&, std::function<void (const juce::File&)> done) {
        // Keeps the callback instead of calling it, as a chooser that stays open would. The
        // callback can then be run after its editor is gone.
        pending = std::move (done);
    };
    editor.savePreset (true);
    ASSERT_TRUE (pending != nullptr);

    // From here on the editor reference must not be used. The processor belongs to the rig
    // separately and is still alive, so the checks read only it and the disk. The callback has to
    // notice by itself that its editor no longer exists.
    rig.editor.reset();
    pending (root.getChildFile ("Late"));
    EXPECT_FALSE (root.getChildFile ("Late.nqvntr").exists());
    EXPECT_EQ (p.currentPresetFile, juce::String());
}

//==============================================================================
// Texts JUCE's parser would expand without bound and files that never end or
// never answer, as whole presets loaded from a file and by "next": refused
// with a message in bounded time and memory, the state untouched.
TEST_F (WholePresetFixture, HostileTextsAndSpecialFilesAreRefusedInBoundedTimeAndMemory)
{
    const auto good = writePreset ("Good.nqvntr");
    ASSERT_TRUE (editor.loadPresetFile (good));
    const auto stateBefore = p.createPresetXml().toString();

    // Returns a function that holds its own copy of the content, so the table entries do not
    // depend on the temporary strings they were built from.
    const auto text = [] (juce::String content)
    { return [content] (const juce::File& f) { ASSERT_TRUE (f.replaceWithText (content)); }; };
    // Declared outside the table because the FIFO has to outlive the function that makes it: both
    // loads of that case run after make has returned.
    std::unique_ptr<nqtest::hostile::Fifo> fifo;
    struct Case
    {
        const char* name;
        std::function<void (const juce::File&)> make;
        const char* refusal;
    };
    const Case cases[] = {
        { "entities nesting 30,000 deep", text (nqtest::hostile::entityNesting ("NQVANTOR")),
          "The file declares a document type or entities, which are never read." },
        { "doubling entities", text (nqtest::hostile::doublingEntities ("NQVANTOR")),
          "The file declares a document type or entities, which are never read." },
        { "a link to /dev/zero",
          [] (const juce::File& f) { ASSERT_EQ (symlink ("/dev/zero", f.getFullPathName().toRawUTF8()), 0); },
          "The file is not a regular file and is not read." },
        { "a FIFO", [&fifo] (const juce::File& f) { fifo = std::make_unique<nqtest::hostile::Fifo> (f, 5000); },
          "The file is not a regular file and is not read." },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // The file goes in a sub-folder because stepping lists no files from the root. Good.nqvntr
        // lies in the root, so next has exactly one preset to go to.
        const auto file = root.getChildFile ("Hostile/Bad.nqvntr");
        ASSERT_TRUE (file.getParentDirectory().createDirectory());
        c.make (file);

        for (const bool byNext : { false, true })
        {
            SCOPED_TRACE (byNext ? "next" : "loaded");
            // Forgets the path, so the second round starts like the first, and the check that a
            // refused file does not become current compares with an empty path.
            p.currentPresetFile = {};
            // 64 * 1024 * 1024 is 67,108,864 bytes. The budget is made anew in each round, so
            // memory used by the direct load is not counted against the step.
            const nqtest::ScopedAllocationBudget budget (64 * 1024 * 1024);
            EXPECT_LT (nqtest::hostile::millisecondsOf (
                           [&]
                           {
                               if (byNext)
                                   editor.stepPreset (true); // the only listed preset
                               else
                                   editor.loadPresetFile (file);
                           }),
                       3000.0);
            EXPECT_FALSE (budget.wasExceeded());

            auto* window = dynamic_cast<NqMessageWindow*> (editor.getMessageWindow());
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getText(), c.refusal);
            EXPECT_EQ (takeMessage(), "Preset could not be loaded.");
            EXPECT_EQ (p.currentPresetFile, juce::String());
            EXPECT_EQ (p.createPresetXml().toString(), stateBefore);
        }

        // The FIFO object is released before its path is deleted. The path has to be free again,
        // because the next case creates its file, link or FIFO under the same name, and symlink
        // fails if the name exists.
        fifo.reset();
        file.deleteFile();
    }
}

// Large and deep libraries: the menu is built in one walk, bounded in depth
// and entries and says so when cut, and stepping reuses the list.
TEST_F (WholePresetFixture, LargeAndDeepLibrariesBuildTheMenuQuicklyAndSayWhenCut)
{
    // 4,000 sub-folders, one preset in every hundredth.
    for (int i = 0; i < 4000; ++i)
    {
        // Padding to four digits makes the order by name the same as the order by number, so f3900
        // is the last of the 40 folders that hold a preset (4,000 / 100). The other 3,960 are
        // there only to make the walk long.
        const auto sub = root.getChildFile ("wide/f" + juce::String (i).paddedLeft ('0', 4));
        ASSERT_TRUE (sub.createDirectory());
        if (i % 100 == 0)
            ASSERT_TRUE (sub.getChildFile ("P.nqvntr").replaceWithText ("<NQVANTOR/>"));
    }
    juce::PopupMenu menu;
    EXPECT_LT (nqtest::hostile::millisecondsOf ([&] { menu = editor.buildPresetMenu (root, {}); }), 2000.0);
    EXPECT_EQ (editor.presetPaths.size(), 40u);
    EXPECT_FALSE (flatten (menu).joinIntoString ("\n").contains (PresetFiles::libraryCutText()));

    // Stepping 200 times through the list walks nothing again (the loop
    // gives up once over its time, so a slow walk fails instead of hanging).
    int steps = 0;
    const auto stepping = nqtest::hostile::millisecondsOf (
        [&]
        {
            const auto end = juce::Time::getMillisecondCounterHiRes() + 3000.0;
            for (; steps < 200 && juce::Time::getMillisecondCounterHiRes() < end; ++steps)
                editor.stepPreset (true);
        });
    // From no current preset, step 1 is id 1 and step 40 is id 40. 200 is five full rounds of 40,
    // so the last step ends on id 40 again.
    EXPECT_EQ (steps, 200);
    EXPECT_LT (stepping, 3000.0);
    EXPECT_EQ (p.currentPresetFile, root.getChildFile ("wide/f3900/P.nqvntr").getFullPathName())
        << "the 200th step from none is the 40th preset";
    // Clears the wide tree so that the next walk meets only the nested chain and the count of
    // listed presets depends on depth alone.
    ASSERT_TRUE (root.getChildFile ("wide").deleteRecursively());

    // A chain of 2,000 nested folders with a preset at every level: listed
    // down to the depth limit, and the menu says it is cut.
    auto folder = root;
    for (int level = 1; level <= 2000; ++level)
    {
        // Every level adds the two characters "d/", so 2,000 levels add about 4,000 characters to
        // the root's path, close to the 4,096 that Linux allows.
        folder = folder.getChildFile ("d");
        ASSERT_TRUE (folder.createDirectory()) << level;
        // Written in place: a temporary file's longer name would not fit
        // the deepest paths.
        juce::FileOutputStream out (folder.getChildFile ("p.nqvntr"));
        ASSERT_TRUE (out.openedOk()) << level;
        out << "<NQVANTOR/>";
    }
    EXPECT_LT (nqtest::hostile::millisecondsOf ([&] { menu = editor.buildPresetMenu (root, {}); }), 2000.0);
    // There is one preset per level, so the number listed is the number of levels read: from the
    // first "d" down to maxLibraryDepth and no further.
    EXPECT_EQ (editor.presetPaths.size(), (size_t) PresetFiles::maxLibraryDepth);
    const auto items = flatten (menu);
    ASSERT_FALSE (items.isEmpty());
    // The notice is the last item at the top level, with no folder path in front, and has an id of
    // its own, so it cannot be taken for a preset's position.
    EXPECT_EQ (items[items.size() - 1],
               PresetFiles::libraryCutText() + "=" + juce::String (MainMenuItemId::presetListCut));
    // The current preset, f3900, was deleted with the wide tree and is not in the list, so next
    // starts at id 1.
    EXPECT_LT (nqtest::hostile::millisecondsOf ([&] { editor.stepPreset (true); }), 2000.0);
    EXPECT_EQ (p.currentPresetFile,
               root.getChildFile (juce::String::repeatedString ("d/", PresetFiles::maxLibraryDepth) + "p.nqvntr")
                   .getFullPathName())
        << "ids run depth first: the deepest listed preset is the first";
}

TEST_F (WholePresetFixture, TheEntryLimitCutsTheMenuAndSaysSo)
{
    const auto sub = root.getChildFile ("many");
    ASSERT_TRUE (sub.createDirectory());
    // Ten files more than the limit allows. They are empty, which is enough because the menu lists
    // presets by file name and does not need their contents.
    for (int i = 0; i < PresetFiles::maxLibraryEntries + 10; ++i)
        ASSERT_TRUE (sub.getChildFile ("p" + juce::String (i) + ".nqvntr").create());

    const auto items = flatten (editor.buildPresetMenu (root, {}));
    // Together the two bounds allow from maxLibraryEntries - 9 to maxLibraryEntries - 1 presets.
    // The presets alone must not use up the limit, but the cut must come close to it.
    EXPECT_LT (editor.presetPaths.size(), (size_t) PresetFiles::maxLibraryEntries);
    EXPECT_GT (editor.presetPaths.size(), (size_t) PresetFiles::maxLibraryEntries - 10);
    ASSERT_FALSE (items.isEmpty());
    EXPECT_TRUE (items[items.size() - 1].startsWith (PresetFiles::libraryCutText()));
}

// A listed preset removed since the list was built: "next" walks the folder
// again rather than stepping onto nothing.
TEST_F (WholePresetFixture, NextAfterAListedPresetWasRemovedFindsTheOneAfterIt)
{
    const auto a = writePreset ("S/A.nqvntr");
    const auto b = writePreset ("S/B.nqvntr");
    const auto c = writePreset ("S/C.nqvntr");
    ASSERT_TRUE (editor.loadPresetFile (a));
    // This step lists A, B and C and loads B, id 2. The next one would be id 3, C.
    editor.stepPreset (true);
    EXPECT_EQ (p.currentPresetFile, b.getFullPathName());

    ASSERT_TRUE (a.deleteFile());
    ASSERT_TRUE (c.deleteFile());
    const auto d = writePreset ("S/D.nqvntr");
    // C is gone, so the folder is walked again and now gives B and D. The position has to be
    // worked out anew from B's path: B is now id 1, so next is id 2, D. The old id 3 would lie
    // past the end of the new list.
    editor.stepPreset (true);
    EXPECT_EQ (p.currentPresetFile, d.getFullPathName());
    EXPECT_EQ (takeMessage(), "");
}

// A whole preset loaded from the preset menu with the editor open and the
// same file given to a host as its state give the same state. A rack power
// the file leaves out takes its default (on), as the power button writes it
// when it binds: the tree, the engine and the button agree on it, and a
// power the file holds is kept.
TEST_F (WholePresetFixture, APresetFromTheMenuGivesTheStateAHostLoadGives)
{
    struct Case
    {
        const char* racks;
        bool modOn, fxOn;
    };
    // Both powers left out, both stored as off, and only the modulation power stored. The order
    // counts: the second case switches the effect rack off in the same editor, so the third, which
    // leaves that power out, must bring it back on and not keep the old value.
    const Case cases[] = {
        { R"(<modmain M_Z0_b0="MOD:10"/><fxmain F_Z0_b0="FX:10 80"/>)", true, true },
        { R"(<modmain M_Z0_a0="0.0" M_Z0_b0="MOD:10"/><fxmain F_Z0_a0="0.0" F_Z0_b0="FX:10"/>)", false, false },
        { R"(<modmain M_Z0_a0="0.0"/><fxmain F_Z0_b0="FX:10"/>)", false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.racks);
        const auto text = juce::String (R"(<NQVANTOR pluginVersion="1.15">)") + c.racks + "</NQVANTOR>";
        const auto file = root.getChildFile ("Racks.nqvntr");
        ASSERT_TRUE (file.replaceWithText (text));

        ASSERT_TRUE (editor.loadPresetFile (file));
        // Several deferred updates have to finish and no single condition marks the last one, so
        // the loop runs for a fixed second.
        nqtest::runMessageLoopFor (1000); // the editor's reload and the racks' deferred power refresh

        auto host = std::make_unique<NQVantorAudioProcessor>();
        juce::MemoryBlock chunk;
        // Wraps the XML in JUCE's binary state format, the form in which a host hands it back. The
        // same text serves both routes, so a difference can only come from the way it is loaded. A
        // new processor per case keeps an earlier case from showing through.
        juce::AudioProcessor::copyXmlToBinary (*juce::parseXML (text), chunk);
        host->setStateInformation (chunk.getData(), (int) chunk.getSize());

        for (auto* processor : { &p, host.get() })
        {
            SCOPED_TRACE (processor == &p ? "preset menu" : "host state");
            // A property missing from the tree reads as 0.0. An expected 1.0 therefore proves that
            // the default was really written to the tree, and not only used by the engine.
            EXPECT_EQ ((double) processor->modMainTree["M_Z0_a0"], c.modOn ? 1.0 : 0.0);
            EXPECT_EQ ((double) processor->fxMainTree["F_Z0_a0"], c.fxOn ? 1.0 : 0.0);
            EXPECT_EQ (processor->modData.modulationOn.get(), c.modOn);
            EXPECT_EQ (processor->fxData.rackOn.get(), c.fxOn);
        }
        // Only the processor behind the editor has buttons to compare. They are checked after the
        // trees and the engine values, so a mismatch here alone points to the panel.
        auto& panel = *editor.getMainPanel();
        EXPECT_EQ (panel.getModRack().getSidePanel().getPowerButton().getToggleState(), c.modOn);
        EXPECT_EQ (panel.getFxRack().getSidePanel().getPowerButton().getToggleState(), c.fxOn);
    }
}
