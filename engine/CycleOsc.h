#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <vector>

#include "engine/CWTOscState.h"
#include "engine/UnisonStack.h"

// The custom wavetable of one oscillator: 128 tables of 2048 doubles, one per MIDI note,
// band-limited from the loaded cycle (or plain copies of it for the LFOs).
class CycleOsc
{
public:
    static constexpr int kLength = 2048;
    static constexpr int kNumTables = 128;
    static constexpr int kFallbackNote = 60; // table used for note 0 or no frequency

    CycleOsc();

    // Rebuilds the 128 tables from `samples` (2048 points; other lengths are resampled by
    // nearest point, an empty list gives silence). Without band-limiting every table is a copy.
    // Runs off the audio thread: 128 pairs of transforms.
    void setSamples (const juce::Array<double>& samples, bool bandLimit);

    // One sample of the main voice (table of the current note, chosen interpolation),
    // clamped to [-1, 1]; the phase advances.
    double process (CWTOscState& state, double sampleRate) noexcept;

    // One unison voice's value at `phase`, without interpolation, from the current note's table.
    double unisonValue (const CWTOscState& state, float phase) const noexcept;

    // How a unison stack of this wave reads (UnisonStack): unisonValue's table, index and scale.
    UnisonStack::Step stackStep (const CWTOscState& state) const noexcept
    {
        UnisonStack::Step step;
        step.table = table (state.cycleTableNote);
        step.index = UnisonStack::Index::kCapped;
        step.amplitude = amplitude;
        return step;
    }

    const double* table (int note) const noexcept { return tables.data() + (size_t) note * kLength; }

    std::atomic<int> interpolation { 1 }; // 2 cubic, 1 linear, 0 none
    double amplitude = 0.8;

private:
    int tableNote (CWTOscState& state, double sampleRate) const noexcept;

    std::vector<double> tables;
};
