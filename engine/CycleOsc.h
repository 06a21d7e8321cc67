#pragma once

#include <juce_core/juce_core.h>
#include <atomic>
#include <memory>
#include <vector>

#include "engine/CWTOscState.h"
#include "engine/HandOver.h"
#include "engine/UnisonStack.h"

// The custom wavetable of one oscillator: 128 tables of 2048 doubles, one per MIDI note,
// band-limited from the loaded cycle (or plain copies of it for the LFOs). A new wave is built
// into a new set of tables and handed to the audio thread whole (engine/HandOver.h), so a playing
// note never reads a half-written table.
class CycleOsc
{
public:
    static constexpr int kLength = 2048;
    static constexpr int kNumTables = 128;
    static constexpr int kFallbackNote = 60; // table used for note 0 or no frequency

    // The tables of every note. Band-limited, each note has its own (note after note); plain, one
    // cycle serves them all (noteStride 0).
    struct Tables
    {
        std::vector<double> samples;
        size_t noteStride = (size_t) kLength;

        const double* forNote (int note) const noexcept { return samples.data() + (size_t) note * noteStride; }
    };

    CycleOsc();

    // Builds the 128 tables from `samples` (2048 points; other lengths are resampled by nearest
    // point, an empty list gives silence). Without band-limiting every table is a copy. Off the
    // audio thread: 128 pairs of transforms.
    static std::shared_ptr<const Tables> build (const juce::Array<double>& samples, bool bandLimit);

    // Any thread but the audio one: makes `next` the current tables (setSamples builds them first).
    void setTables (std::shared_ptr<const Tables> next);
    void setSamples (const juce::Array<double>& samples, bool bandLimit) { setTables (build (samples, bandLimit)); }
    std::shared_ptr<const Tables> shareTables() const { return tables.share(); }
    void setReclaimer (quenrith::Reclaimer* r) noexcept { tables.setReclaimer (r); }

    // One sample of the main voice (table of the current note, chosen interpolation),
    // clamped to [-1, 1]; the phase advances. The audio thread's read; other threads pass tables
    // they hold a share of.
    double process (CWTOscState& state, double sampleRate) noexcept { return processWith (*tables.get(), state, sampleRate); }
    double processWith (const Tables& t, CWTOscState& state, double sampleRate) noexcept;

    // How a unison stack of this wave reads (UnisonStack) at `detune`: the main voice's band
    // (process reads it first) raised by CWTOscState::unisonBandOffset, index and scale. The audio
    // thread's read, as process.
    void setStackReading (UnisonStack::Step& step, CWTOscState& state, double detune) const noexcept
    {
        const int band = state.increment > 0.0 ? state.cycleBand.band : kFallbackNote;
        step.table = tables.get()->forNote (std::min (kNumTables - 1, band + state.unisonBandOffset (detune)));
        step.index = UnisonStack::Index::kCapped;
        step.scale = amplitude;
    }

    // Note `note`'s table of the current set: the audio thread's read, or code that runs alone
    // with the oscillator (tests).
    const double* table (int note) const noexcept { return tables.get()->forNote (note); }

    std::atomic<int> interpolation { 1 }; // 2 cubic, 1 linear, 0 none
    double amplitude = 0.8;

private:
    int tableNote (CWTOscState& state, double sampleRate) const noexcept;

    quenrith::HandOver<Tables> tables;
};
