/*
 * Exercises saving, listing and loading of presets for single effect units in a live editor, with
 * a temporary folder as the preset location. Building a unit's menu scans that folder and numbers
 * the files found; a menu id then loads the file at the matching place in the list. Tests
 * therefore build the menu before they choose from it. File choosers are recorded by a hook and
 * answered by calling the completion methods directly, while overwrite questions are answered by
 * clicking in the real call-out. Results are read from the unit's tree, the files on disk and the
 * editor's message window.
 */
#include "gui/editor/NQVantorAudioProcessorEditor.h"
#include "gui/editor/NqMessageWindow.h"
#include "gui/editor/NqOverWritePresetWndw.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/editor/PresetFiles.h"
#include "gui/editor/racks/FX_MainPanel.h"
#include "gui/editor/racks/FX_UnitPanelBase.h"
#include "gui/editor/racks/FxUnitTypeTable.h"
#include "processor/NQVantorAudioProcessor.h"
#include "support/HeadlessJuce.h"

#include "../MenuWalk.h"
#include "../widgets/EditorRig.h"

#include <gtest/gtest.h>

namespace
{
    using nqtest::describe;
    using nqtest::MenuEntry;
    using nqtest::walk;

    // The effect rack with the Haas unit (type 35, prefix "F_I1_", ".fxhaas")
    // after the filter unit, and a module-preset folder of its own. Its delay
    // knob's value "c0" is what the presets carry; the knob's modulation
    // slots "c1" .. "c4" are kept by its panel like the reserved suffixes.
    struct UnitPresetFixture : public ::testing::Test
    {
        // The references below are taken from the rig during construction, so it has to stay the
        // first member.
        nqtest::EditorRig rig;
        NQVantorAudioProcessor& p = *rig.processor;
        FX_MainPanel& rack = rig.editor->getMainPanel()->getFxRack();
        FX_CenterContent& content = rack.getContent();
        // createTempFile only picks an unused name; SetUp makes the directory.
        juce::File root = juce::File::createTempFile ("nq-unitpresets");
        std::vector<NqRackUnitPanelBase::ChooserRequest> chooserCalls;
        // Not owned here. The test that rebuilds the rack with another order looks its units up
        // again instead of using this pointer.
        FX_UnitPanelBase* haas = nullptr;

        void SetUp() override
        {
            root.createDirectory();
            p.presetLocationMod = root.getFullPathName();

            // The hook is static and captures this fixture. Each request is stored for inspection,
            // and no file is chosen until a test passes one in.
            NqRackUnitPanelBase::chooserLaunchHookForTesting = [this] (const NqRackUnitPanelBase::ChooserRequest& r) {
                chooserCalls.push_back (r);
            };

            // The rack has no units straight after construction; they appear once the message loop
            // runs.
            ASSERT_TRUE (nqtest::runMessageLoopUntil ([this] { return content.getNumUnits() > 0; }, 3000));
            // Each number in the order is (type + 1) * 10, so 10 is the filter unit, type 0, and
            // 360 is type 35. Setting the property is followed by an explicit rebuild before the
            // unit is looked up.
            p.fxMainTree.setProperty ("F_Z0_b0", "FX:10 360", nullptr);
            rack.rebuildFromOrder();
            haas = content.findUnit (35);
            ASSERT_NE (haas, nullptr);
            ASSERT_EQ (haas->getPrefix(), "F_I1_");
            ASSERT_EQ (haas->getPresetExtension(), ".fxhaas");
        }

        void TearDown() override
        {
            // Left in place, the hook would call into a destroyed fixture.
            NqRackUnitPanelBase::chooserLaunchHookForTesting = nullptr;
            // The false means that symbolic links are not followed, which matters because one test
            // puts a link to the root inside the root.
            root.deleteRecursively (false);
        }

        // Makes missing parent folders, so "sub2/x.fxhaas" is enough to build a tree. The default
        // content sets c0 alone.
        juce::File write (const juce::String& relativePath, const juce::String& content = "<Preset c0=\"0.5\"/>")
        {
            auto file = root.getChildFile (relativePath);
            file.getParentDirectory().createDirectory();
            // A FileOutputStream appends to a file that exists, so old content has to go first.
            file.deleteFile();
            // Written in place: JUCE's own replace goes through a temporary
            // file, which a very long name does not leave room for.
            juce::FileOutputStream out (file);
            out.writeText (content, false, false, nullptr);
            return file;
        }

        // The presets are the children of the menu's first entry. Building the menu also refreshes
        // the list behind getPresetFiles, so tests call this for that effect even when they ignore
        // the result.
        std::vector<MenuEntry> presetMenu (NqRackUnitPanelBase& unit)
        {
            const auto menu = walk (unit.buildUnitMenu());
            return menu.empty() ? std::vector<MenuEntry>() : menu.front().children;
        }

        // The position in the list from the last menu build, to be added to firstPresetItem. A
        // file that is not listed gives -1, which does not name a preset.
        int indexOf (NqRackUnitPanelBase& unit, const juce::File& file)
        {
            return unit.getPresetFiles().indexOf (file.getFullPathName());
        }

        juce::CallOutBox* findCallOutBox()
        {
            for (auto* child : rig.editor->getChildren())
                if (auto* box = dynamic_cast<juce::CallOutBox*> (child))
                    return box;
            return nullptr;
        }

        // Answers the open overwrite question with a button.
        void answerOverwriteQuestion (int button)
        {
            // Held as a SafePointer because answering deletes the box, and its turning null is
            // what the wait below looks for. A failed ASSERT leaves this helper only; the calling
            // test goes on.
            juce::Component::SafePointer<juce::CallOutBox> box (findCallOutBox());
            ASSERT_NE (box, nullptr);
            NqOverWritePresetWndw* window = nullptr;
            for (auto* child : box->getChildren())
                if (auto* w = dynamic_cast<NqOverWritePresetWndw*> (child))
                    window = w;
            ASSERT_NE (window, nullptr);
            EXPECT_EQ (window->getTitle(), "Overwrite existing file?");
            // The click is delivered by the message loop, so callers may look at files and
            // choosers only after this function has returned.
            window->getButton (button).triggerClick();
            EXPECT_TRUE (nqtest::runMessageLoopUntil ([&] { return box == nullptr; }, 3000));
        }

        // Null when no message is open, which tests use as proof that an operation reported no
        // failure.
        NqMessageWindow* message() const { return dynamic_cast<NqMessageWindow*> (rig.editor->getMessageWindow()); }

        // An unreadable file gives an invalid tree instead of a crash. Its properties then read as
        // 0 or empty, so tests that need the difference check isValid.
        static juce::ValueTree readPreset (const juce::File& file)
        {
            const auto xml = juce::parseXML (file);
            return xml != nullptr ? juce::ValueTree::fromXml (*xml) : juce::ValueTree();
        }
    };
}

TEST_F (UnitPresetFixture, TheUnitMenuHoldsThePresetEntriesBeforeInitialize)
{
    const auto menu = walk (haas->buildUnitMenu());
    // In the described text, brackets hold a submenu's children, a lone dash is a separator and
    // the number is the item's id. "Preset[]" is empty because the folder holds no files yet.
    EXPECT_EQ (describe (menu), "Preset[] - Save:1000 Save as:1001 - Open Preset Folder:1002 Set Preset Folder:1003 - "
                                "Initialize:1004 - Delete This Module:1005");

    // The filter unit has the same entries except for "Delete This Module".
    auto* filterUnit = content.findUnit (0);
    ASSERT_NE (filterUnit, nullptr);
    EXPECT_EQ (describe (walk (filterUnit->buildUnitMenu())),
               "Preset[] - Save:1000 Save as:1001 - Open Preset Folder:1002 Set Preset Folder:1003 - Initialize:1004");
}

TEST_F (UnitPresetFixture, ListingPutsSubFoldersFirstAndNumbersThroughThemInOrder)
{
    write ("b.fxhaas");
    write ("A.FXHAAS");
    write ("my.preset.fxhaas");
    write ("chorus.fxchrs");
    write (".hidden.fxhaas");
    write ("sub2/x.fxhaas");
    write ("sub2/.h.fxhaas");
    write ("Sub1/deep/y.fxhaas");
    write (".hid/z.fxhaas");
    write ("fxhaas"); // no extension at all
    // A link back up the tree is not entered, so the scan ends.
    ASSERT_TRUE (root.createSymbolicLink (root.getChildFile ("Sub1/loop"), true));

    // Names sort without regard to case, and nested folders are listed beside their parent: "deep"
    // follows an empty "Sub1". Names with a leading dot are skipped at the top level, for files
    // and folders alike, yet ".h" inside sub2 is listed. Ids run on across folders from 1009, so y
    // is 1009 and b, the fifth file, is 1013.
    EXPECT_EQ (describe (presetMenu (*haas)),
               "Sub1[] deep[y:1009] sub2[.h:1010 x:1011] A:1012 b:1013 my.preset:1014");
    // Six of the files written qualify. The list holds full paths in the order of the ids, so its
    // first entry is the one with id 1009.
    EXPECT_EQ (haas->getPresetFiles().size(), 6);
    EXPECT_EQ (haas->getPresetFiles()[0], root.getChildFile ("Sub1/deep/y.fxhaas").getFullPathName());
    EXPECT_EQ (haas->getPresetFolder(), root.getFullPathName());

    // The loaded preset is ticked, also once its name changed case on disk.
    const auto b = root.getChildFile ("b.fxhaas");
    // b sits at index 4 here, so the id sent is 1009 + 4 = 1013.
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + indexOf (*haas, b));
    EXPECT_EQ (haas->getCurrentPresetPath(), b.getFullPathName());
    ASSERT_TRUE (b.moveFileTo (root.getChildFile ("B.fxhaas")));
    // The star marks the ticked entry. The stored path still says "b", so the comparison with the
    // file found on disk has to ignore case.
    EXPECT_EQ (describe (presetMenu (*haas)),
               "Sub1[] deep[y:1009] sub2[.h:1010 x:1011] A:1012 B:1013* my.preset:1014");
}

TEST_F (UnitPresetFixture, AMissingOrUnusableFolderListsNothing)
{
    write ("a.fxhaas");

    // Four ways to be unusable: no path, a path that does not exist, a relative path, and a path
    // that names a file. Each has to empty the list too, or ids from an earlier scan would still
    // load something.
    for (const auto& folder : { juce::String(), root.getChildFile ("gone").getFullPathName(), juce::String ("relative/dir"),
                                root.getChildFile ("a.fxhaas").getFullPathName() })
    {
        p.presetLocationMod = folder;
        EXPECT_EQ (describe (presetMenu (*haas)), "") << folder;
        EXPECT_TRUE (haas->getPresetFiles().isEmpty());

        // "Save as" has nowhere to start.
        haas->handleUnitMenuResult (NqRackUnitPanelBase::saveAsItem);
        EXPECT_TRUE (chooserCalls.empty()) << folder;
    }
}

TEST_F (UnitPresetFixture, LoadingChangesControlsOnlyNeverTheReservedSuffixesNorTheTrack)
{
    // A preset names a property by its last two characters: "c0" stands for F_I1_c0 and "_0" for
    // F_I1_0. The values set here all differ from those in the file below, so a property that was
    // wrongly applied shows up.
    auto tree = haas->getUnitTree();
    tree.setProperty ("F_I1_c0", 0.25, nullptr);
    tree.setProperty ("F_I1_b0", 0, nullptr);
    tree.setProperty ("F_I1_z1", 0, nullptr);
    tree.setProperty ("F_I1_a0", true, nullptr);
    tree.setProperty ("F_I1_z0", false, nullptr);
    tree.setProperty ("F_I1_0", 3, nullptr);
    // The delay knob's modulation slot: the unit's own panel keeps it.
    tree.setProperty ("F_I1_c1", 2, nullptr);
    // A deep copy, as a second ValueTree handle would share the data and change along with the
    // unit.
    const auto before = tree.createCopy();
    // Cleared after the setup, so canUndo can only report what the load itself added.
    p.undoManager.clearUndoHistory();

    write ("other.fxhaas", "<Preset a0=\"0\" b0=\"1\" z0=\"1\" z1=\"1\" _0=\"7\" c0=\"0.75\" c1=\"5\" q9=\"4\" "
                           "presetname=\"other\"/>");
    presetMenu (*haas);
    // The folder holds a single preset, so the first id is the right one without a lookup.
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem);

    EXPECT_DOUBLE_EQ ((double) tree.getProperty ("F_I1_c0"), 0.75);
    for (const auto* name : { "F_I1_a0", "F_I1_b0", "F_I1_z0", "F_I1_z1", "F_I1_0", "F_I1_c1" })
        EXPECT_EQ (tree.getProperty (name), before.getProperty (name)) << name;
    // A name the unit does not know must not create a property. The count below catches additions
    // under other names as well.
    EXPECT_FALSE (tree.hasProperty ("F_I1_q9"));
    EXPECT_FALSE (tree.hasProperty ("F_I1_presetname"));
    EXPECT_EQ (tree.getNumProperties(), before.getNumProperties());
    EXPECT_FALSE (p.undoManager.canUndo()) << "a unit preset is applied without undo";
    // The file asks for a0 = 0 and z0 = 1. The unit's own state is checked besides the tree, so a
    // control that moved without writing its property is noticed.
    EXPECT_TRUE (haas->getPowerButton().getToggleState());
    EXPECT_FALSE (haas->isMinimised());
}

TEST_F (UnitPresetFixture, UnreadableFilesAndStaleIdsApplyNothing)
{
    auto tree = haas->getUnitTree();
    // The same value as in the good file, so c0 has to read 0.25 through the whole test. The
    // vanished file's 0.9 would stand out.
    tree.setProperty ("F_I1_c0", 0.25, nullptr);
    const auto good = write ("good.fxhaas", "<Preset c0=\"0.25\"/>");
    const auto broken = write ("broken.fxhaas", "this is <no xml");
    const auto vanished = write ("vanished.fxhaas", "<Preset c0=\"0.9\"/>");
    presetMenu (*haas);
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + indexOf (*haas, good));
    // The baseline for what follows: later failures have to leave this path in place.
    ASSERT_EQ (haas->getCurrentPresetPath(), good.getFullPathName());

    // A file that did not load never becomes the current preset, so
    // "Overwrite" cannot replace it with the unit's settings.
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + indexOf (*haas, broken));
    EXPECT_EQ (haas->getCurrentPresetPath(), good.getFullPathName());

    // Deleted after the menu was built and without building it again, as when a file disappears
    // while the menu is open.
    vanished.deleteFile();
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + indexOf (*haas, vanished));
    EXPECT_EQ (haas->getCurrentPresetPath(), good.getFullPathName());

    // With broken, good and vanished in the list, index 2 is the deleted file once more. The -1 is
    // what a lookup gives for a file that is not in the list, and it has to be ignored.
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + 2);
    haas->loadPresetAt (-1);
    EXPECT_DOUBLE_EQ ((double) tree.getProperty ("F_I1_c0"), 0.25);
}

TEST_F (UnitPresetFixture, AHostileFileIsRefusedWithAMessageAndAppliesNothing)
{
    // A few megabytes of nested tags, chosen from the unit's menu: refused
    // before a recursive parse could overflow the stack.
    auto tree = haas->getUnitTree();
    tree.setProperty ("F_I1_c0", 0.25, nullptr);
    // That is 1.2 million characters of tags, none of them closed. The root's c0 of 0.9 would show
    // if attributes were applied before the nesting was checked.
    const auto deep = "<Preset c0=\"0.9\">" + juce::String::repeatedString ("<a>", 400000);
    const auto hostile = write ("hostile.fxhaas", deep);
    presetMenu (*haas);

    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + indexOf (*haas, hostile));
    EXPECT_DOUBLE_EQ ((double) tree.getProperty ("F_I1_c0"), 0.25);
    ASSERT_NE (message(), nullptr);
    EXPECT_EQ (message()->getTitle(), "Preset could not be loaded.");
    // The text names the limit, which shows that the file was turned down for its depth and not
    // for its missing end tags.
    EXPECT_EQ (message()->getText(), "The file nests its tags deeper than 32 levels and is not read.");

    // A good file still loads afterwards.
    const auto good = write ("good.fxhaas", "<Preset c0=\"0.75\"/>");
    presetMenu (*haas);
    // The new file sorts before "hostile", so the indices have shifted and the lookup is made
    // again after the rebuild.
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + indexOf (*haas, good));
    EXPECT_DOUBLE_EQ ((double) tree.getProperty ("F_I1_c0"), 0.75);
}

TEST_F (UnitPresetFixture, SaveAsAppendsTheExtensionFirstAndKeepsOtherDots)
{
    auto tree = haas->getUnitTree();
    tree.setProperty ("F_I1_c0", 0.5, nullptr);

    // "Save" with no preset loaded asks for a name.
    haas->handleUnitMenuResult (NqRackUnitPanelBase::saveItem);
    ASSERT_EQ (chooserCalls.size(), 1u);
    EXPECT_EQ (chooserCalls[0].title, "save preset as...");
    EXPECT_EQ (chooserCalls[0].initialLocation, root);
    EXPECT_EQ (chooserCalls[0].filter, "*.fxhaas");
    EXPECT_EQ (chooserCalls[0].flags, juce::FileBrowserComponent::saveMode | juce::FileBrowserComponent::canSelectFiles
                                          | juce::FileBrowserComponent::warnAboutOverwriting);

    // Pairs what the user typed with the file expected on disk and the name stored inside it.
    struct Case
    {
        const char* chosen;
        const char* written;
        const char* presetName;
    };

    // Only the unit's own extension counts, in upper or lower case. "my.v2" therefore keeps its
    // dot and gains ".fxhaas", while "Up.FXHAAS" is left alone. The stored name drops folder and
    // extension, and the missing folders of "sub/deeper" are created.
    for (const auto& c : { Case { "new", "new.fxhaas", "new" }, Case { "my.v2", "my.v2.fxhaas", "my.v2" },
                           Case { "Up.FXHAAS", "Up.FXHAAS", "Up" }, Case { "sub/deeper/n.fxhaas", "sub/deeper/n.fxhaas", "n" } })
    {
        haas->saveAsFileChosen (root.getChildFile (c.chosen));
        const auto preset = readPreset (root.getChildFile (c.written));
        ASSERT_TRUE (preset.isValid()) << c.chosen;
        EXPECT_EQ (preset.getType().toString(), "Preset");
        EXPECT_EQ (preset.getProperty ("presetname").toString(), c.presetName);
        EXPECT_DOUBLE_EQ ((double) preset.getProperty ("c0"), 0.5);
        // Saving writes the reserved properties too; it is loading that leaves them out.
        EXPECT_TRUE (preset.hasProperty ("a0") && preset.hasProperty ("z0") && preset.hasProperty ("_0"));
    }

    EXPECT_FALSE (root.getChildFile ("Up.FXHAAS.fxhaas").exists());
    EXPECT_TRUE (haas->getCurrentPresetPath().isEmpty()) << "saving never changes the loaded preset";
    EXPECT_EQ (message(), nullptr);

    // Cancelled: nothing.
    haas->saveAsFileChosen (juce::File());
    EXPECT_EQ (message(), nullptr);
}

TEST_F (UnitPresetFixture, SaveAsAsksBeforeReplacingAFileTheChooserDidNotSee)
{
    auto tree = haas->getUnitTree();
    tree.setProperty ("F_I1_c0", 0.5, nullptr);
    // The file holds 0.1 and the unit 0.5, so reading c0 back tells whether the file was replaced.
    const auto existing = write ("x.fxhaas", "<Preset c0=\"0.1\" presetname=\"x\"/>");

    // "x" becomes "x.fxhaas", which exists: ask, and write nothing yet.
    haas->saveAsFileChosen (root.getChildFile ("x"));
    EXPECT_DOUBLE_EQ ((double) readPreset (existing).getProperty ("c0"), 0.1);
    answerOverwriteQuestion (NqOverWritePresetWndw::saveAsNew);
    EXPECT_DOUBLE_EQ ((double) readPreset (existing).getProperty ("c0"), 0.1);
    // The first and only request so far: saveAsFileChosen itself opens no chooser, so this one
    // comes from the answer.
    EXPECT_EQ (chooserCalls.size(), 1u) << "\"Save as new\" asks for another name";

    haas->saveAsFileChosen (root.getChildFile ("x"));
    answerOverwriteQuestion (NqOverWritePresetWndw::overwrite);
    EXPECT_DOUBLE_EQ ((double) readPreset (existing).getProperty ("c0"), 0.5);
    EXPECT_FALSE (root.getChildFile ("x").exists());

    // The chooser itself warned about "x.fxhaas": no second question.
    tree.setProperty ("F_I1_c0", 0.7, nullptr);
    // The path chosen already ends in the extension, so the name to write equals the name the
    // chooser saw and the file is replaced at once.
    haas->saveAsFileChosen (existing);
    EXPECT_EQ (findCallOutBox(), nullptr);
    EXPECT_DOUBLE_EQ ((double) readPreset (existing).getProperty ("c0"), 0.7);
}

TEST_F (UnitPresetFixture, SaveOverAsksAndWritesTheLoadedFile)
{
    auto tree = haas->getUnitTree();
    // c0 goes from 0.25 to 0.5 by the load and then to 0.875 by hand, so the saved value can come
    // only from the unit's present state. These fractions are exact in binary.
    tree.setProperty ("F_I1_c0", 0.25, nullptr);
    const auto file = write ("sub/mine.fxhaas", "<Preset c0=\"0.5\" presetname=\"mine\"/>");
    presetMenu (*haas);
    haas->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem + indexOf (*haas, file));
    ASSERT_DOUBLE_EQ ((double) tree.getProperty ("F_I1_c0"), 0.5);

    tree.setProperty ("F_I1_c0", 0.875, nullptr);
    // Building the menu again rescans the folder but keeps the loaded preset, so "Save" still has
    // a target.
    presetMenu (*haas);
    haas->handleUnitMenuResult (NqRackUnitPanelBase::saveItem);
    EXPECT_TRUE (chooserCalls.empty());
    answerOverwriteQuestion (NqOverWritePresetWndw::overwrite);

    const auto saved = readPreset (file);
    EXPECT_DOUBLE_EQ ((double) saved.getProperty ("c0"), 0.875);
    EXPECT_EQ (saved.getProperty ("presetname").toString(), "mine");
    EXPECT_EQ (message(), nullptr);
    // The scan does not leave out hidden files, so a leftover with a leading dot would be counted
    // as well.
    EXPECT_EQ (root.getChildFile ("sub").findChildFiles (juce::File::findFiles, false, "*").size(), 1)
        << "no temporary file is left behind";
}

TEST_F (UnitPresetFixture, WritesThatCannotHappenShowThePermissionMessage)
{
    const auto file = write ("mine.fxhaas");
    presetMenu (*haas);
    // Loading sets the current path, which is the target dialogResult writes to.
    haas->loadPresetAt (indexOf (*haas, file));

    // The loaded file was deleted after the menu was built.
    file.deleteFile();
    // Called directly, as if the overwrite question had been answered, so that no call-out is
    // needed here.
    haas->dialogResult (NqOverWritePresetWndw::overwrite);
    ASSERT_NE (message(), nullptr);
    EXPECT_EQ (message()->getTitle(), "Folder permission denied.");
    EXPECT_EQ (message()->getText(), "Please check the folder permissions.");
    EXPECT_FALSE (file.exists());
    // Each message is closed before the next attempt, or the old window would satisfy the check
    // that follows.
    rig.editor->closeMessageWindow();

    // A write that fails is reported, not taken for success: here the
    // folder to write into is a file.
    const auto blocker = write ("blocker.fxhaas");
    haas->saveAsFileChosen (blocker.getChildFile ("n"));
    ASSERT_NE (message(), nullptr);
    EXPECT_EQ (message()->getTitle(), "Folder permission denied.");
    rig.editor->closeMessageWindow();

    // A folder with the preset's name cannot be written over.
    root.getChildFile ("dir.fxhaas").createDirectory();
    // The name already has the right extension, so no question comes first and the failure is
    // found by the write itself.
    haas->saveAsFileChosen (root.getChildFile ("dir.fxhaas"));
    EXPECT_NE (message(), nullptr);
    rig.editor->closeMessageWindow();
}

TEST_F (UnitPresetFixture, AFailedSaveOverKeepsTheOldPreset)
{
    // A name so long that no temporary file can be made beside it: the
    // write fails where the old file would have been deleted first.
    const auto longName = juce::String::repeatedString ("n", 240) + ".fxhaas";
    const auto file = write (longName, "<Preset c0=\"0.5\" presetname=\"old\"/>");
    presetMenu (*haas);
    haas->loadPresetAt (indexOf (*haas, file));
    ASSERT_EQ (haas->getCurrentPresetPath(), file.getFullPathName());
    // Differs from the stored 0.5, so a write that went through after all would be visible in the
    // file.
    haas->getUnitTree().setProperty ("F_I1_c0", 0.875, nullptr);

    haas->dialogResult (NqOverWritePresetWndw::overwrite);

    ASSERT_NE (message(), nullptr);
    EXPECT_EQ (message()->getTitle(), "Folder permission denied.");
    // Both properties are read back, since a deleted or cut-off file would give an invalid tree
    // with neither of them.
    const auto kept = readPreset (file);
    EXPECT_DOUBLE_EQ ((double) kept.getProperty ("c0"), 0.5);
    EXPECT_EQ (kept.getProperty ("presetname").toString(), "old");
}

TEST_F (UnitPresetFixture, FolderChoiceKeepsTheFolderWhenCancelled)
{
    const auto chosen = root.getChildFile ("chosen");
    chosen.createDirectory();

    haas->handleUnitMenuResult (NqRackUnitPanelBase::setFolderItem);
    ASSERT_EQ (chooserCalls.size(), 1u);
    EXPECT_EQ (chooserCalls[0].title, "Select Preset Folder");
    // The chooser starts in the parent, so the present folder itself is there to be seen and
    // picked.
    EXPECT_EQ (chooserCalls[0].initialLocation, root.getParentDirectory());
    EXPECT_EQ (chooserCalls[0].flags,
               juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectDirectories);

    // An empty File means cancelled, and the old folder has to survive it.
    haas->presetFolderChosen (juce::File());
    EXPECT_EQ (rig.editor->getModulePresetFolder(), root.getFullPathName());

    haas->presetFolderChosen (chosen);
    // The choice has to reach the editor, the processor and the unit, as each of them is asked for
    // the folder separately.
    EXPECT_EQ (rig.editor->getModulePresetFolder(), chosen.getFullPathName());
    EXPECT_EQ (p.presetLocationMod, chosen.getFullPathName());
    EXPECT_EQ (haas->getPresetFolder(), chosen.getFullPathName());
}

TEST_F (UnitPresetFixture, TheFilterUnitSavesAndLoadsTheWholeFilterSection)
{
    auto* filterUnit = content.findUnit (0);
    ASSERT_NE (filterUnit, nullptr);
    ASSERT_EQ (filterUnit->getPresetExtension(), ".fxmfilter");

    // No current preset is needed for "Save as"; the extension is appended to "section" as it is
    // for the other unit.
    filterUnit->saveAsFileChosen (root.getChildFile ("section"));
    const auto file = root.getChildFile ("section.fxmfilter");
    const auto preset = readPreset (file);
    ASSERT_TRUE (preset.isValid());
    EXPECT_EQ (preset.getProperty ("presetname").toString(), "section");
    EXPECT_TRUE (preset.hasProperty ("A0_e0"));
    EXPECT_FALSE (preset.hasProperty ("A0_a0")) << "the section's power is not part of it";
    // The section's values are not all flat properties: these six children have to be in the file
    // as well.
    for (const auto* child : { "svf", "bp3", "dual", "xover", "formant", "reso" })
        EXPECT_TRUE (preset.getChildWithName (child).isValid()) << child;

    // Loading selects the stored model through the filter section's page.
    auto edited = preset.createCopy();
    edited.setProperty ("A0_e0", 2, nullptr);
    ASSERT_TRUE (PresetFiles::replaceWithXml (file, *edited.createXml()));
    // Noted before the load because the file holds no A0_a0, so loading it has to leave the power
    // button as it is.
    const auto powerBefore = filterUnit->getPowerButton().getToggleState();

    EXPECT_EQ (describe (presetMenu (*filterUnit)), "section:1009");
    filterUnit->handleUnitMenuResult (NqRackUnitPanelBase::firstPresetItem);
    // Loading reaches the processor by way of the page's controls, so the message loop gets 50 ms
    // before the result is read.
    nqtest::runMessageLoopFor (50);

    // The processor fills an empty tree with its present section, which shows the value in use and
    // not merely the one in the file.
    juce::ValueTree current ("Preset");
    p.writeFilterSectionToTree (current);
    EXPECT_EQ ((int) current.getProperty ("A0_e0"), 2);
    EXPECT_EQ (filterUnit->getPowerButton().getToggleState(), powerBefore);
}

TEST_F (UnitPresetFixture, EveryEffectUnitListsOnlyItsOwnExtension)
{
    // The position in this list is the unit's type: index 0 is the filter unit and index 35 is
    // ".fxhaas".
    const juce::StringArray extensions {
        ".fxmfilter", ".fxsmpdl", ".fxgrndl", ".fxresdl", ".fxmoddl", ".fxmtapdl", ".fxfiltdl", ".fxchrs", ".fxtrichrs",
        ".fxvib", ".fxflng", ".fxbbpflng", ".fxphsr", ".fxdcomb", ".fxtp", ".fxbiquad", ".fxladder", ".fx3band",
        ".fxformant", ".fxtilt", ".fxlofi", ".fxclip", ".fxoddist", ".fxfd", ".fxplsm", ".fxpshifter", ".fxfshifter",
        ".fxcomp", ".fxgate", ".fxenvshp", ".fxlimit", ".fxrvrb", ".fxmodvrb", ".fxtremvrb", ".fxutil", ".fxhaas",
        ".fxbassm", ".fxscope", ".fxtapestp", ".fxrvrs", ".fxrpt", ".fxenvt", ".fxrm"
    };
    // Must hold before the loops below, since a StringArray gives an empty string for an index
    // past its end instead of failing.
    ASSERT_EQ (extensions.size(), FxUnitTypeTable::numTypes);

    // One preset of every type, the names in upper case for odd types.
    juce::String order ("FX:10");
    for (int type = 0; type < FxUnitTypeTable::numTypes; ++type)
    {
        // Type 1 is written as "t1.FXSMPDL", so matching has to ignore case while the unit still
        // reports its extension in lower case.
        const auto ext = type % 2 == 0 ? extensions[type] : extensions[type].toUpperCase();
        // All the files share one folder, so each unit sees every other type's preset and has to
        // pass it over.
        write ("t" + juce::String (type) + ext);
        // Type 0 is skipped because the string already starts with its 10; type 1 adds 20, type 2
        // adds 30 and so on.
        if (type > 0)
            order << " " << (type + 1) * 10;
    }

    p.fxMainTree.setProperty ("F_Z0_b0", order, nullptr);
    rack.rebuildFromOrder();
    // A type the rack did not accept would show up here as a missing unit, before the units are
    // checked one by one.
    ASSERT_EQ (content.getNumUnits(), FxUnitTypeTable::numTypes);

    for (int type = 0; type < FxUnitTypeTable::numTypes; ++type)
    {
        auto* unit = content.findUnit (type);
        ASSERT_NE (unit, nullptr) << type;
        EXPECT_EQ (unit->getPresetExtension(), extensions[type]) << type;
        // Exactly one entry, and with the first id: every unit numbers its own list from 1009,
        // whatever else the folder holds.
        EXPECT_EQ (describe (presetMenu (*unit)), "t" + juce::String (type) + ":1009") << type;
    }
}
