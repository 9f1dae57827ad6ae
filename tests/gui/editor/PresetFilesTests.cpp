#include "gui/editor/PresetFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <vector>

namespace
{
struct TempFolder
{
    juce::File root = juce::File::createTempFile ("nq-presetfiles");
    TempFolder() { root.createDirectory(); }
    ~TempFolder() { root.deleteRecursively (false); }
};

juce::StringArray relativeNames (const juce::Array<juce::File>& files, const juce::File& root)
{
    juce::StringArray names;
    for (const auto& f : files)
        names.add (f.getRelativePathFrom (root));
    return names;
}
} // namespace

TEST (PresetFiles, FolderScanSortsIgnoringCaseAndNeverFollowsLinks)
{
    TempFolder t;
    for (const auto* path : { "b", "A/deep", "a2", ".hidden" })
        t.root.getChildFile (path).createDirectory();
    // A link back to the root would make a scan that follows links endless.
    ASSERT_EQ (symlink (t.root.getFullPathName().toRawUTF8(),
                        t.root.getChildFile ("A/loop").getFullPathName().toRawUTF8()),
               0);

    const auto visible = relativeNames (PresetFiles::findSubFolders (t.root, false), t.root);
    EXPECT_EQ (visible, (juce::StringArray { "A", "A/deep", "a2", "b" }));

    const auto all = relativeNames (PresetFiles::findSubFolders (t.root, true), t.root);
    EXPECT_TRUE (all.contains (".hidden"));
    EXPECT_FALSE (all.contains ("A/loop"));
}

TEST (PresetFiles, FileListMatchesTheExtensionInAnyCase)
{
    TempFolder t;
    for (const auto* name : { "b.nqvntr", "A.NQVNTR", "c.nqvntr.bak", "my.song.nqvntr", ".h.nqvntr", "d.fxhaas" })
        t.root.getChildFile (name).create();

    EXPECT_EQ (relativeNames (PresetFiles::findFiles (t.root, ".nqvntr", false), t.root),
               (juce::StringArray { "A.NQVNTR", "b.nqvntr", "my.song.nqvntr" }));
    EXPECT_EQ (PresetFiles::findFiles (t.root, ".nqvntr", true).size(), 4);
    EXPECT_EQ (PresetFiles::findFiles (t.root.getChildFile ("missing"), ".nqvntr", true).size(), 0);
}

TEST (PresetFiles, ExtensionIsAppendedOnlyWhenMissing)
{
    const juce::File folder ("/tmp/presets");
    const std::pair<const char*, const char*> cases[] = {
        { "x", "x.nqvntr" },           { "x.nqvntr", "x.nqvntr" },
        { "X.NQVNTR", "X.NQVNTR" },    { "my.song", "my.song.nqvntr" },
        { "x.nqvntr.", "x.nqvntr..nqvntr" },
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ (PresetFiles::withExtension (folder.getChildFile (in), ".nqvntr").getFileName(), out) << in;
}

TEST (PresetFiles, AFailedReplaceKeepsTheOldFile)
{
    TempFolder t;
    const auto target = t.root.getChildFile ("sub/p.nqvntr");
    ASSERT_TRUE (PresetFiles::replaceWithText (target, "first"));
    ASSERT_TRUE (PresetFiles::replaceWithText (target, "second"));
    EXPECT_EQ (target.loadFileAsString(), "second");

    // A folder that cannot be written to: the old content must survive.
    target.getParentDirectory().setReadOnly (true);
    const bool wrote = PresetFiles::replaceWithText (target, "third");
    target.getParentDirectory().setReadOnly (false);

    if (geteuid() != 0) // root writes anyway
    {
        EXPECT_FALSE (wrote);
        EXPECT_EQ (target.loadFileAsString(), "second");
    }
    EXPECT_FALSE (PresetFiles::replaceWithText (t.root, "a folder is no file"));
    EXPECT_TRUE (t.root.isDirectory());
}

namespace
{
// Tags nested far deeper than any state of ours, a few megabytes of them:
// handed to a recursive parser they exhaust the stack.
// Built in one go: appending tag by tag rescans the growing text each time,
// which takes seconds here and minutes under an emulator.
juce::String hostileNesting()
{
    return juce::String::repeatedString ("<a>", 400000);
}

// The process ids of this process's children that have ended but were never
// reaped.
std::vector<int> zombieChildren()
{
    std::vector<int> zombies;
    const auto self = (int) getpid();
    for (const auto& entry : juce::RangedDirectoryIterator (juce::File ("/proc"), false, "*", juce::File::findDirectories))
    {
        const auto stat = entry.getFile().getChildFile ("stat").loadFileAsString();
        // pid (comm) state ppid ...: the name may hold spaces, so read after its ')'.
        const auto fields = juce::StringArray::fromTokens (stat.fromLastOccurrenceOf (")", false, false), true);
        if (fields.size() >= 2 && fields[0] == "Z" && fields[1].getIntValue() == self)
            zombies.push_back (entry.getFile().getFileName().getIntValue());
    }
    return zombies;
}
} // namespace

TEST (PresetFiles, TheGuardedReaderRefusesWhatCannotBeAPresetAndSaysWhy)
{
    TempFolder t;
    struct Case
    {
        const char* name;
        juce::String text;
        const char* refusal;
    };
    const Case cases[] = {
        { "good.fxhaas", "<Preset c1=\"0.5\"><child/></Preset>", "" },
        { "deep.fxhaas", hostileNesting(), "The file nests its tags deeper than 32 levels and is not read." },
        { "blank.fxhaas", " \r\n", "The file is empty." },
        { "text.fxhaas", "this is <no xml", "The file is not readable XML." },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = t.root.getChildFile (c.name);
        ASSERT_TRUE (file.replaceWithText (c.text));
        const auto read = PresetFiles::readXmlFile (file);
        EXPECT_EQ (read.refusal, juce::String (c.refusal));
        EXPECT_EQ (read.xml != nullptr, read.refusal.isEmpty());
    }

    const auto missing = PresetFiles::readXmlFile (t.root.getChildFile ("missing.fxhaas"));
    EXPECT_EQ (missing.xml, nullptr);
    EXPECT_EQ (missing.refusal, "The file does not exist.");

    const auto good = PresetFiles::readXmlFile (t.root.getChildFile ("good.fxhaas"));
    ASSERT_NE (good.xml, nullptr);
    EXPECT_EQ (good.xml->getTagName(), "Preset");
    EXPECT_EQ (good.xml->getStringAttribute ("c1"), "0.5");
}

TEST (PresetFiles, OpeningAFolderLeavesNoUnreapedChild)
{
    TempFolder t;
    const auto before = zombieChildren();
    const auto saved = PresetFiles::folderBrowserCommand;

    // A program that ends at once, and one that cannot be found.
    for (const auto* program : { "true", "/nonexistent/nq-file-browser" })
    {
        SCOPED_TRACE (program);
        PresetFiles::folderBrowserCommand = program;
        EXPECT_TRUE (PresetFiles::revealFolder (t.root));
    }
    PresetFiles::folderBrowserCommand = saved;

    // Give the started programs time to end.
    juce::Thread::sleep (300);
    EXPECT_EQ (zombieChildren(), before);

    EXPECT_FALSE (PresetFiles::revealFolder (t.root.getChildFile ("missing")));
}
