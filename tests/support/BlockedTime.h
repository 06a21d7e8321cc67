#pragma once

#include <chrono>
#include <cstdint>

// How long the current thread was blocked (asleep, waiting for a lock, a condition, another
// thread or I/O) while a ScopedBlockedTime was alive, as a machine shared with other work
// cannot inflate it: wall time minus the time this thread ran or waited for a core, minus the
// time the process's other threads waited for a core meanwhile (a lock holder or a job this
// thread waits for is slowed by a busy machine, not by design). Read from the scheduler's
// per-thread counters (/proc/self/task/*/schedstat); without them, the thread's CPU time stands in.
namespace quenrith::test
{
class ScopedBlockedTime
{
public:
    ScopedBlockedTime() noexcept;
    double milliseconds() const noexcept;

private:
    std::chrono::steady_clock::time_point wallStart;
    std::int64_t selfStartNs = 0, othersQueuedStartNs = 0;
};

// Runs fn and returns how long the calling thread was blocked in it, in milliseconds.
template <typename Fn>
double blockedMilliseconds (Fn&& fn)
{
    ScopedBlockedTime t;
    fn();
    return t.milliseconds();
}
} // namespace quenrith::test
