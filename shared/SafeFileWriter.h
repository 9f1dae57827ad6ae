#pragma once

#include <juce_core/juce_core.h>

// The one way this plug-in replaces a file it owns (presets of every kind,
// the settings file): the new content goes to a hidden temporary file in the
// target's own folder, is flushed to the disk and checked, and only then is
// renamed over the target. On any failure the target keeps its old content
// byte for byte and the temporary file is removed.
//
// A target that is a symbolic link is written where the link points, so the
// link stays a link, as text editors do.
namespace SafeFileWriter
{
    struct Result
    {
        bool ok = false;
        int error = 0;          // the system's error number when the write failed
        juce::File written;     // the file that now holds the content (a link's target)
        juce::String message;   // why it failed, in the user's words; empty on success

        explicit operator bool() const noexcept { return ok; }
    };

    // Writes the bytes as the target's new content, creating missing folders.
    Result replaceWithData (const juce::File& target, const void* data, size_t numBytes);

    // The text as UTF-8, exactly as given (no line ends changed).
    Result replaceWithText (const juce::File& target, const juce::String& text);

    // Where a write to target lands: the target itself, or the file its chain
    // of symbolic links ends at (relative links taken from the link's folder).
    // A chain longer than the system allows gives an empty file.
    juce::File resolveLinks (const juce::File& target);

    // The error of a target that exists but is no plain file (a device, a
    // pipe, a socket): it is never replaced. No system error has this number.
    constexpr int notPlainFileError = -1;

    // A sentence for the user about a failed write of file (disk full, no
    // permission, read-only disk, and the system's own words otherwise).
    juce::String describeError (int error, const juce::File& file);

    // Names of the temporary files start with this, so that no listing of
    // visible files ever shows one.
    constexpr const char* temporaryPrefix = ".nq-saving-";
}
