/*
 * Replaces the global operator new and delete, and also malloc, calloc, realloc and free under
 * glibc without sanitizers, so that each heap allocation on the current thread adds to
 * thread-local counters while counting is on. When malloc is wrapped, operator new goes through it
 * and is counted there once. Otherwise allocate counts the allocation itself.
 * ScopedAllocationCounter turns counting on, records the totals at construction and restores the
 * earlier flag on destruction, so counters can nest. Its results are differences from that
 * snapshot.
 */
#include "support/AllocationCounter.h"

#include <cstdlib>
#include <new>

// JUCE's containers (HeapBlock: arrays, MIDI buffers, audio buffers) allocate with malloc and
// realloc, not operator new, so those are counted too by wrapping glibc's allocator. Sanitizers
// bring their own malloc; under them only operator new is counted.
#if defined(__GLIBC__) && ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
 #define QUENRITH_COUNT_MALLOC 1
#else
 #define QUENRITH_COUNT_MALLOC 0
#endif

namespace
{
// Plain thread-locals: constant-initialised, so reading them inside operator new is safe.
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t allocatedBytes = 0;

// Records the requested size, not any rounding. Calls made while the flag is off leave both totals
// unchanged.
void note (std::size_t size) noexcept
{
    if (counting)
    {
        ++allocations;
        allocatedBytes += size;
    }
}

// A zero-byte request becomes one byte, so a null return from malloc(0) is never mistaken for
// failure. Failure throws, as operator new must.
void* allocate (std::size_t size)
{
    // std::malloc counts the allocation (below, where malloc itself is replaced).
#if QUENRITH_COUNT_MALLOC
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
#else
    note (size);
    if (void* p = std::malloc (size == 0 ? 1 : size))
        return p;
#endif
    throw std::bad_alloc();
}

void* allocateAligned (std::size_t size, std::align_val_t alignment)
{
    note (size); // aligned_alloc is not wrapped
    const auto a = static_cast<std::size_t> (alignment);
    // aligned_alloc needs the size to be a multiple of the alignment. For example, a size of 10
    // with an alignment of 64 gives (10 + 63) / 64 * 64 = 64.
    const std::size_t rounded = ((size == 0 ? 1 : size) + a - 1) / a * a;
    if (void* p = std::aligned_alloc (a, rounded))
        return p;
    throw std::bad_alloc();
}
} // namespace

#if QUENRITH_COUNT_MALLOC
extern "C"
{
void* __libc_malloc (std::size_t);
void* __libc_calloc (std::size_t, std::size_t);
void* __libc_realloc (void*, std::size_t);
void __libc_free (void*);

void* malloc (std::size_t size)
{
    // Hands off to __libc_malloc directly so the count does not go through this wrapper again.
    note (size);
    return __libc_malloc (size);
}

void* calloc (std::size_t count, std::size_t size)
{
    note (count * size);
    return __libc_calloc (count, size);
}

void* realloc (void* p, std::size_t size)
{
    note (size);
    return __libc_realloc (p, size);
}

void free (void* p) { __libc_free (p); }
}
#endif

void* operator new (std::size_t size) { return allocate (size); }
void* operator new[] (std::size_t size) { return allocate (size); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn a failure into nullptr instead of letting the exception escape.
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return allocate (size); } catch (...) { return nullptr; }
}
void* operator new (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return allocateAligned (size, a); }

// Every delete form ends in std::free, since all the allocation paths above use malloc or
// aligned_alloc.
void operator delete (void* p) noexcept { std::free (p); }
void operator delete[] (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete[] (void* p, const std::nothrow_t&) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }

namespace quenrith::test
{
ScopedAllocationCounter::ScopedAllocationCounter()
    : wasCounting (counting), startCount (allocations), startBytes (allocatedBytes)
{
    counting = true;
}

// Restores the outer counter's flag instead of clearing it, so a nested counter does not stop its
// enclosing one.
ScopedAllocationCounter::~ScopedAllocationCounter() { counting = wasCounting; }

std::size_t ScopedAllocationCounter::count() const noexcept { return allocations - startCount; }
std::size_t ScopedAllocationCounter::bytes() const noexcept { return allocatedBytes - startBytes; }
} // namespace quenrith::test
