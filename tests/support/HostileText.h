#pragma once

#include "tools/render/HostileText.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Texts and files an attacker hands a musician: the damaged-state check's
// hostile texts, and special files that never end or never answer.
namespace nqtest::hostile
{
    using HostileText::doublingEntities;
    using HostileText::entityNesting;
    using HostileText::stateChunk;

    // A FIFO at path whose write end this object holds open, so a reader that
    // opens it neither fails nor gets an end of file, and blocks in its read:
    // until the watchdog closes the write end after timeoutMs (or the object
    // goes), which lets a blocked test go on and fail on its time instead of
    // hanging.
    class Fifo
    {
    public:
        Fifo (const juce::File& fifoPath, int timeoutMs)
            : path (fifoPath)
        {
            path.deleteFile();
            made = ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
            if (made)
                writeEnd = ::open (path.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);

            watchdog = std::thread (
                [this, timeoutMs]
                {
                    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
                    while (! done && std::chrono::steady_clock::now() < end)
                        std::this_thread::sleep_for (std::chrono::milliseconds (10));
                    closeWriteEnd();
                });
        }

        ~Fifo()
        {
            done = true;
            watchdog.join();
            ::unlink (path.getFullPathName().toRawUTF8());
        }

        bool isReady() const { return made && writeEnd >= 0; }

    private:
        void closeWriteEnd()
        {
            if (const auto fd = writeEnd.exchange (-1); fd >= 0)
                ::close (fd);
        }

        juce::File path;
        bool made = false;
        std::atomic<int> writeEnd{ -1 };
        std::atomic<bool> done{ false };
        std::thread watchdog;
    };

    // How many times slower the sanitizer builds run these calls (several
    // times over); the limits catch reads that take minutes instead of a
    // fraction of a second, which a scaled limit still does.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    constexpr double buildSlowdown = 4.0;
#else
    constexpr double buildSlowdown = 1.0;
#endif

    // Milliseconds a call takes, divided by the build's slowdown so that one
    // limit holds in every build.
    template <typename Call> double millisecondsOf (Call&& call)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        call();
        return (juce::Time::getMillisecondCounterHiRes() - start) / buildSlowdown;
    }
} // namespace nqtest::hostile
