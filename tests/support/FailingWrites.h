#pragma once

#include <juce_core/juce_core.h>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#include <sys/resource.h>

namespace nqtest
{
    // Makes every write in this process that would grow a file beyond
    // maxBytes fail with EFBIG, as a full disk would fail it, for as long as
    // it lives. The signal the system sends then is ignored, so the write
    // reports the failure instead of ending the process. Unlike permission
    // bits this holds for root too.
    class ScopedFileSizeLimit
    {
    public:
        explicit ScopedFileSizeLimit (rlim_t maxBytes)
        {
            ::getrlimit (RLIMIT_FSIZE, &saved);
            previousHandler = std::signal (SIGXFSZ, SIG_IGN);
            auto limited = saved;
            limited.rlim_cur = maxBytes;
            ::setrlimit (RLIMIT_FSIZE, &limited);
        }

        ~ScopedFileSizeLimit()
        {
            ::setrlimit (RLIMIT_FSIZE, &saved);
            std::signal (SIGXFSZ, previousHandler);
        }

        ScopedFileSizeLimit (const ScopedFileSizeLimit&) = delete;
        ScopedFileSizeLimit& operator= (const ScopedFileSizeLimit&) = delete;

    private:
        rlimit saved {};
        void (*previousHandler) (int) = SIG_DFL;
    };

    // Makes every open in this process fail with EMFILE (no file handle
    // left), as a host that holds too many files open would, for as long as
    // it lives. Holds for root too.
    class ScopedNoFreeFileHandle
    {
    public:
        ScopedNoFreeFileHandle()
        {
            ::getrlimit (RLIMIT_NOFILE, &saved);
            // The lowest free handle is the one the next open takes.
            const auto lowestFree = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
            if (lowestFree >= 0)
                ::close (lowestFree);
            auto limited = saved;
            limited.rlim_cur = (rlim_t) juce::jmax (0, lowestFree);
            ::setrlimit (RLIMIT_NOFILE, &limited);
        }

        ~ScopedNoFreeFileHandle() { ::setrlimit (RLIMIT_NOFILE, &saved); }

        ScopedNoFreeFileHandle (const ScopedNoFreeFileHandle&) = delete;
        ScopedNoFreeFileHandle& operator= (const ScopedNoFreeFileHandle&) = delete;

    private:
        rlimit saved {};
    };

    // Every name in folder, hidden ones too, sorted: what a failed write
    // may not add to.
    inline juce::StringArray namesIn (const juce::File& folder)
    {
        juce::StringArray names;
        for (const auto& entry : juce::RangedDirectoryIterator (folder, false, "*", juce::File::findFilesAndDirectories))
            names.add (entry.getFile().getFileName());
        names.sort (false);
        return names;
    }
}
