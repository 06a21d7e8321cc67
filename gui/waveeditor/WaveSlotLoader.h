#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>

#include "processor/BackgroundWork.h"

class ZorvaneV2AudioProcessor;

// Stores an edited wave into its slot and brings it to what plays it, off the message and audio
// threads.
//
// Sources 1..4 are the custom wavetables of wave oscillators 1..4: an oscillator that plays its
// custom wavetable (its menu shows "CUSTOM WAVETABLE") is reloaded on the editor's thread pool,
// with its 128 band-limited tables; one that plays anything else keeps it, and takes the slot when
// the custom wavetable is chosen. Sources 5 and 6 are the custom shapes of LFO 1 and 2, rebuilt
// (without band-limiting) on the loader's own thread whatever the LFO plays now: an LFO's custom
// wave only ever holds its own slot. The oscillators build new tables and hand them to the audio
// thread whole (engine/HandOver.h).
//
// Edits come faster than tables are built (a drawing stroke sends one per mouse move): at most one
// job per source waits in a queue, and it reads the slot when it starts, so it takes every edit
// made until then and the last edit always wins. Tables are built under no lock and handed over
// only if the slot still holds what they were built from: a preset load (which loads every wave
// itself) or a newer edit that came between wins.
class WaveSlotLoader
{
public:
    static constexpr int kNumSources = 6;

    // `runOnPool` queues a job on the editor's pool, which stops and waits for its jobs before the
    // loader goes.
    WaveSlotLoader (ZorvaneV2AudioProcessor&, std::function<void (std::function<void()>)> runOnPool);
    ~WaveSlotLoader();

    // Message thread. Stores `wave` (single precision, the slot's 2048 points) into source
    // `source` (1..6) and reloads what plays it.
    void store (int source, const juce::Array<double>& wave);
    // Reloads source `source` from its slot.
    void reload (int source);

    // Whether the wave oscillator `osc` (0..3) plays its own slot (its menu shows the custom
    // wavetable).
    bool playsCustomWave (int osc) const;

    // For tests: runs the message loop until no reload is queued or running.
    bool waitUntilIdle (int timeoutMs);

private:
    ZorvaneV2AudioProcessor& processor;
    std::function<void (std::function<void()>)> runOnPool;
    quenrith::BackgroundWork lfoThread { "Quenrith LFO waves" };

    // Shared with the jobs, which may outlive nothing of the loader but this.
    struct Shared
    {
        std::atomic<bool> alive { true };
        std::atomic<int> pending { 0 };                       // reloads queued or running
        std::array<std::atomic<bool>, kNumSources> queued {}; // a job waits to start
        std::array<std::atomic<bool>, 4> playsCustom {};      // oscillators, as last seen
    };
    std::shared_ptr<Shared> shared = std::make_shared<Shared>();

    void reloadOscillator (int osc);
    void reloadLfo (int lfo);

    JUCE_DECLARE_NON_COPYABLE (WaveSlotLoader)
};
