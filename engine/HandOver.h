#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

// Handing a new object to the audio thread
// ----------------------------------------
// Data the audio thread reads while another thread replaces it (a sample instrument, a wavetable,
// the modulation routing) is never changed in place. The writer builds a complete new object off
// the audio thread, then publishes it: one atomic pointer store, so a reader sees either the old
// object or the new one, never a mix. The old object is freed later, off the audio thread, once no
// audio block that could have read it is still running.
//
//     HandOver<Table> table;                       // a member of the object the audio thread reads
//     table.setReclaimer (&processor.reclaimer);   // at construction (processor wiring)
//
//     // Any thread but the audio one: build off every lock, then publish.
//     table.publish (std::make_shared<const Table> (buildTable (samples)));
//
//     // Audio thread: take the pointer once (per block or per call) and use only that pointer.
//     if (const Table* t = table.get()) render (*t);
//
//     // Other threads that read: hold a share for as long as they read.
//     if (auto t = table.share()) draw (*t);
//
// Rules: the audio thread only calls get() inside a block counted by the AudioEpoch (the
// processor's processBlock does so) and never keeps the pointer past the block. Other threads
// never use get(): a published object can be freed the moment no block runs.
namespace quenrith
{
// Counts the audio thread's blocks: the count is odd while a block runs.
class AudioEpoch
{
public:
    void beginBlock() noexcept { count.fetch_add (1); }
    void endBlock() noexcept { count.fetch_add (1); }
    std::uint64_t now() const noexcept { return count.load(); }

    // Whether no block that may have read an object replaced when the count was `then` still runs:
    // none ran then (even count), or that block has ended since.
    static bool passed (std::uint64_t then, std::uint64_t current) noexcept { return (then & 1u) == 0 || current > then; }

private:
    std::atomic<std::uint64_t> count { 0 };
};

// Keeps replaced objects until no audio block can still read them, then frees them. retire() and
// collect() run off the audio thread; the audio thread only asks hasPending() at the end of a
// block, to have a collection run then.
class Reclaimer
{
public:
    explicit Reclaimer (const AudioEpoch& epochToUse) : epoch (epochToUse) {}

    // Takes an object that was current until just now (its replacement already published).
    void retire (std::shared_ptr<const void> old)
    {
        if (old == nullptr)
            return;
        const auto when = epoch.now();
        {
            const std::lock_guard<std::mutex> sl (lock);
            items.push_back ({ std::move (old), when });
            pending = true;
        }
        collect();
    }

    // Frees what no running block can read any more; the rest waits for a later collection.
    void collect()
    {
        std::vector<std::shared_ptr<const void>> freed;
        {
            const std::lock_guard<std::mutex> sl (lock);
            const auto current = epoch.now();
            for (size_t i = 0; i < items.size();)
            {
                if (AudioEpoch::passed (items[i].epoch, current))
                {
                    freed.push_back (std::move (items[i].object));
                    items[i] = std::move (items.back());
                    items.pop_back();
                }
                else
                {
                    ++i;
                }
            }
            pending = ! items.empty();
        }
        // Freed here, outside the lock.
    }

    bool hasPending() const noexcept { return pending.load (std::memory_order_relaxed); }

private:
    struct Item
    {
        std::shared_ptr<const void> object;
        std::uint64_t epoch = 0;
    };

    const AudioEpoch& epoch;
    std::mutex lock;
    std::vector<Item> items;
    std::atomic<bool> pending { false };
};

// One object the audio thread reads and other threads replace whole (see the top of this file).
template <typename T>
class HandOver
{
public:
    HandOver() = default;
    explicit HandOver (std::shared_ptr<const T> initial) : owner (std::move (initial)), current (owner.get()) {}

    HandOver (const HandOver&) = delete;
    HandOver& operator= (const HandOver&) = delete;

    // Where replaced objects go. Without one they are freed at once, which is right only while
    // nothing reads on another thread (objects used on their own, as in tests and tools).
    void setReclaimer (Reclaimer* r) noexcept
    {
        const std::lock_guard<std::mutex> sl (writeLock);
        reclaimer = r;
    }

    // Audio thread, inside a counted block: the current object (null when there is none).
    const T* get() const noexcept { return current.load(); }

    // Any other thread: the current object, kept alive for as long as the share is held.
    std::shared_ptr<const T> share() const
    {
        const std::lock_guard<std::mutex> sl (writeLock);
        return owner;
    }

    // Any thread but the audio one: makes `next` (may be null) the current object at once.
    void publish (std::shared_ptr<const T> next)
    {
        std::shared_ptr<const T> old;
        Reclaimer* r = nullptr;
        {
            const std::lock_guard<std::mutex> sl (writeLock);
            old = std::exchange (owner, std::move (next));
            current.store (owner.get());
            r = reclaimer;
        }
        if (r != nullptr)
            r->retire (std::move (old));
    }

private:
    mutable std::mutex writeLock;
    std::shared_ptr<const T> owner;
    std::atomic<const T*> current { nullptr };
    Reclaimer* reclaimer = nullptr;
};
} // namespace quenrith
