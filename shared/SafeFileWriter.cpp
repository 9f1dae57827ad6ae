#include "shared/SafeFileWriter.h"

#include <cerrno>
#include <cstring>

#if ! JUCE_WINDOWS
 #include <fcntl.h>
 #include <sys/stat.h>
 #include <unistd.h>
#endif

namespace SafeFileWriter
{
namespace
{
    Result failure (int error, const juce::File& file)
    {
        Result result;
        result.error = error;
        result.written = file;
        result.message = describeError (error, file);
        return result;
    }

   #if ! JUCE_WINDOWS
    // The system allows about this many links in one path; a longer chain is
    // a loop.
    constexpr int maxLinkHops = 40;

    int makeFolders (const juce::File& folder, int depth = 0)
    {
        struct stat info {};
        if (::stat (folder.getFullPathName().toRawUTF8(), &info) == 0)
            return S_ISDIR (info.st_mode) ? 0 : ENOTDIR;
        if (errno != ENOENT || depth > 255)
            return errno != ENOENT ? errno : ENAMETOOLONG;

        const auto parent = folder.getParentDirectory();
        if (parent == folder)
            return ENOENT;
        if (const auto error = makeFolders (parent, depth + 1))
            return error;

        if (::mkdir (folder.getFullPathName().toRawUTF8(), 0777) != 0 && errno != EEXIST)
            return errno;
        return 0;
    }

    // Opens a new, empty, hidden file in folder, named after the target.
    int openTemporary (const juce::File& folder, const juce::File& target, juce::File& temporary)
    {
        for (int attempt = 0; attempt < 16; ++attempt)
        {
            // At most 48 characters of the name (192 bytes of UTF-8) leave
            // room for the rest within any file system's name limit, so a
            // preset with a long name can be saved too.
            temporary = folder.getChildFile (juce::String (temporaryPrefix) + target.getFileName().substring (0, 48) + "-"
                                             + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()));
            // 0666 before the umask: the file gets the permissions any new
            // file of this user gets.
            const auto fd = ::open (temporary.getFullPathName().toRawUTF8(),
                                    O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0666);
            if (fd >= 0 || errno != EEXIST)
                return fd;
        }
        errno = EEXIST;
        return -1;
    }

    int writeAll (int fd, const char* data, size_t numBytes)
    {
        while (numBytes > 0)
        {
            const auto written = ::write (fd, data, numBytes);
            if (written < 0 && errno == EINTR)
                continue;
            if (written < 0)
                return errno;
            if (written == 0)
                return ENOSPC;
            data += written;
            numBytes -= (size_t) written;
        }
        return 0;
    }
   #endif
}

juce::File resolveLinks (const juce::File& target)
{
   #if JUCE_WINDOWS
    return target;
   #else
    auto file = target;
    for (int hop = 0; hop <= maxLinkHops; ++hop)
    {
        struct stat info {};
        if (::lstat (file.getFullPathName().toRawUTF8(), &info) != 0 || ! S_ISLNK (info.st_mode))
            return file;

        char buffer[4096];
        const auto length = ::readlink (file.getFullPathName().toRawUTF8(), buffer, sizeof (buffer) - 1);
        if (length <= 0)
            return file;

        const auto link = juce::String::fromUTF8 (buffer, (int) length);
        file = link.startsWithChar ('/') ? juce::File (link) : file.getParentDirectory().getChildFile (link);
    }
    return {};
   #endif
}

Result replaceWithData (const juce::File& target, const void* data, size_t numBytes)
{
    if (target.getFullPathName().isEmpty())
        return failure (ENOENT, target);

    const auto destination = resolveLinks (target);
    if (destination == juce::File())
        return failure (ELOOP, target);
    if (destination.isDirectory())
        return failure (EISDIR, destination);

   #if JUCE_WINDOWS
    const auto folder = destination.getParentDirectory();
    if (! folder.createDirectory().wasOk())
        return failure (EACCES, destination);

    {
        juce::TemporaryFile temporary (destination, juce::TemporaryFile::useHiddenFile);
        {
            juce::FileOutputStream out (temporary.getFile());
            if (! out.openedOk())
                return failure (EACCES, destination);
            // The stream drops a failed flush when it closes, so the status
            // is checked after an explicit flush.
            if (! out.write (data, numBytes) || (out.flush(), out.getStatus().failed()))
                return failure (ENOSPC, destination);
        }
        if (temporary.getFile().getSize() != (juce::int64) numBytes || ! temporary.overwriteTargetFileWithTemporary())
            return failure (EACCES, destination);
    }
   #else
    const auto folder = destination.getParentDirectory();
    if (const auto error = makeFolders (folder))
        return failure (error, destination);

    // Only a plain file is ever replaced: a link that ends at a device, a pipe
    // or a socket (a settings file pointed at /dev/null) would otherwise have
    // that node swapped for a regular file, for every program that uses it.
    if (struct stat present {}; ::stat (destination.getFullPathName().toRawUTF8(), &present) == 0
                                && ! S_ISREG (present.st_mode))
        return failure (notPlainFileError, destination);

    juce::File temporary;
    const auto fd = openTemporary (folder, destination, temporary);
    if (fd < 0)
        return failure (errno, destination);

    // A file replaced keeps its permissions (and, when root saves a user's
    // file, its owner), as an edit in place would.
    struct stat existing {};
    if (::stat (destination.getFullPathName().toRawUTF8(), &existing) == 0 && S_ISREG (existing.st_mode))
    {
        ::fchmod (fd, existing.st_mode & 07777);
        if (::geteuid() == 0 && ::fchown (fd, existing.st_uid, existing.st_gid) != 0)
        {
            // Not fatal: the file then belongs to root, with the same content.
        }
    }

    auto error = writeAll (fd, static_cast<const char*> (data), numBytes);

    // Some file systems report a full disk only when the data is flushed.
    if (error == 0 && ::fsync (fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close (fd) != 0 && error == 0 && errno != EINTR)
        error = errno;
    if (error == 0 && ::rename (temporary.getFullPathName().toRawUTF8(), destination.getFullPathName().toRawUTF8()) != 0)
        error = errno;

    if (error != 0)
    {
        ::unlink (temporary.getFullPathName().toRawUTF8());
        return failure (error, destination);
    }
   #endif

    Result result;
    result.ok = true;
    result.written = destination;
    return result;
}

Result replaceWithText (const juce::File& target, const juce::String& text)
{
    const auto utf8 = text.toRawUTF8();
    return replaceWithData (target, utf8, std::strlen (utf8));
}

juce::String describeError (int error, const juce::File& file)
{
    const auto name = "\"" + file.getFileName() + "\"";
    const auto folder = file.getParentDirectory().getFullPathName();

    switch (error)
    {
        case ENOSPC:
        case EFBIG:
            return "The disk is full: there is no room for " + name + " in " + folder + ".";
       #ifdef EDQUOT
        case EDQUOT:
            return "Your disk quota is used up: there is no room for " + name + " in " + folder + ".";
       #endif
        case EACCES:
        case EPERM:
            return "You have no permission to write " + name + " in " + folder + ".";
        case EROFS:
            return "The folder " + folder + " is on a read-only disk.";
        case ENOENT:
        case ENOTDIR:
            return "The folder " + folder + " does not exist and could not be made.";
        case EISDIR:
            return file.getFullPathName() + " is a folder, not a file.";
        case notPlainFileError:
            return file.getFullPathName() + " is a device, a pipe or a socket, not a file, and is left as it is.";
        case ELOOP:
            return file.getFullPathName() + " is a link that leads round in a circle.";
        case EMFILE:
        case ENFILE:
            return "Too many files are open at the moment to write " + name + "; try again.";
        default:
            return "The file " + file.getFullPathName() + " could not be written (" +
                   juce::String (std::strerror (error)) + ").";
    }
}
}
