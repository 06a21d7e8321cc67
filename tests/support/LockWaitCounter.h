#pragma once

#include <cstddef>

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
