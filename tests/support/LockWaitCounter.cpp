#include "support/LockWaitCounter.h"

#include <dlfcn.h>
#include <pthread.h>

#if defined(__GLIBC__) && ! defined(__SANITIZE_THREAD__)
 #define QUENRITH_COUNT_LOCKS 1
#else
 #define QUENRITH_COUNT_LOCKS 0
#endif

namespace
{
thread_local bool counting = false;
thread_local std::size_t acquisitionCount = 0;
thread_local std::size_t waitCount = 0;
} // namespace

#if QUENRITH_COUNT_LOCKS
namespace
{
using LockFunction = int (*) (pthread_mutex_t*);

LockFunction realLock()
{
    static const auto function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_lock"));
    return function;
}

// Resolved before main, while a single thread runs.
[[maybe_unused]] const LockFunction resolvedEarly = realLock();
} // namespace

extern "C"
{
// JUCE's CriticalSection and std::mutex both end here. A failed try first means this call waits.
int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    if (! counting)
        return realLock() (mutex);

    ++acquisitionCount;
    if (pthread_mutex_trylock (mutex) == 0)
        return 0;
    ++waitCount;
    return realLock() (mutex);
}
}
#endif

namespace quenrith::test
{
ScopedLockWaitCounter::ScopedLockWaitCounter()
    : wasCounting (counting), startAcquisitions (acquisitionCount), startWaits (waitCount)
{
    counting = true;
}

ScopedLockWaitCounter::~ScopedLockWaitCounter() { counting = wasCounting; }

std::size_t ScopedLockWaitCounter::acquisitions() const noexcept { return acquisitionCount - startAcquisitions; }
std::size_t ScopedLockWaitCounter::waits() const noexcept { return waitCount - startWaits; }
bool ScopedLockWaitCounter::isAvailable() noexcept { return QUENRITH_COUNT_LOCKS != 0; }
} // namespace quenrith::test
