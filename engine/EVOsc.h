#pragma once

#include <juce_core/juce_core.h>
#include <array>
#include <atomic>
#include <limits>
#include <vector>

#include "engine/CWTOscState.h"
#include "engine/Harmonics.h"
#include "engine/PitchTable.h"
#include "engine/UnisonStack.h"

// Basic-shape generator: sine, triangle, saw, square (plain and band-limited per MIDI note),
// noise and silence. The tables never change, so every generator reads one shared set built
// on first use.
class EVOsc
{
public:
    static constexpr int kLength = 2048;
    static constexpr int kMask = kLength - 1;
    static constexpr int kNumPlain = 6;
    static constexpr int kNumNotes = 128;

    enum Wave : int { kSine = 0, kTriangle, kSaw, kSquare, kSilentTable, kNoise, kSilence };

    // Plain tables 0 sine, 1 triangle, 2 saw, 3 square, 4 and 5 zero; band-limited sets of 128
    // notes for triangle, saw and square.
    struct Tables
    {
        std::array<std::array<double, kLength>, kNumPlain> plain {};
        std::vector<double> bandLimited; // [shape - 1][note][sample]

        const double* band (int shape, int note) const noexcept
        {
            return bandLimited.data() + ((size_t) (shape - 1) * kNumNotes + (size_t) note) * kLength;
        }
    };

    // Built once (thread-safe function-local static), then read-only.
    static const Tables& sharedTables();
    static constexpr size_t tableBytes() noexcept
    {
        return sizeof (double) * kLength * (kNumPlain + 3 * kNumNotes);
    }

    EVOsc();

    // Binds the shared tables; with `keepLists` also keeps the four basic cycles as sample
    // lists for display.
    void genTables (bool keepLists);

    // One sample on the main phase, or on the FM modulator phase; `forcePlain` reads the plain
    // tables (the LFOs, the FM modulator). Output in [-1, 1]; the phase advances.
    double process (CWTOscState& state, bool useModulatorPhase, bool forcePlain) noexcept;

    // process (state, false, false) for n samples into out, for a band-limited shape (triangle,
    // saw, square) at a fixed increment: the table and interpolation are chosen once.
    void processBandLimitedBlock (CWTOscState& state, double* out, int n) noexcept;
    // The same for a shape read from its plain table (the sine, or any shape with forcePlain), as
    // process reads it: the shape taken once for the block.
    void processPlainBlock (CWTOscState& state, double* out, int n) noexcept;

    // How a unison stack of this generator reads (UnisonStack) at `detune`: the table (the main
    // voice's band raised by CWTOscState::unisonBandOffset, so that no voice of it aliases), index
    // rule and scale; no table for the shapes that add nothing.
    void setStackReading (UnisonStack::Step& step, CWTOscState& state, double detune) noexcept;

    void setSampleRate (double newRate) noexcept;
    // One-pole low-pass at 10 Hz that takes the DC off the noise: a = exp(-2 pi 10 / rate).
    void updateNoiseFilter() noexcept;

    std::atomic<int> waveIndex { kSine };
    std::atomic<int> interpolation { 1 }; // 2 cubic, 1 linear, 0 none
    double amplitude = 0.8;
    double sampleRate = 44100.0;

    std::array<juce::Array<double>, 4> sampleLists; // filled by genTables (true)

    // The band of the band-limited tables for the state's increment (Harmonics::bandOf: the same
    // band at every sample rate for the same increment), kept while the increment stays in it.
    int bandNote (CWTOscState& state) const noexcept { return bandNoteFor (state, state.increment); }
    // The same for a given increment.
    static int bandNoteFor (CWTOscState& state, double increment) noexcept { return state.tableBand.of (increment); }
    const Tables& boundTables() const noexcept { return *tables; }

    // The table an FM modulator of shape `wave` reads: for a triangle, saw or square the
    // band-limited one of its increment (cached in the state), so that its harmonics do not fold
    // back into the carrier's phase; the plain table otherwise.
    const double* modulatorTable (CWTOscState& state, int wave) const noexcept
    {
        if (wave < kTriangle || wave > kSquare)
            return tables->plain[(size_t) juce::jlimit (0, kNumPlain - 1, wave)].data();
        return tables->band (wave, state.fmBand.of (state.fmIncrement));
    }

private:

    const Tables* tables = nullptr;
    double noiseCoeff = 0.0;
    double noiseState = 0.0;
    juce::Random random;
};
