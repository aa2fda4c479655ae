/*
 * Interposes pthread_mutex_lock and pthread_mutex_trylock, so each call from a thread with
 * counting on adds one to a shared atomic total. Each call then goes on to the next definition of
 * the function, found through dlsym with RTLD_NEXT and cached after the first lookup.
 */
#include "LockCounter.h"

#include <atomic>

#include <dlfcn.h>
#include <pthread.h>

namespace
{
thread_local bool countingOnThisThread = false;
std::atomic<long> acquisitionCount { 0 };

using LockFunction = int (*) (pthread_mutex_t*);
std::atomic<LockFunction> realLock { nullptr };
std::atomic<LockFunction> realTryLock { nullptr };

LockFunction resolve (std::atomic<LockFunction>& slot, const char* name)
{
    auto function = slot.load (std::memory_order_acquire);
    if (function == nullptr)
    {
        // Threads racing here may each look the symbol up, and each stores the address it found.
        function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, name));
        slot.store (function, std::memory_order_release);
    }
    return function;
}
} // namespace

extern "C" int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (countingOnThisThread)
        acquisitionCount.fetch_add (1);
    return resolve (realLock, "pthread_mutex_lock") (mutex);
}

extern "C" int pthread_mutex_trylock (pthread_mutex_t* mutex)
{
    // A trylock counts even when it fails to take the mutex.
    if (countingOnThisThread)
        acquisitionCount.fetch_add (1);
    return resolve (realTryLock, "pthread_mutex_trylock") (mutex);
}

namespace lockcount
{
ScopedCounting::ScopedCounting() : previous (countingOnThisThread)
{
    countingOnThisThread = true;
}
ScopedCounting::~ScopedCounting()
{
    countingOnThisThread = previous;
}
long acquisitions()
{
    return acquisitionCount.load();
}
void reset()
{
    acquisitionCount.store (0);
}
} // namespace lockcount
