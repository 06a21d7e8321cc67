#pragma once

#include <juce_core/juce_core.h>
#include <atomic>

#include "engine/SFLoader.h"

// One oscillator slot shared by all voices (two LFOs, four wave oscillators).
// Interface used by the processor's parameter handling; the sound generation is added with the
// voice engine.
class Oscillator
{
public:
    // Source types.
    enum Source : int { kBasic = 0, kWavetable = 1, kSample = 2 };

    void setActive (bool shouldBeActive) noexcept { active = shouldBeActive; }
    bool isActive() const noexcept { return active.load(); }

    // Plays built-in shape `index` (0 sine, 1 triangle, 2 saw, 3 square, 5 noise) of the
    // basic-shape generator.
    void setBasicWave (int index) noexcept { basicWave = index; sourceType = kBasic; }
    int getBasicWave() const noexcept { return basicWave.load(); }

    // Loads a single-cycle wave as the custom wavetable (band-limited per note when asked).
    void loadArray (const juce::Array<double>& samples, bool bandLimit)
    {
        const juce::ScopedLock sl (waveLock);
        customWave = samples;
        customBandLimited = bandLimit;
        sourceType = kWavetable;
    }

    void unloadSample() noexcept { if (sourceType == kSample) sourceType = kBasic; }
    void updateNoiseFilter() noexcept {}

    int getSourceType() const noexcept { return sourceType.load(); }
    void setPlainTable (bool plain) noexcept { plainTable = plain; }

    juce::Array<double> customWave;
    bool customBandLimited = false;
    bool plainTable = false;

    // Sample-instrument player (source type 2).
    SFLoader sfLoader;

private:
    std::atomic<bool> active { true };
    std::atomic<int> basicWave { 0 };
    std::atomic<int> sourceType { kBasic };
    juce::CriticalSection waveLock;
};
