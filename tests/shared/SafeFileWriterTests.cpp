/*
 * Runs SafeFileWriter on real files in temporary folders and checks that a write either replaces
 * the target completely or leaves it and its folder as they were. Failures are provoked through
 * the operating system, with a size limit, permissions, links and a pipe, and are judged by errno
 * value and message. Folder listings reveal temporary files left behind. The permission case may
 * run in a child process, whose result comes back through a pipe and an exit code.
 */
#include "shared/SafeFileWriter.h"

#include "support/FailingWrites.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{
    struct TempFolder
    {
        // createTempFile only picks an unused name; the constructor then makes a folder of it.
        juce::File root = juce::File::createTempFile ("nq-safewriter");
        TempFolder() { root.createDirectory(); }
        ~TempFolder()
        {
            ::chmod (root.getFullPathName().toRawUTF8(), 0755);
            // Passing false keeps the deletion from following symbolic links, so a link is removed
            // without touching what it points to.
            root.deleteRecursively (false);
        }
    };

    // Compares raw bytes rather than text, so a changed line ending or encoding counts as a
    // change.
    juce::MemoryBlock bytesOf (const juce::File& file)
    {
        juce::MemoryBlock block;
        file.loadFileAsData (block);
        return block;
    }

    // Holds just what can cross from a child process: an exit code and a text. The written path of
    // the full result is left out.
    struct Outcome
    {
        bool ok = false;
        int error = 0;
        juce::String message;
    };

    Outcome outcomeOf (const SafeFileWriter::Result& r) { return { r.ok, r.error, r.message }; }

    // Runs the write as a user without rights to the test's folders: root
    // writes anywhere, so a test run as root hands the write to a child that
    // has given its rights up. Any other user writes itself.
    Outcome writeWithoutRoot (const std::function<SafeFileWriter::Result()>& write)
    {
        if (::geteuid() != 0)
            return outcomeOf (write());

        // Index 0 is the reading end and index 1 the writing end.
        int channel[2];
        if (::pipe (channel) != 0)
            return { false, -1, "no pipe" };

        // Rights given up for good would be lost to the remaining tests, so only the forked copy
        // drops them.
        const auto child = ::fork();
        if (child == 0)
        {
            ::close (channel[0]);
            // Remains 100 if the rights could not be dropped or the message could not be sent,
            // which fails the comparison with EACCES.
            int code = 100;
            // The group has to go first, because a process that is no longer root may not change
            // it. Setting the real, effective and saved ids together leaves no way back to root.
            if (::setresgid (65534, 65534, 65534) == 0 && ::setresuid (65534, 65534, 65534) == 0)
            {
                const auto result = write();
                const auto* text = result.message.toRawUTF8();
                // An exit status carries only 8 bits, enough for the EACCES expected here.
                if (::write (channel[1], text, std::strlen (text)) >= 0)
                    code = result.ok ? 0 : result.error;
            }
            // _exit skips exit handlers, static destructors and the flushing of copied output
            // buffers, and keeps the child from running the remaining tests.
            _exit (code);
        }

        ::close (channel[1]);
        // With the parent's writing end closed, read reports the end once the child is gone; an
        // open copy here would make the loop wait for ever.
        juce::MemoryOutputStream text;
        char buffer[512];
        for (ssize_t got; (got = ::read (channel[0], buffer, sizeof (buffer))) > 0;)
            text.write (buffer, (size_t) got);
        ::close (channel[0]);

        // Waiting comes after reading, since a child blocked on a full pipe could not exit.
        int status = 0;
        ::waitpid (child, &status, 0);
        // A child killed by a signal has no exit code and is reported as -1.
        const auto code = WIFEXITED (status) ? WEXITSTATUS (status) : -1;
        return { code == 0, code, text.toUTF8() };
    }
}

TEST (SafeFileWriter, WritesTheExactBytesAndMakesMissingFolders)
{
    TempFolder t;
    const auto target = t.root.getChildFile ("a/b/p.nqvntr");
    // Mixing CRLF and a bare LF shows up any translation of line endings.
    const juce::String text ("line one\r\nline two \xc3\xa9\n");

    const auto result = SafeFileWriter::replaceWithText (target, text);
    ASSERT_TRUE (result) << result.message;
    EXPECT_EQ (result.written, target);
    EXPECT_TRUE (result.message.isEmpty());
    EXPECT_EQ (target.loadFileAsString(), text);
    // The listing must hold the target alone, which also shows that no temporary file remained.
    EXPECT_EQ (nqtest::namesIn (target.getParentDirectory()), juce::StringArray ("p.nqvntr"));

    // A long name still leaves room for the temporary file's.
    const auto longName = t.root.getChildFile (juce::String::repeatedString ("n", 240) + ".fxhaas");
    // The name has 247 characters, and common file systems allow 255 bytes, so a temporary name
    // made by adding more than 8 to it would fail. The first write creates the file and the second
    // replaces it.
    ASSERT_TRUE (SafeFileWriter::replaceWithText (longName, "old"));
    ASSERT_TRUE (SafeFileWriter::replaceWithText (longName, "new"));
    EXPECT_EQ (longName.loadFileAsString(), "new");
}

TEST (SafeFileWriter, AFailedWriteKeepsTheOldFileByteForByteAndLeavesNothingBehind)
{
    const juce::String oldText ("<Preset c0=\"0.5\"/>\r\n");
    // 36 bytes times 2000 makes 72,000, well over the 16,384 of the size limit below, so that
    // write fails after it has begun.
    const auto bigText = juce::String::repeatedString ("<VALUE name=\"x\" val=\"0123456789\"/>\r\n", 2000);

    struct Case
    {
        const char* name;
        std::function<Outcome (const juce::File& target, const juce::String& text)> write;
        int error;
        const char* words;
    };
    const Case cases[] {
        { "a file-size limit: the disk fills up part-way",
          [] (const juce::File& target, const juce::String& text)
          {
              const nqtest::ScopedFileSizeLimit limit (16 * 1024);
              return outcomeOf (SafeFileWriter::replaceWithText (target, text));
          },
          EFBIG, "The disk is full" },
        { "a folder the user may not write in",
          [] (const juce::File& target, const juce::String& text)
          {
              ::chmod (target.getParentDirectory().getFullPathName().toRawUTF8(), 0555);
              // The folder is made read-only, not the file, since putting a new file in place
              // needs write permission on the folder. The permission is given back before the
              // checks and the clean-up.
              const auto outcome = writeWithoutRoot ([&] { return SafeFileWriter::replaceWithText (target, text); });
              ::chmod (target.getParentDirectory().getFullPathName().toRawUTF8(), 0755);
              return outcome;
          },
          EACCES, "You have no permission to write" },
        { "the target is a folder",
          [] (const juce::File& target, const juce::String& text)
          { return outcomeOf (SafeFileWriter::replaceWithText (target.getSiblingFile ("folder"), text)); },
          EISDIR, "is a folder, not a file" },
        { "the folder is a regular file",
          [] (const juce::File& target, const juce::String& text)
          { return outcomeOf (SafeFileWriter::replaceWithText (target.getChildFile ("below"), text)); },
          ENOTDIR, "does not exist" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        TempFolder t;
        const auto folder = t.root.getChildFile ("presets");
        const auto target = folder.getChildFile ("p.nqvntr");
        // Only the folder case needs this subfolder, but it is made for each case, ahead of the
        // listing that the final check compares with.
        ASSERT_TRUE (folder.getChildFile ("folder").createDirectory());
        ASSERT_TRUE (SafeFileWriter::replaceWithText (target, oldText));
        const auto before = bytesOf (target);
        const auto namesBefore = nqtest::namesIn (folder);

        const auto outcome = c.write (target, bigText);

        EXPECT_FALSE (outcome.ok);
        EXPECT_EQ (outcome.error, c.error);
        EXPECT_TRUE (outcome.message.contains (c.words)) << outcome.message;
        EXPECT_TRUE (bytesOf (target) == before) << "the old file changed";
        EXPECT_EQ (nqtest::namesIn (folder), namesBefore) << "a temporary file was left";
    }
}

TEST (SafeFileWriter, ALinkIsWrittenWhereItPointsAndStaysALink)
{
    TempFolder t;
    const auto store = t.root.getChildFile ("store");
    const auto presets = t.root.getChildFile ("presets");
    ASSERT_TRUE (store.createDirectory());
    ASSERT_TRUE (presets.createDirectory());
    const auto real = store.getChildFile ("real.nqvntr");

    struct Case
    {
        const char* name;
        const char* link;    // the link's name in presets
        // A relative path is resolved from the folder that holds the link, here presets, hence the
        // step up to reach store.
        juce::String points; // what it holds
        const char* second;  // a second link that points to the first, or nothing
    };
    const Case cases[] {
        { "absolute", "abs.nqvntr", real.getFullPathName(), nullptr },
        { "relative", "rel.nqvntr", "../store/real.nqvntr", nullptr },
        { "a link to a link", "inner.nqvntr", real.getFullPathName(), "outer.nqvntr" },
        { "a link to a file not made yet", "new.nqvntr", "../store/real.nqvntr", nullptr },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Removes the previous case's result, so its "new content" cannot pass for this one's.
        real.deleteFile();
        if (juce::String (c.name) != "a link to a file not made yet")
            ASSERT_TRUE (real.replaceWithText ("old"));

        const auto link = presets.getChildFile (c.link);
        ASSERT_EQ (::symlink (c.points.toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
        auto written = link;
        if (c.second != nullptr)
        {
            written = presets.getChildFile (c.second);
            // Holds a bare name, resolved within presets, so the chain runs from outer to inner to
            // the real file.
            ASSERT_EQ (::symlink (c.link, written.getFullPathName().toRawUTF8()), 0);
        }

        const auto result = SafeFileWriter::replaceWithText (written, "new content");
        ASSERT_TRUE (result) << result.message;
        // The result names the file at the end of the chain, not the link that was passed in.
        EXPECT_EQ (result.written, real);
        EXPECT_EQ (real.loadFileAsString(), "new content");
        // Renaming a new file over the link's own path would have turned it into a regular file
        // and left the real one old.
        EXPECT_TRUE (written.isSymbolicLink());
        EXPECT_EQ (written.loadFileAsString(), "new content");
        EXPECT_EQ (nqtest::namesIn (store), juce::StringArray ("real.nqvntr"));
    }

    // Links that lead round in a circle are refused and change nothing.
    const auto a = presets.getChildFile ("loop-a.nqvntr");
    const auto b = presets.getChildFile ("loop-b.nqvntr");
    ASSERT_EQ (::symlink ("loop-b.nqvntr", a.getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (::symlink ("loop-a.nqvntr", b.getFullPathName().toRawUTF8()), 0);
    const auto namesBefore = nqtest::namesIn (presets);
    const auto looped = SafeFileWriter::replaceWithText (a, "x");
    EXPECT_FALSE (looped);
    // Following the two links would go round without end, so the error must be ELOOP and neither
    // link may be replaced.
    EXPECT_EQ (looped.error, ELOOP);
    EXPECT_TRUE (a.isSymbolicLink() && b.isSymbolicLink());
    EXPECT_EQ (nqtest::namesIn (presets), namesBefore);
}

TEST (SafeFileWriter, ALinkToADeviceOrPipeLeavesItAsItIs)
{
    // A settings file or preset pointed at /dev/null must never turn that
    // node into a regular file; a pipe stands in for the device here.
    TempFolder t;
    const auto pipe = t.root.getChildFile ("pipe");
    // Nobody reads from this pipe, so an ordinary open for writing would block. The refusal has to
    // come from the file's type, before any such open.
    ASSERT_EQ (::mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    const auto link = t.root.getChildFile ("linked.ini");
    ASSERT_EQ (::symlink (pipe.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    for (const auto& target : { pipe, link })
    {
        SCOPED_TRACE (target.getFileName().toStdString());
        const auto result = SafeFileWriter::replaceWithText (target, "content");
        EXPECT_FALSE (result);
        EXPECT_TRUE (result.message.contains ("not a file")) << result.message;

        struct stat info {};
        ASSERT_EQ (::stat (pipe.getFullPathName().toRawUTF8(), &info), 0);
        EXPECT_TRUE (S_ISFIFO (info.st_mode));
    }
    // The two entries are the pipe and the link.
    EXPECT_EQ (t.root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 2) << "a temporary file was left";
}

TEST (SafeFileWriter, AReplacedFileKeepsItsPermissions)
{
    TempFolder t;
    const auto target = t.root.getChildFile ("p.nqvntr");
    // Under a umask of 022 a newly made file gets 0644, so 0600 and 0640 are the modes that show
    // whether the old permissions were carried over. The trace prints them in decimal, 0640 as
    // 416.
    for (const auto mode : { 0600, 0640, 0644 })
    {
        SCOPED_TRACE (mode);
        ASSERT_TRUE (SafeFileWriter::replaceWithText (target, "old"));
        ASSERT_EQ (::chmod (target.getFullPathName().toRawUTF8(), (mode_t) mode), 0);
        ASSERT_TRUE (SafeFileWriter::replaceWithText (target, "new"));

        struct stat info {};
        ASSERT_EQ (::stat (target.getFullPathName().toRawUTF8(), &info), 0);
        // The mask drops the file-type bits that st_mode also holds.
        EXPECT_EQ (info.st_mode & 07777, (mode_t) mode);
    }
}

TEST (SafeFileWriter, FailuresAreToldInTheUsersWords)
{
    // The file need not exist: the message is built from the error code and the path. Each one
    // must also name the folder, whatever the error.
    const juce::File file ("/home/me/Documents/Orvanta/NQ-Vantor/User/Pad.nqvntr");
    struct Case { int error; const char* words; };
    for (const auto& c : { Case { ENOSPC, "The disk is full" }, Case { EFBIG, "The disk is full" },
                           Case { EACCES, "You have no permission to write \"Pad.nqvntr\"" },
                           Case { EPERM, "You have no permission to write" },
                           Case { EROFS, "is on a read-only disk" } })
    {
        SCOPED_TRACE (c.error);
        const auto text = SafeFileWriter::describeError (c.error, file);
        EXPECT_TRUE (text.contains (c.words)) << text;
        EXPECT_TRUE (text.contains ("/home/me/Documents/Orvanta/NQ-Vantor/User")) << text;
    }
}
