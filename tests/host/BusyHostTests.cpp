// A processor in a busy host: parameter changes from host threads, voice-layout changes with
// notes held, MIDI during a preset load, state saves and restores beside loads and rendering.
// What a host call can wait on is the processor's preset and voice locks: the tests hold how long
// those are held (less the holder's waits for a core) to a limit, measured at the locks, and print
// the time each host call was blocked as a figure, which a busy machine lengthens. Run under
// ThreadSanitizer as well (where the locks are not metered).
#include "factory/FactoryTestSupport.h"
#include "host/HostRig.h"
#include "support/BlockedTime.h"
#include "support/LockWaitCounter.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

using namespace quenrith;
using namespace quenrith::host;

namespace
{
// The longest the processor may hold a lock that a host call needs. The longest hold seen is a
// voice-count change rebuilding the voices under the preset lock: 18 to 34 ms beside ten other
// compiles on CI's kind of machine (two cores), up to 175 ms with fifteen to twenty compiles and
// two CPU hogs beside it (the holder's work itself runs slower on cores shared that way). Half a
// second is a fault on any machine: a host's audio thread waiting that long drops out.
constexpr double kMaxHoldMs = 500.0;

// Meters the locks host calls wait on: the preset lock and the voice lock.
struct HostLockMeter
{
    explicit HostLockMeter (ZorvaneV2AudioProcessor& p)
        : meter ({ test::mutexOf (p.getPresetLock()), test::mutexOf (p.synth.lock) })
    {
    }

    // Prints the longest hold and the longest time a host call was blocked, and holds the former
    // to the limit.
    void expectShortHolds (const char* what, double longestBlockedMs) const
    {
        std::printf ("%s: longest lock hold %.1f ms over %zu holds, host call blocked up to %.1f ms\n", what,
                     meter.longestHoldMilliseconds(), meter.holds(), longestBlockedMs);
        if (test::ScopedLockHoldMeter::isAvailable())
        {
            EXPECT_LT (meter.longestHoldMilliseconds(), kMaxHoldMs) << what << ": a lock a host call needs was held across slow work";
        }
    }

    test::ScopedLockHoldMeter meter;
};

void setReal (ZorvaneV2AudioProcessor& p, int index, float value)
{
    p.setParameter (index, normalise (parameterTable()[(size_t) index], value));
}

// The normalised position a host sends for a real value.
float position (int index, float value) { return normalise (parameterTable()[(size_t) index], value); }

juce::MemoryBlock stateOf (ZorvaneV2AudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

juce::MidiBuffer notes (std::initializer_list<int> keys, bool on)
{
    return chordAt (0, keys, on);
}

juce::MidiBuffer controller (int number, int value)
{
    juce::MidiBuffer m;
    m.addEvent (juce::MidiMessage::controllerEvent (1, number, value), 0);
    return m;
}

// Peak of the next `seconds` of output.
float peakOver (HostRig& rig, double seconds)
{
    float peak = 0.0f;
    const int blocks = (int) std::ceil (seconds * rig.sampleRate / 256.0);
    for (int b = 0; b < blocks; ++b)
        peak = juce::jmax (peak, rig.block (256).getMagnitude (0, 256));
    return peak;
}

// Runs fn on a thread of its own (a host's audio or worker thread) and waits for it.
template <typename Fn>
void onOtherThread (Fn&& fn)
{
    std::thread t (std::forward<Fn> (fn));
    t.join();
}
} // namespace

// A host may deliver automation on any of its threads, and the first block's thread is not known
// in advance: a change there neither waits for the voices nor allocates.
TEST_F (HostTest, ParameterChangesOnHostThreadsNeitherWaitNorAllocate)
{
    auto p = makeProcessor();
    HostRig rig (*p);
    rig.prepare (44100.0, 256);
    setReal (*p, Param::VCECNT, 16.0f);

    // Twelve notes start on one host thread; the changes arrive on another (both alive, as in a
    // host's pool), before the second one's first block.
    std::atomic<bool> started { false }, done { false };
    std::thread first ([&]
    {
        rig.block (256, notes ({ 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67 }, true));
        started = true;
        while (! done.load())
            std::this_thread::yield();
    });
    while (! started.load())
        std::this_thread::yield();
    HostLockMeter locks (*p);
    double blocked = 0.0;
    onOtherThread ([&]
    {
        size_t allocated = 0;
        blocked = test::blockedMilliseconds ([&]
        {
            test::ScopedAllocationCounter allocations;
            p->getParam (Param::VCECNT)->setValueNotifyingHost (position (Param::VCECNT, 12.0f));
            p->getParam (Param::KEYMDE)->setValueNotifyingHost (position (Param::KEYMDE, 1.0f));
            p->getParam (Param::LFO1WAVE)->setValueNotifyingHost (position (Param::LFO1WAVE, 5.0f));
            p->getParam (modDestParam (0))->setValueNotifyingHost (position (modDestParam (0), 30.0f));
            p->getParam (Param::FILTYP)->setValueNotifyingHost (position (Param::FILTYP, 3.5f));
            allocated = allocations.count();
        });
        EXPECT_EQ (allocated, 0u) << "setting parameters on a host thread allocates";
        rig.block (256);
    });
    done = true;
    first.join();
    locks.expectShortHolds ("changes on host threads", blocked);
    rig.stats.expectClean ("changes on host threads");
}

// A change that reaches the processor after a newer one must not bring the older value back: the
// last value a host sends is the one that stays, and what it drives follows it.
TEST_F (HostTest, DeferredChangesEndAtTheLastValueSent)
{
    auto p = makeProcessor();
    setReal (*p, Param::LFO1SYN, 1.0f);
    auto* speed = p->getParam (Param::LFO1SPD);
    constexpr int kChanges = 20000;
    std::atomic<bool> sent { false };
    std::thread host ([&]
    {
        for (int k = 0; k < kChanges; ++k)
            speed->setValueNotifyingHost ((float) (k % 8) / 8.0f + 0.01f);
        speed->setValueNotifyingHost (0.99f);
        sent = true;
    });
    while (! sent.load())
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    host.join();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (100);

    EXPECT_FLOAT_EQ (p->normalisedValue (Param::LFO1SPD), 0.99f);
    EXPECT_DOUBLE_EQ (p->lfoSyncedRate[0].load(), 1000.0 / p->calcSync ("3/1")); // (int) (7 x 0.99) = 6
}

// Host state: saving never waits for a load, and restoring with a voice sounding and no audio
// running (every LV2 restore) returns at once.
TEST_F (HostTest, StateSavesAndRestoresNeverWaitForVoicesOrLoads)
{
    auto source = makeProcessor();
    makeBusySound (*source);
    const auto state = stateOf (*source);

    auto p = makeProcessor();
    HostRig rig (*p);
    rig.prepare (44100.0, 256);
    rig.block (256, notes ({ 60, 64, 67 }, true));

    {
        HostLockMeter locks (*p);
        const double restore = test::blockedMilliseconds ([&] { p->setStateInformation (state.getData(), (int) state.getSize()); });
        locks.expectShortHolds ("restore with voices sounding and no audio", restore);
    }

    rig.block (256, notes ({ 60, 64, 67 }, true));
    HostLockMeter locks (*p);
    std::atomic<bool> loading { true };
    std::thread loader ([&]
    {
        p->setStateInformation (state.getData(), (int) state.getSize());
        loading = false;
    });
    double worstSave = 0.0;
    int saves = 0;
    do
    {
        juce::MemoryBlock saved;
        worstSave = juce::jmax (worstSave, test::blockedMilliseconds ([&] { p->getStateInformation (saved); }));
        EXPECT_GT (saved.getSize(), 0u);
        ++saves;
    } while (loading.load());
    loader.join();
    EXPECT_GT (saves, 0);
    locks.expectShortHolds ("saves during a load", worstSave);
}

// Twelve notes held while the voice count changes: the change halts every voice, a key released
// during it is not lost, and nothing is left sounding once the release time has passed.
TEST_F (HostTest, HeldNotesAcrossAVoiceCountChangeFallSilentAfterRelease)
{
    const std::initializer_list<int> keys { 48, 50, 52, 53, 55, 57, 59, 60, 62, 64, 65, 67 };
    auto p = makeProcessor();
    setReal (*p, oscParam (0, kOscActive), 1.0f);
    setReal (*p, Param::VCECNT, 16.0f);
    HostRig rig (*p);
    rig.prepare (44100.0, 256);
    rig.block (256, notes (keys, true));
    EXPECT_GT (peakOver (rig, 0.05), 0.01f);

    // A host moving the count by less than a voice changes nothing: the notes play on.
    std::vector<juce::SynthesiserVoice*> before;
    for (int i = 0; i < p->synth.getNumVoices(); ++i)
        before.push_back (p->synth.getVoice (i));
    p->getParam (Param::VCECNT)->setValueNotifyingHost (position (Param::VCECNT, 16.5f));
    EXPECT_EQ (p->synth.getNumVoices(), 16);
    EXPECT_EQ (p->synth.getVoice (15), before[15]);
    EXPECT_GT (peakOver (rig, 0.05), 0.01f) << "a fractional change cut the notes";

    // A whole-number change while audio runs; the keys are released while it is under way.
    std::atomic<bool> changing { true };
    std::thread audio ([&]
    {
        while (changing.load())
            rig.block (256);
        rig.block (256, notes (keys, false));
    });
    setReal (*p, Param::VCECNT, 20.0f);
    changing = false;
    audio.join();

    // ADSRRelease is 50 ms by default.
    peakOver (rig, 0.1);
    EXPECT_LT (peakOver (rig, 0.2), 1.0e-4f) << "notes still sound after their release";
    EXPECT_EQ (p->synth.getNumVoices(), 20);
    rig.stats.expectClean ("voice count change with notes held");
}

// During a load (and until an open editor has refreshed) new notes wait, but key releases, the
// sustain pedal and all-notes-off still count; after a load the arpeggiator's keys and the
// pedals are cleared, so nothing hangs.
TEST_F (HostTest, KeyReleasesAndPedalUpDuringALoadAreHonoured)
{
    for (const bool arp : { true, false })
    {
        auto p = makeProcessor();
        setReal (*p, oscParam (0, kOscActive), 1.0f);
        setReal (*p, Param::ARPACTIVE, arp ? 1.0f : 0.0f);
        setReal (*p, Param::ARPMODE, 1.0f); // up
        std::array<arp_note, Arp::kNumSteps> steps {};
        for (auto& s : steps)
        {
            s.velocity = 1.0f;
            s.gate = 0.5f;
            s.stepOn = true;
        }
        p->arp.setSteps (steps);
        const auto state = stateOf (*p);
        p->editorOpen = true;
        HostRig rig (*p);
        rig.prepare (44100.0, 256);

        juce::MidiBuffer press = notes ({ 60 }, true);
        if (! arp)
            press.addEvents (controller (64, 127), 0, -1, 0);
        rig.block (256, press);
        EXPECT_GT (peakOver (rig, 0.3), 0.01f);

        p->memPresetLoad ([&] { auto b = state; ZorvaneV2AudioProcessor::scramblePresetBlock (b.getData(), b.getSize()); return b; }());
        ASSERT_EQ (p->loadState.load(), (int) ZorvaneV2AudioProcessor::Loaded);
        rig.block (256, arp ? notes ({ 60 }, false) : controller (64, 0));
        p->loadState = ZorvaneV2AudioProcessor::Idle; // the editor's refresh

        if (! arp)
        {
            // A new note, played and released: the pedal is up, so it ends with its release.
            rig.block (256, notes ({ 64 }, true));
            rig.block (256, notes ({ 64 }, false));
        }
        peakOver (rig, 0.1);
        EXPECT_LT (peakOver (rig, 0.5), 1.0e-4f) << (arp ? "the arpeggiator still plays" : "the pedal still holds");
    }
}

// A sample instrument's release still reads its samples when a preset with another instrument
// loads: the old instrument must stay alive until no voice can read it. (AddressSanitizer in CI
// turns a read of freed samples into a failure.)
class BusyHostFactoryTest : public FactoryFixture
{
};

TEST_F (BusyHostFactoryTest, PresetWithAnInstrumentLoadsWhileAnInstrumentReleaseRings)
{
    ZorvaneV2AudioProcessor p;
    p.loadState = ZorvaneV2AudioProcessor::Idle;
    const auto dir = factoryDataDir().getChildFile ("presets");
    const auto tine = plainPresetFile (dir.getChildFile ("Keys/Tine Piano.zv2"));
    const auto harp = plainPresetFile (dir.getChildFile ("Pluck/Harp String.zv2"));
    ASSERT_GT (tine.getSize(), 0u);
    ASSERT_GT (harp.getSize(), 0u);
    p.memPresetLoad (tine);
    p.loadState = ZorvaneV2AudioProcessor::Idle;

    HostRig rig (p);
    rig.prepare (44100.0, 128);
    std::atomic<bool> stop { false };
    std::atomic<int> blocks { 0 };
    std::thread audio ([&]
    {
        for (int i = 0; ! stop.load(); ++i)
        {
            // Short notes, so that most of the time a release is ringing.
            rig.block (128, i % 12 == 0 ? notes ({ 48 + i % 24, 60 + i % 24 }, true)
                                        : i % 12 == 2 ? notes ({ 48 + (i - 2) % 24, 60 + (i - 2) % 24 }, false)
                                                      : juce::MidiBuffer());
            ++blocks;
        }
    });
    for (int k = 0; k < 40; ++k)
    {
        const int target = blocks.load() + 2;
        while (blocks.load() < target)
            std::this_thread::yield();
        p.memPresetLoad (k % 2 == 0 ? harp : tine);
        p.loadState = ZorvaneV2AudioProcessor::Idle;
    }
    stop = true;
    audio.join();
    rig.stats.expectClean ("instrument presets loaded beside ringing releases");
}

// Instances created, played, automated (voice layout, LFO waves, routing, state loads) and freed
// over and over on a host thread while the message thread also sets parameters: nothing may run
// on after an instance is freed, and no lock a host call needs is held long. Run under both
// sanitizers in CI.
TEST_F (HostTest, CreatePlayAutomateAndFreeInstancesHundredsOfTimes)
{
    constexpr int kCycles = 200;
    const int automated[] = { Param::VCECNT, Param::KEYMDE, Param::LFO1WAVE, Param::LFO2WAVE, modDestParam (1),
                              modSourceParam (1), modRangeParam (1), Param::FILTYP, Param::DELAYTIME, Param::LFO1SPD };
    juce::MemoryBlock state;
    {
        auto source = makeProcessor();
        makeBusySound (*source);
        state = stateOf (*source);
    }

    // The host's own lifetime rule: the message thread touches an instance only between its
    // creation and the start of its destruction.
    std::mutex instanceLock;
    ZorvaneV2AudioProcessor* live = nullptr;
    std::atomic<bool> finished { false };
    double worst[4] {}; // blocks, host-thread changes, state calls, frees
    double longestHold = 0.0;

    std::thread host ([&]
    {
        std::mt19937 rng (5);
        std::uniform_real_distribution<float> unit (0.0f, 1.0f);
        auto note = [&rng] { return std::uniform_int_distribution<int> (36, 84) (rng); };
        for (int cycle = 0; cycle < kCycles; ++cycle)
        {
            auto p = makeProcessor();
            auto locks = std::make_unique<HostLockMeter> (*p);
            HostRig rig (*p);
            rig.prepare (44100.0, 256);
            {
                const std::lock_guard<std::mutex> sl (instanceLock);
                live = p.get();
            }
            for (int b = 0; b < 4; ++b)
            {
                for (int k = 0; k < 2; ++k)
                {
                    auto* param = p->getParam (automated[(size_t) std::uniform_int_distribution<int> (0, 9) (rng)]);
                    const float v = unit (rng);
                    worst[1] = juce::jmax (worst[1], test::blockedMilliseconds ([&] { param->setValueNotifyingHost (v); }));
                }
                const auto events = b == 0 ? notes ({ note(), note(), note() }, true) : juce::MidiBuffer();
                worst[0] = juce::jmax (worst[0], test::blockedMilliseconds ([&] { rig.block (256, events); }));
            }
            if (cycle % 5 == 0)
            {
                juce::MemoryBlock saved;
                worst[2] = juce::jmax (worst[2], test::blockedMilliseconds ([&]
                {
                    p->setStateInformation (state.getData(), (int) state.getSize());
                    p->getStateInformation (saved);
                }));
            }
            rig.stats.expectClean ("cycle " + std::to_string (cycle));
            {
                const std::lock_guard<std::mutex> sl (instanceLock);
                live = nullptr;
            }
            longestHold = juce::jmax (longestHold, locks->meter.longestHoldMilliseconds());
            locks.reset();
            worst[3] = juce::jmax (worst[3], test::blockedMilliseconds ([&] { p.reset(); }));
        }
        finished = true;
    });

    // The message thread: the host's own parameter changes (its generic editor, its automation
    // lanes) and its message loop.
    std::mt19937 rng (6);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);
    while (! finished.load())
    {
        {
            const std::lock_guard<std::mutex> sl (instanceLock);
            if (live != nullptr)
                live->getParam (automated[(size_t) std::uniform_int_distribution<int> (0, 9) (rng)])->setValueNotifyingHost (unit (rng));
        }
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }
    host.join();

    std::printf ("longest lock hold %.1f ms; longest host calls blocked: block %.1f ms, change %.1f ms, state %.1f ms, "
                 "free %.1f ms\n", longestHold, worst[0], worst[1], worst[2], worst[3]);
    if (test::ScopedLockHoldMeter::isAvailable())
    {
        EXPECT_LT (longestHold, kMaxHoldMs) << "a lock a host call needs was held across slow work";
    }
}

// An LFO whose wave changes while it plays goes from the old wave to the new one, never through
// silence (a modulation that drops to 0 is heard).
TEST_F (HostTest, ChangingAnLfoWaveNeverSilencesTheLfo)
{
    auto p = makeProcessor();
    setReal (*p, Param::LFO1VOL, 1.0f);
    juce::Array<float> half;
    half.insertMultiple (0, 0.5f, ZorvaneV2AudioProcessor::kWaveSlotLength);
    p->setWaveSamples (10014, half);
    setReal (*p, Param::LFO1WAVE, 3.0f); // square: never 0
    HostRig rig (*p);
    rig.prepare (44100.0, 64);

    std::atomic<bool> stop { false };
    std::atomic<int> silentRuns { 0 };
    std::thread audio ([&]
    {
        while (! stop.load())
        {
            rig.block (64);
            int run = 0;
            for (double v : p->lfo1Values)
                if ((run = v == 0.0 ? run + 1 : 0) == 4)
                    ++silentRuns;
        }
    });
    for (int k = 0; k < 100; ++k)
        setReal (*p, Param::LFO1WAVE, k % 2 == 0 ? 5.0f : 3.0f); // custom wave 10014, square
    stop = true;
    audio.join();
    EXPECT_EQ (silentRuns.load(), 0);
}
