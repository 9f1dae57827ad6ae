#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// Texts and files an attacker hands a musician: entity declarations that JUCE's
// XML parser would expand without bound, and special files that never end or
// never answer.
namespace nqtest::hostile
{
    // A document whose visible nesting is one element, but whose entities nest
    // depth deep: each entity's text is an element holding the one before it,
    // and JUCE's parser reads an entity starting with '<' as elements, one
    // recursion per level. 30,000 levels make about 1 MB.
    inline juce::String entityNesting (const juce::String& rootTag, int depth = 30000)
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE " << rootTag << " [\n<!ENTITY e0 \"<a/>\">\n";
        for (int i = 1; i < depth; ++i)
            out << "<!ENTITY e" << i << " \"<a>&e" << (i - 1) << ";</a>\">\n";
        out << "]>\n<" << rootTag << ">&e" << (depth - 1) << ";</" << rootTag << ">\n";
        return out.toString();
    }

    // "Billion laughs": each entity holds the one before it twice, as
    // elements, so 40 levels in 1.6 KB name 2^40 elements.
    inline juce::String doublingEntities (const juce::String& rootTag, int levels = 40)
    {
        juce::MemoryOutputStream out;
        out << "<?xml version=\"1.0\"?>\n<!DOCTYPE " << rootTag << " [\n<!ENTITY l0 \"<lol/>\">\n";
        for (int i = 1; i < levels; ++i)
            out << "<!ENTITY l" << i << " \"<a>&l" << (i - 1) << ";&l" << (i - 1) << ";</a>\">\n";
        out << "]>\n<" << rootTag << ">&l" << (levels - 1) << ";</" << rootTag << ">\n";
        return out.toString();
    }

    // A FIFO at path whose write end this object holds open, so a reader that
    // opens it neither fails nor gets an end of file, and blocks in its read:
    // until the watchdog closes the write end after timeoutMs (or the object
    // goes), which lets a blocked test go on and fail on its time instead of
    // hanging.
    class Fifo
    {
    public:
        Fifo (const juce::File& fifoPath, int timeoutMs) : path (fifoPath)
        {
            path.deleteFile();
            made = ::mkfifo (path.getFullPathName().toRawUTF8(), 0600) == 0;
            if (made)
                writeEnd = ::open (path.getFullPathName().toRawUTF8(), O_RDWR | O_NONBLOCK);

            watchdog = std::thread ([this, timeoutMs] {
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
        std::atomic<int> writeEnd { -1 };
        std::atomic<bool> done { false };
        std::thread watchdog;
    };

    // Milliseconds a call takes.
    template <typename Call>
    double millisecondsOf (Call&& call)
    {
        const auto start = juce::Time::getMillisecondCounterHiRes();
        call();
        return juce::Time::getMillisecondCounterHiRes() - start;
    }
}
