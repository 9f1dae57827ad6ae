#include "support/LockCounter.h"

#include <pthread.h>

// The glibc symbol version under which each architecture first exported the
// mutex functions (objdump -T on its libc.so.6); counting is off elsewhere.
#if defined(__x86_64__) && defined(__LP64__)
 #define NQ_GLIBC_MUTEX_VERSION "GLIBC_2.2.5"
#elif defined(__i386__)
 #define NQ_GLIBC_MUTEX_VERSION "GLIBC_2.0"
#endif

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__) || ! defined(NQ_GLIBC_MUTEX_VERSION)
 #define NQ_COUNT_LOCKS 0
#else
 #define NQ_COUNT_LOCKS 1
#endif

namespace
{
    thread_local bool counting = false;
    thread_local std::size_t locks = 0;
}

#if NQ_COUNT_LOCKS
// glibc keeps the implementations under a second, versioned name, so the
// interposed functions can forward without looking anything up (a lookup
// would itself take a lock).
extern "C"
{
    int nqRealMutexLock (pthread_mutex_t*);
    int nqRealMutexTryLock (pthread_mutex_t*);
    __asm__ (".symver nqRealMutexLock, __pthread_mutex_lock@" NQ_GLIBC_MUTEX_VERSION);
    __asm__ (".symver nqRealMutexTryLock, __pthread_mutex_trylock@" NQ_GLIBC_MUTEX_VERSION);

    int pthread_mutex_lock (pthread_mutex_t* mutex)
    {
        if (counting)
            ++locks;
        return nqRealMutexLock (mutex);
    }

    int pthread_mutex_trylock (pthread_mutex_t* mutex)
    {
        if (counting)
            ++locks;
        return nqRealMutexTryLock (mutex);
    }
}
#endif

namespace nqtest
{
    ScopedLockCounter::ScopedLockCounter()
        : startCount (locks), wasCounting (counting)
    {
        counting = true;
    }

    ScopedLockCounter::~ScopedLockCounter()
    {
        counting = wasCounting;
    }

    std::size_t ScopedLockCounter::getCount() const
    {
        return locks - startCount;
    }

    bool ScopedLockCounter::isCounting() noexcept
    {
        return NQ_COUNT_LOCKS != 0;
    }
}
