/*
 * Plants one bad preset file at a time in a temporary library, loads it by its menu index and
 * checks the refusal, its cost and the untouched unit. The table of files and the checking loop
 * are shared; two small adapters supply the listing and loading calls for unit menus and for
 * preset bars. The menu has to be built before each load, because the index refers to the list
 * that building it produces. The last test also walks a folder tree deeper than the library limit.
 */
#include "gui/editor/NqMessageWindow.h"
#include "gui/editor/PresetFiles.h"
#include "gui/editor/Plugin_MainPanel.h"
#include "gui/modpanels/Mod_MacroPanel.h"
#include "gui/modpanels/shaper/Mod_ShaperPanel.h"
#include "gui/modpanels/shaper/Shaper_AdvancedPanel.h"
#include "gui/modpanels/stepseq/Mod_StepSeqPanel.h"
#include "gui/modpanels/stepseq/StepSeq_AdvancedPanel.h"
#include "support/AllocationCounter.h"
#include "support/HostileText.h"

#include "ModUnitFixture.h"
#include "PresetBars.h"

#include <gtest/gtest.h>

#include <unistd.h>

// Every preset kind the editor opens besides whole presets, through its real
// loader: a unit preset from a unit's menu (macro, step sequencer, shaper),
// and a shape or step preset from an editor window's preset bar. Texts that
// JUCE's parser would expand without bound and files that never end or never
// answer are refused with a message, in bounded time and memory, and the
// unit keeps what it had.
namespace
{
    struct HostilePresetFiles : public nqtest::ModUnitFixture
    {
        // This only picks an unused name; SetUp creates the folder.
        juce::File root = juce::File::createTempFile ("nq-hostile-presets");
        // Kept in the fixture because the FIFO has to live on while the loader tries the file,
        // long after the function that made it has returned.
        std::unique_ptr<nqtest::hostile::Fifo> fifo;

        void SetUp() override
        {
            ModUnitFixture::SetUp();
            root.createDirectory();
            // The panels list their presets from this folder, so it is set before a unit is
            // inserted.
            p.presetLocationMod = root.getFullPathName();
        }

        void TearDown() override
        {
            // A failed ASSERT can leave a round early, with its FIFO or link still in place. The
            // FIFO is closed before its folder goes, and the deletion does not follow links.
            fifo.reset();
            root.deleteRecursively (false);
        }

        // One bad file: a name for the failure trace, a function that creates it at a given path,
        // and the exact message expected.
        struct Hostile
        {
            const char* name;
            std::function<void (const juce::File&)> make;
            const char* refusal;
        };

        // The root tag goes into the generated texts, so that each document begins as the loader
        // under test expects.
        std::vector<Hostile> hostileFiles (const juce::String& rootTag)
        {
            const auto text = [] (juce::String content)
            {
                // The content is captured by copy, since the function runs after this list has
                // been built and its local strings are gone.
                return [content] (const juce::File& f)
                {
                    // The stream adds to the end of an existing file, so the caller deletes the
                    // old one first. It closes at the end of this scope, before anything loads the
                    // file.
                    juce::FileOutputStream out (f);
                    out << content;
                };
            };
            // Two reasons for refusal: this one depends on the content, the next on the kind of
            // file, whatever it would deliver.
            const auto declaration = "The file declares a document type or entities, which are never read.";
            const auto special = "The file is not a regular file and is not read.";
            return {
                { "entities nesting 30,000 deep", text (nqtest::hostile::entityNesting (rootTag)), declaration },
                { "doubling entities", text (nqtest::hostile::doublingEntities (rootTag)), declaration },
                { "a link to /dev/zero",
                  [] (const juce::File& f) { ::symlink ("/dev/zero", f.getFullPathName().toRawUTF8()); }, special },
                { "a FIFO", [this] (const juce::File& f) { fifo = std::make_unique<nqtest::hostile::Fifo> (f, 5000); },
                  special },
            };
        }

        // A copied ValueTree shares its data with the original and would change along with it, so
        // the state is kept as text for comparison.
        static juce::String textOf (const juce::ValueTree& tree) { return tree.toXmlString(); }

        // Writes each hostile file with the extension, has listPaths list the
        // folder and loadAt load the file's entry; tree must stay as it was.
        template <typename ListPaths, typename LoadAt>
        void expectRefused (const juce::String& rootTag, const juce::String& extension, const juce::ValueTree& tree,
                            ListPaths&& listPaths, LoadAt&& loadAt)
        {
            const auto before = textOf (tree);
            for (const auto& hostile : hostileFiles (rootTag))
            {
                SCOPED_TRACE (hostile.name);
                const auto file = root.getChildFile ("Bad" + extension);
                // Each round uses the same name, and neither a link nor a FIFO can be created over
                // an existing file.
                file.deleteFile();
                hostile.make (file);

                const auto paths = listPaths();
                const auto index = paths.indexOf (file.getFullPathName());
                // Bad files must still appear in the menu, as the refusal belongs to the load.
                // Stopping here also keeps an index of -1 from reaching the loader.
                ASSERT_GE (index, 0) << "not listed";

                // Created after the listing, so only the load and what follows count towards the
                // 64 MiB. Reading /dev/zero to its end would pass any such limit.
                const nqtest::ScopedAllocationBudget budget (64 * 1024 * 1024);
                // A loader that waited for data from the FIFO would show up here as lost time.
                EXPECT_LT (nqtest::hostile::millisecondsOf ([&] { loadAt (index); }), 3000.0);
                EXPECT_FALSE (budget.wasExceeded());

                auto* window = dynamic_cast<NqMessageWindow*> (rig.editor->getMessageWindow());
                // Null if no window is open or it is of another type; the checks below need it.
                ASSERT_NE (window, nullptr);
                EXPECT_EQ (window->getTitle(), "Preset could not be loaded.");
                EXPECT_EQ (window->getText(), hostile.refusal);
                // Closed in each round, so that the next one cannot mistake this message for its
                // own.
                rig.editor->closeMessageWindow();
                EXPECT_EQ (textOf (tree), before);

                // Does nothing in the rounds that made no FIFO.
                fifo.reset();
                file.deleteFile();
            }
        }

        template <typename Unit> void expectUnitPresetsRefused (Unit& unit)
        {
            // The tree is a handle to the unit's live data, so the later comparison sees whatever
            // a load changed.
            expectRefused (
                "Preset", unit.getPresetExtension(), unit.getUnitTree(),
                [&unit]
                {
                    unit.buildUnitMenu();
                    return unit.getPresetFiles();
                },
                [&unit] (int index) { unit.loadPresetAt (index); });
        }

        void expectBarPresetsRefused (ShaperEditCtrlPanel& bar, const juce::String& rootTag,
                                      const juce::ValueTree& tree)
        {
            expectRefused (
                rootTag, bar.presetExtension, tree,
                [&bar]
                {
                    bar.buildPresetMenu();
                    juce::StringArray paths;
                    // Copied in the same order, because the position found in this array is handed
                    // to loadPresetAt as it is.
                    for (const auto& path : bar.getPresetPaths())
                        paths.add (path);
                    return paths;
                },
                [&bar] (int index) { bar.loadPresetAt (index); });
        }
    };
} // namespace

TEST_F (HostilePresetFiles, MacroUnitPresets)
{
    expectUnitPresetsRefused (insert<Mod_MacroPanel> (40));
}

TEST_F (HostilePresetFiles, StepSequencerUnitPresetsAndStepPresets)
{
    auto& unit = insert<Mod_StepSeqPanel> (24);
    expectUnitPresetsRefused (unit);

    auto* bar = nqtest::openPresetBar (*this, unit);
    ASSERT_NE (bar, nullptr);
    // The bar edits the unit it was opened from, so that unit's tree is the one that must not
    // change.
    expectBarPresetsRefused (*bar, "Preset", unit.getUnitTree());
}

TEST_F (HostilePresetFiles, ShaperUnitPresetsAndShapePresets)
{
    auto& unit = insert<Mod_ShaperPanel> (28);
    expectUnitPresetsRefused (unit);

    auto* opened = nqtest::openPresetBar (*this, unit);
    ASSERT_NE (opened, nullptr);
    auto& bar = *opened;
    expectBarPresetsRefused (bar, "editorvt", unit.getUnitTree());

    // A library deeper than a walk goes: listed down to the limit, and the
    // menu says it was cut.
    auto folder = root;
    // Every level holds one preset and there are four levels more than the limit; with a limit of
    // 10, 14 would exist and 10 be listed.
    for (int level = 0; level < PresetFiles::maxLibraryDepth + 4; ++level)
    {
        folder = folder.getChildFile ("d");
        ASSERT_TRUE (folder.createDirectory());
        ASSERT_TRUE (folder.getChildFile ("s" + bar.presetExtension).replaceWithText ("<editorvt/>"));
    }
    const auto menu = bar.buildPresetMenu();
    // The count is exact only because the root itself holds no preset: each round above removed
    // its file.
    EXPECT_EQ (bar.getPresetPaths().size(), (size_t) PresetFiles::maxLibraryDepth);
    juce::String last;
    // The iterator does not enter submenus, so this ends on the last entry of the top level.
    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
        last = it.getItem().text;
    EXPECT_EQ (last, PresetFiles::libraryCutText());
}
