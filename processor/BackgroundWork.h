#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include <semaphore.h>

namespace quenrith
{
// Background work that the owner's destructor stops and waits for
// ----------------------------------------------------------------
// Threads an object owns for work that must run neither on the audio thread nor on the message
// thread: changes a host sent on its audio thread, freeing objects replaced while audio ran,
// loading and building in the background.
//
// The lifetime rule: nothing of an object runs on another thread once its destructor has begun.
// So the owner keeps its BackgroundWork as a member and calls stop() as the first statement of its
// destructor; stop() drops queued jobs, wakes every waitFor() and joins the threads, and returns
// only when none of the owner's jobs runs any more. For that to be quick, a job never blocks
// without a bound: it sleeps only through waitFor(), looks at stopRequested() between long steps
// and returns early, and holds a lock only for short work that does not wait itself.
//
//     class Owner
//     {
//     public:
//         ~Owner() { work.stop(); /* then the rest */ }
//
//         void loadInBackground (juce::File file)            // any thread but the audio one
//         {
//             work.post ([this, file]
//             {
//                 auto built = buildFrom (file);                // heavy, under no lock
//                 if (! work.stopRequested())
//                     handOver (std::move (built));             // short (engine/HandOver.h)
//             });
//         }
//
//     private:
//         BackgroundWork work { "Owner" };
//     };
//
// The audio thread never posts (that allocates and locks). It raises a trigger registered at
// construction instead, which neither locks nor allocates:
//
//     applyId = work.addTrigger ([this] { applyPendingChanges(); });   // construction
//     work.trigger (applyId);                                           // audio thread
class BackgroundWork
{
public:
    explicit BackgroundWork (const juce::String& threadName, int numThreads = 1);
    ~BackgroundWork();

    BackgroundWork (const BackgroundWork&) = delete;
    BackgroundWork& operator= (const BackgroundWork&) = delete;

    // Any thread but the audio one: queues a job; jobs start in the order they were posted (side by
    // side with more than one thread). False, and the job dropped, once stop() has begun.
    bool post (std::function<void()> job);

    // Registers a handler that trigger() runs on a work thread; call before the first trigger (id).
    int addTrigger (std::function<void()> handler);

    // Any thread, the audio thread included: neither locks nor allocates. The handler runs soon on
    // a work thread, once for any number of triggers raised before it starts.
    void trigger (int id) noexcept;

    // True once stop() has begun: long jobs return early.
    bool stopRequested() const noexcept { return stopping.load(); }

    // For jobs: sleeps for up to `ms` milliseconds; returns false at once when stop() begins.
    bool waitFor (int ms);

    // Waits until no job is queued or running and no trigger is pending (for tests, and for a caller
    // that must see the effect of work it handed over). False when `timeoutMs` passed first.
    bool waitUntilIdle (int timeoutMs);

    // Drops queued jobs, wakes the waits of running ones and joins every thread. Idempotent. Never
    // from one of its own jobs (it would wait for itself).
    void stop();

private:
    static constexpr int kMaxTriggers = 8;

    void run();
    bool runOneTrigger();
    bool idle() const;

    sem_t wake {};
    std::atomic<bool> stopping { false };
    std::array<std::atomic<bool>, kMaxTriggers> raised {};
    std::array<std::function<void()>, kMaxTriggers> handlers;

    mutable std::mutex lock;
    std::condition_variable stopSignal;
    std::deque<std::function<void()>> queue;
    int numTriggers = 0, running = 0;
    std::vector<std::thread> threads;
};
} // namespace quenrith
