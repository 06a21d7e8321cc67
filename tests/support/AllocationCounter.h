#pragma once

#include <cstddef>

// Counts heap allocations made by the current thread while a ScopedAllocationCounter is alive.
// The test binary replaces the global operator new for this; other threads are never counted.
namespace quenrith::test
{
class ScopedAllocationCounter
{
public:
    ScopedAllocationCounter();
    ~ScopedAllocationCounter();

    // Allocations (and their bytes) made on this thread since construction.
    std::size_t count() const noexcept;
    std::size_t bytes() const noexcept;

    ScopedAllocationCounter (const ScopedAllocationCounter&) = delete;
    ScopedAllocationCounter& operator= (const ScopedAllocationCounter&) = delete;

private:
    bool wasCounting;
    std::size_t startCount, startBytes;
};
} // namespace quenrith::test
