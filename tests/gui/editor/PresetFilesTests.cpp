#include "gui/editor/PresetFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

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
