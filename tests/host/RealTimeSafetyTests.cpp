// processBlock must not allocate or wait on a lock: the host's audio thread would glitch.
// Allowed by design: containers growing to the largest block seen so far (a block no larger
// than one before allocates nothing), and the synthesiser's voice lock (never contended here:
// nothing else runs).
#include "host/HostRig.h"
#include "support/LockWaitCounter.h"

#include <atomic>
#include <mutex>
#include <thread>

using namespace quenrith;
using namespace quenrith::host;

TEST_F (HostTest, ProcessBlockNeitherAllocatesNorWaitsAcrossHostScenarios)
{
    auto p = makeProcessor();
    makeBusySound (*p);
    HostRig rig (*p);
    std::mt19937 rng (17);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    for (double rate : { 44100.0, 96000.0 })
    {
        rig.prepare (rate, 512);
        for (int size : { 1, 7, 64, 512, 4096 })
        {
            rig.run (0.05, [size] (int) { return size; },
                     [] (juce::int64 start, int) { return start == 0 ? chordAt (0, { 48, 55, 60, 64, 67 }) : juce::MidiBuffer(); });
            rig.block (size, chordAt (0, { 48, 55, 60, 64, 67 }, false));
        }
        rig.run (0.3, [&rng] (int) { return std::uniform_int_distribution<int> (1, 4096) (rng); },
                 [&rng] (juce::int64, int n)
                 {
                     juce::MidiBuffer m;
                     for (int e = 0; e < 6; ++e)
                     {
                         const int pos = std::uniform_int_distribution<int> (0, n - 1) (rng);
                         const int note = std::uniform_int_distribution<int> (30, 90) (rng);
                         m.addEvent (e % 3 == 0 ? juce::MidiMessage::noteOff (1, note)
                                                : e % 3 == 1 ? juce::MidiMessage::noteOn (1, note, (juce::uint8) 90)
                                                             : juce::MidiMessage::pitchWheel (1, 4000 + 100 * e),
                                     pos);
                     }
                     m.addEvent (juce::MidiMessage::controllerEvent (1, 64, n % 2 ? 127 : 0), 0);
                     return m;
                 });
    }

    // Automation between blocks (the unison voice counts change the per-note lists), the
    // arpeggiator, a bypassed stretch and a state load between blocks.
    p->setParameter (Param::ARPACTIVE, 1.0f);
    for (int i = 0; i < 400; ++i)
    {
        if (i % 3 == 0)
            p->setParameter (oscParam (i % 4, kUniVoices), unit (rng));
        p->setParameter ((i * 37) % kNumParameters == Param::VCECNT || (i * 37) % kNumParameters == Param::KEYMDE
                             ? Param::FILCUT : (i * 37) % kNumParameters,
                         unit (rng));
        rig.block (256, i % 50 == 0 ? chordAt (0, { 60, 63 }) : juce::MidiBuffer(), i % 100 > 90);
        if (i == 200)
        {
            juce::MemoryBlock state;
            p->getStateInformation (state);
            p->setStateInformation (state.getData(), (int) state.getSize());
        }
    }

    rig.stats.expectClean ("real-time scenarios");
    EXPECT_EQ (rig.stats.allocationsInSmallerBlocks, 0u) << rig.stats.where;
    if (test::ScopedLockWaitCounter::isAvailable())
    {
        EXPECT_EQ (rig.stats.lockWaits, 0u);
        // The voice lock once per block (and once more per note event), nothing per sample.
        EXPECT_LE (rig.stats.lockAcquisitions, (size_t) rig.stats.blocks * 3);
    }
}

TEST (LockWaitCounter, CountsWaitsOnlyWhenAnotherThreadHoldsTheLock)
{
    if (! test::ScopedLockWaitCounter::isAvailable())
        GTEST_SKIP() << "not counted under ThreadSanitizer";

    juce::CriticalSection section;
    {
        test::ScopedLockWaitCounter counter;
        { const juce::ScopedLock a (section); const juce::ScopedLock b (section); }
        EXPECT_EQ (counter.acquisitions(), 2u);
        EXPECT_EQ (counter.waits(), 0u);
    }

    std::atomic<int> phase { 0 };
    std::thread holder ([&]
    {
        const juce::ScopedLock held (section);
        phase = 1;
        juce::Thread::sleep (50);
    });
    while (phase.load() == 0)
        std::this_thread::yield();
    test::ScopedLockWaitCounter counter;
    { const juce::ScopedLock waited (section); }
    EXPECT_EQ (counter.waits(), 1u);
    holder.join();
}

// A hold counts from acquisition to release on whichever thread holds the lock, sleeping under it
// included, and only for the locks watched; waiting for another lock while holding one is that
// other holder's time, not work under it.
TEST (LockHoldMeter, MeasuresHoldsOfTheWatchedLocksOnly)
{
    if (! test::ScopedLockHoldMeter::isAvailable())
        GTEST_SKIP() << "not metered under ThreadSanitizer";

    juce::CriticalSection watched, other;
    std::mutex alsoWatched;
    {
        test::ScopedLockHoldMeter meter ({ test::mutexOf (watched), test::mutexOf (alsoWatched) });
        std::thread holder ([&]
        {
            { const juce::ScopedLock a (other); juce::Thread::sleep (80); }
            { const juce::ScopedLock outer (watched); const juce::ScopedLock inner (watched); juce::Thread::sleep (30); }
            { const std::lock_guard<std::mutex> l (alsoWatched); }
        });
        holder.join();
        EXPECT_EQ (meter.holds(), 3u) << "two nested holds of one lock and one of the other";
        EXPECT_GE (meter.longestHoldMilliseconds(), 29.0) << "the sleep under the lock was not counted";
    }

    test::ScopedLockHoldMeter meter ({ test::mutexOf (watched) });
    std::atomic<bool> otherHeld { false };
    std::thread blocker ([&]
    {
        const juce::ScopedLock held (other);
        otherHeld = true;
        juce::Thread::sleep (80);
    });
    while (! otherHeld.load())
        std::this_thread::yield();
    {
        const juce::ScopedLock w (watched);
        const juce::ScopedLock o (other);
    }
    blocker.join();
    EXPECT_EQ (meter.holds(), 1u);
    EXPECT_LT (meter.longestHoldMilliseconds(), 40.0) << "the wait for the other lock counted as work under this one";
}
