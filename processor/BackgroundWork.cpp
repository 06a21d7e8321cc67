/*
 * Runs posted jobs and registered triggers on a few threads that all sleep on one counting
 * semaphore. Each queued job, and each trigger that goes from lowered to raised, posts the
 * semaphore once. A woken thread runs one raised trigger if there is any, otherwise the oldest
 * queued job. One mutex guards the queue, the handlers and the running count, and idle() combines
 * these with the raised flags.
 */
#include "processor/BackgroundWork.h"

#include <chrono>
#include <pthread.h>

namespace quenrith
{
BackgroundWork::BackgroundWork (const juce::String& threadName, int numThreads)
{
    sem_init (&wake, 0, 0);
    const auto name = threadName.substring (0, 15).toStdString(); // the kernel's limit
    // A zero or negative count still starts one thread.
    for (int i = 0; i < juce::jmax (1, numThreads); ++i)
    {
        threads.emplace_back ([this] { run(); });
        pthread_setname_np (threads.back().native_handle(), name.c_str());
    }
}

BackgroundWork::~BackgroundWork()
{
    stop();
    // stop() joins every thread first, so no thread is waiting on the semaphore when it is
    // destroyed.
    sem_destroy (&wake);
}

bool BackgroundWork::post (std::function<void()> job)
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        // The flag is checked under the same mutex that stop() holds while it sets the flag and
        // clears the queue, so a job is either refused or dropped, never left queued after stop.
        if (stopping.load())
            return false;
        queue.push_back (std::move (job));
    }
    sem_post (&wake);
    return true;
}

int BackgroundWork::addTrigger (std::function<void()> handler)
{
    const std::lock_guard<std::mutex> sl (lock);
    jassert (numTriggers < kMaxTriggers);
    handlers[(size_t) numTriggers] = std::move (handler);
    return numTriggers++;
}

void BackgroundWork::trigger (int id) noexcept
{
    if (id < 0 || id >= kMaxTriggers || stopping.load())
        return;
    // Only a change from lowered to raised posts, so repeated triggers before the handler starts
    // cost one wake-up and one run.
    if (! raised[(size_t) id].exchange (true))
        sem_post (&wake);
}

bool BackgroundWork::waitFor (int ms)
{
    std::unique_lock<std::mutex> sl (lock);
    stopSignal.wait_for (sl, std::chrono::milliseconds (ms), [this] { return stopping.load(); });
    return ! stopping.load();
}

bool BackgroundWork::idle() const
{
    if (! queue.empty() || running > 0)
        return false;
    for (const auto& r : raised)
        if (r.load())
            return false;
    return true;
}

bool BackgroundWork::waitUntilIdle (int timeoutMs)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (timeoutMs);
    for (;;)
    {
        {
            const std::lock_guard<std::mutex> sl (lock);
            if (idle())
                return true;
        }
        if (std::chrono::steady_clock::now() >= until)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

void BackgroundWork::stop()
{
    {
        const std::lock_guard<std::mutex> sl (lock);
        // A second call, after the threads have been joined, returns here.
        if (stopping.exchange (true) && threads.empty())
            return;
        queue.clear();
    }
    stopSignal.notify_all();
    // One post per thread wakes every thread, idle ones included, so each sees the flag and
    // returns.
    for (size_t i = 0; i < threads.size(); ++i)
        sem_post (&wake);

    for (auto& t : threads)
    {
        jassert (t.get_id() != std::this_thread::get_id()); // stop() from one of its own jobs
        if (t.joinable() && t.get_id() != std::this_thread::get_id())
            t.join();
    }
    threads.clear();
}

bool BackgroundWork::runOneTrigger()
{
    // When several triggers are raised, lower ids run first.
    for (int id = 0; id < kMaxTriggers; ++id)
    {
        if (! raised[(size_t) id].load())
            continue;
        std::function<void()>* handler = nullptr;
        {
            const std::lock_guard<std::mutex> sl (lock);
            // Counted as running before the flag drops, so waitUntilIdle never sees a gap.
            if (! raised[(size_t) id].exchange (false))
                continue;
            ++running;
            handler = &handlers[(size_t) id];
        }
        if (*handler)
            (*handler)();
        const std::lock_guard<std::mutex> sl (lock);
        --running;
        return true;
    }
    return false;
}

void BackgroundWork::run()
{
    for (;;)
    {
        // The wait is retried when sem_wait is interrupted by a signal.
        while (sem_wait (&wake) != 0)
        {
        }
        if (stopping.load())
            return;

        // One wake-up stands for one posted job or one raised trigger.
        if (runOneTrigger())
            continue;

        std::function<void()> job;
        {
            const std::lock_guard<std::mutex> sl (lock);
            if (queue.empty())
                continue;
            job = std::move (queue.front());
            queue.pop_front();
            ++running;
        }
        job();
        // The job's captures are destroyed before running drops, so once the threads are idle no
        // job's captures remain.
        job = nullptr;
        const std::lock_guard<std::mutex> sl (lock);
        --running;
    }
}
} // namespace quenrith
