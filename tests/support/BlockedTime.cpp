#include "support/BlockedTime.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <dirent.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace quenrith::test
{
namespace
{
// Nanoseconds a thread ran and waited for a core, from its schedstat line.
bool readSchedstat (const char* path, long long& run, long long& queued) noexcept
{
    std::FILE* f = std::fopen (path, "r");
    if (f == nullptr)
        return false;
    const bool ok = std::fscanf (f, "%lld %lld", &run, &queued) == 2;
    std::fclose (f);
    return ok;
}

std::int64_t selfBusyNs() noexcept
{
    long long run = 0, queued = 0;
    if (readSchedstat ("/proc/thread-self/schedstat", run, queued))
        return run + queued;
    timespec ts {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &ts);
    return (std::int64_t) ts.tv_sec * 1000000000LL + ts.tv_nsec;
}

std::int64_t othersQueuedNs() noexcept
{
    const long self = (long) ::syscall (SYS_gettid);
    std::int64_t total = 0;
    if (DIR* dir = ::opendir ("/proc/self/task"))
    {
        while (const dirent* e = ::readdir (dir))
        {
            const long tid = std::atol (e->d_name);
            if (tid <= 0 || tid == self)
                continue;
            char path[64];
            std::snprintf (path, sizeof (path), "/proc/self/task/%ld/schedstat", tid);
            long long run = 0, queued = 0;
            if (readSchedstat (path, run, queued))
                total += queued;
        }
        ::closedir (dir);
    }
    return total;
}
} // namespace

ScopedBlockedTime::ScopedBlockedTime() noexcept
    : wallStart (std::chrono::steady_clock::now()), selfStartNs (selfBusyNs()), othersQueuedStartNs (othersQueuedNs())
{
}

double ScopedBlockedTime::milliseconds() const noexcept
{
    const auto wallNs = std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now() - wallStart).count();
    // Threads that ended meanwhile take their counts with them: the difference is only ever
    // too small, which makes the figure larger, never smaller than the real wait.
    const auto othersQueued = std::max<std::int64_t> (0, othersQueuedNs() - othersQueuedStartNs);
    const double blocked = (double) (wallNs - (selfBusyNs() - selfStartNs) - othersQueued) / 1.0e6;
    return blocked > 0.0 ? blocked : 0.0;
}
} // namespace quenrith::test
