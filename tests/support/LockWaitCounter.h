#pragma once

#include <cstddef>
#include <initializer_list>

// Counts mutex acquisitions and waits (an acquisition that found the mutex held by another
// thread) made by the current thread while a ScopedLockWaitCounter is alive. The test binary
// replaces pthread_mutex_lock for this; under ThreadSanitizer, which owns that function,
// nothing is counted and isAvailable() is false.
namespace quenrith::test
{
class ScopedLockWaitCounter
{
public:
    ScopedLockWaitCounter();
    ~ScopedLockWaitCounter();

    std::size_t acquisitions() const noexcept;
    std::size_t waits() const noexcept;

    static bool isAvailable() noexcept;

    ScopedLockWaitCounter (const ScopedLockWaitCounter&) = delete;
    ScopedLockWaitCounter& operator= (const ScopedLockWaitCounter&) = delete;

private:
    bool wasCounting;
    std::size_t startAcquisitions, startWaits;
};
} // namespace quenrith::test

namespace quenrith::test
{
// Measures how long the given mutexes are held, by any thread, while a ScopedLockHoldMeter is
// alive: from each acquisition to its release, less the time the holder spent waiting for a core
// (its scheduler run delay) or waiting to acquire another mutex (whose holder a busy machine
// slows), so that load does not lengthen a hold while work done or slept through under the lock
// still counts. This is what a host call that needs one of these
// locks may have to wait. Watches pthread mutexes (juce::CriticalSection, std::mutex) locked with
// pthread_mutex_lock; like the wait counter, it is unavailable under ThreadSanitizer. One meter
// at a time.
class ScopedLockHoldMeter
{
public:
    explicit ScopedLockHoldMeter (std::initializer_list<const void*> mutexes);
    ~ScopedLockHoldMeter();

    double longestHoldMilliseconds() const noexcept;
    std::size_t holds() const noexcept;

    static bool isAvailable() noexcept;

    ScopedLockHoldMeter (const ScopedLockHoldMeter&) = delete;
    ScopedLockHoldMeter& operator= (const ScopedLockHoldMeter&) = delete;
};

// The pthread mutex inside a juce::CriticalSection or std::mutex, for the meter.
template <typename Lock>
const void* mutexOf (const Lock& lock) noexcept
{
    return &lock;
}
} // namespace quenrith::test
