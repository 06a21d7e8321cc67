#include "support/LockWaitCounter.h"

#include <atomic>
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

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

// The hold meter's state: the watched mutexes, and each thread's holds under way.
constexpr int kMaxWatched = 8, kMaxNested = 16;
std::atomic<bool> metering { false };
std::atomic<const void*> watched[kMaxWatched] {};
std::atomic<long long> longestHoldNs { 0 };
std::atomic<std::size_t> holdCount { 0 };

#if QUENRITH_COUNT_LOCKS
struct Hold
{
    const void* mutex;
    long long wallNs, queuedNs;
    long long waitedNs; // for other locks while holding this one
};
thread_local Hold holdsUnderWay[kMaxNested];
thread_local int holdDepth = 0;

bool isWatched (const void* mutex) noexcept
{
    for (const auto& w : watched)
        if (w.load (std::memory_order_relaxed) == mutex)
            return true;
    return false;
}

long long wallNs() noexcept
{
    timespec ts {};
    clock_gettime (CLOCK_MONOTONIC, &ts);
    return (long long) ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

// Nanoseconds this thread has waited for a core, read with plain system calls: no allocation and
// no lock, since this runs inside pthread_mutex_lock.
long long queuedNs() noexcept
{
    const int fd = ::open ("/proc/thread-self/schedstat", O_RDONLY);
    if (fd < 0)
        return 0;
    char text[96];
    const auto n = ::read (fd, text, sizeof (text) - 1);
    ::close (fd);
    if (n <= 0)
        return 0;
    text[n] = 0;
    // "run-ns queued-ns timeslices"
    const char* c = text;
    while (*c != 0 && *c != ' ')
        ++c;
    long long queued = 0;
    while (*c == ' ')
        ++c;
    while (*c >= '0' && *c <= '9')
        queued = queued * 10 + (*c++ - '0');
    return queued;
}

void holdStarted (const void* mutex) noexcept
{
    if (! metering.load (std::memory_order_relaxed) || ! isWatched (mutex) || holdDepth >= kMaxNested)
        return;
    holdsUnderWay[holdDepth++] = { mutex, wallNs(), queuedNs(), 0 };
}

void holdEnded (const void* mutex) noexcept
{
    for (int i = holdDepth - 1; i >= 0; --i)
    {
        if (holdsUnderWay[i].mutex != mutex)
            continue;
        const auto held = (wallNs() - holdsUnderWay[i].wallNs) - (queuedNs() - holdsUnderWay[i].queuedNs)
                          - holdsUnderWay[i].waitedNs;
        for (int j = i; j < holdDepth - 1; ++j)
            holdsUnderWay[j] = holdsUnderWay[j + 1];
        --holdDepth;
        if (! metering.load (std::memory_order_relaxed))
            return;
        ++holdCount;
        auto longest = longestHoldNs.load();
        while (held > longest && ! longestHoldNs.compare_exchange_weak (longest, held))
        {
        }
        return;
    }
}
#endif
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

LockFunction realUnlock()
{
    static const auto function = reinterpret_cast<LockFunction> (dlsym (RTLD_NEXT, "pthread_mutex_unlock"));
    return function;
}

// Resolved before main, while a single thread runs.
[[maybe_unused]] const LockFunction resolvedEarly = realLock();
[[maybe_unused]] const LockFunction unlockResolvedEarly = realUnlock();
} // namespace

extern "C"
{
// JUCE's CriticalSection and std::mutex both end here. A failed try first means this call waits.
int pthread_mutex_lock (pthread_mutex_t* mutex)
{
    // A thread holding a metered lock that waits here for another one: the wait is the other
    // holder's doing (and lengthened by its waits for a core), not work under the metered lock.
    const bool meteredHolder = holdDepth > 0 && metering.load (std::memory_order_relaxed);
    int result = 0;
    if (! counting && ! meteredHolder)
    {
        result = realLock() (mutex);
    }
    else
    {
        if (counting)
            ++acquisitionCount;
        if (pthread_mutex_trylock (mutex) != 0)
        {
            if (counting)
                ++waitCount;
            const auto startWall = meteredHolder ? wallNs() : 0, startQueued = meteredHolder ? queuedNs() : 0;
            result = realLock() (mutex);
            if (meteredHolder)
            {
                // Its own waits for a core come off the hold already.
                const auto waited = (wallNs() - startWall) - (queuedNs() - startQueued);
                for (int i = 0; i < holdDepth; ++i)
                    holdsUnderWay[i].waitedNs += waited;
            }
        }
    }
    if (result == 0)
        holdStarted (mutex);
    return result;
}

int pthread_mutex_unlock (pthread_mutex_t* mutex)
{
    if (holdDepth > 0)
        holdEnded (mutex);
    return realUnlock() (mutex);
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

namespace quenrith::test
{
ScopedLockHoldMeter::ScopedLockHoldMeter (std::initializer_list<const void*> mutexes)
{
    int i = 0;
    for (const void* m : mutexes)
        if (i < kMaxWatched)
            watched[i++] = m;
    longestHoldNs = 0;
    holdCount = 0;
    metering = true;
}

ScopedLockHoldMeter::~ScopedLockHoldMeter()
{
    metering = false;
    for (auto& w : watched)
        w = nullptr;
}

double ScopedLockHoldMeter::longestHoldMilliseconds() const noexcept { return (double) longestHoldNs.load() / 1.0e6; }
std::size_t ScopedLockHoldMeter::holds() const noexcept { return holdCount.load(); }
bool ScopedLockHoldMeter::isAvailable() noexcept { return QUENRITH_COUNT_LOCKS != 0; }
} // namespace quenrith::test
