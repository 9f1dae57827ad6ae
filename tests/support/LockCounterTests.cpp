#include "support/LockCounter.h"

#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

#include <mutex>

// The "no lock while processing" checks pass trivially when the counter is
// off, so it must be on wherever the plug-in ships, and see both kinds of lock
// the engines could take, through lock and trylock.
TEST (LockCounter, CountsTheLocksThisThreadTakes)
{
   #if (defined(__x86_64__) || defined(__i386__)) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
    ASSERT_TRUE (nqtest::ScopedLockCounter::isCounting());
   #endif
    if (! nqtest::ScopedLockCounter::isCounting())
        GTEST_SKIP() << "the lock counter is off in this build";

    std::mutex mutex;
    juce::CriticalSection section;
    nqtest::ScopedLockCounter counter;
    {
        const std::lock_guard<std::mutex> lock (mutex);
    }
    {
        const juce::ScopedLock lock (section);
    }
    {
        const std::unique_lock<std::mutex> lock (mutex, std::try_to_lock);
        EXPECT_TRUE (lock.owns_lock());
    }
    EXPECT_EQ (counter.getCount(), 3u);
}
