#pragma once

#include <array>

#include "engine/TableRead.h"

// One sample of a unison stack read from a 2048-point table: every voice's phase advances, and
// the values read (linearly interpolated) at the new phases are summed, even-numbered voices apart from odd-numbered ones
// (the two sides take them with opposite spread). Four voices at a time in vector lanes; where
// the processor has AVX2, a version built for it is used (chosen once, at start-up). The phase
// arithmetic is the voice's exact per-sample arithmetic, so every version leaves the same phases.
namespace UnisonStack
{
constexpr int kMaxVoices = 16;
constexpr int kTableLength = 2048;

// How a phase becomes a table position u (read between floor (u) and the next point, both taken
// modulo the length):
enum class Index : int
{
    kClamped, // clamp (phase, 0, 1) * N: the band-limited basic shapes
    kPlain,   // phase * N: the sine
    kCapped   // min (phase * N, N): the custom wave
};

// Positions this far outside the table (only a huge FM offset gets there) or not a number read
// at 0: their index would not fit an int.
constexpr double kFarPosition = 1073741824.0;

// What one voice reads at `phase`: every form of the stack reads this, value for value.
inline double readAt (const double* table, Index index, double phase) noexcept
{
    double p = phase;
    if (index == Index::kClamped)
        p = p > 0.0 ? (p > 1.0 ? 1.0 : p) : 0.0;
    double u = p * kTableLength;
    if (index == Index::kCapped)
        u = (double) kTableLength < u ? (double) kTableLength : u;
    u = u > -kFarPosition && u < kFarPosition ? u : 0.0;
    return TableRead::linear (table, u);
}

struct Voices
{
    float* phases = nullptr;              // kMaxVoices entries; the first `count` move
    const double* ratioMinusOne = nullptr; // kMaxVoices entries: each voice's ratio - 1
    int count = 0;                         // 0 .. kMaxVoices
};

struct Step
{
    double increment = 0.0; // the main voice's increment
    double detune = 0.0;
    bool addOffset = false; // add `offset` to every phase after it is stored (the FM offset)
    float offset = 0.0f;
    const double* table = nullptr; // null: the phases move, nothing is read
    Index index = Index::kClamped;
    double scale = 1.0; // every value read is taken times this (applied to the sums)
};

struct Sums
{
    double even = 0.0, odd = 0.0;
};

// Voice k: phase += increment * (1 + ratioMinusOne[k] * detune) in double precision, kept in
// (0, 1] (one wrap each way, folded further only when still outside), stored in single
// precision, then + offset (single precision) when asked; then the table is read at the stored
// phase (readAt). The sums are formed four lanes at a time and then scaled (the same
// terms as scaling and adding voice after voice, in another order: equal within rounding).
Sums advanceAndRead (const Voices& voices, const Step& step) noexcept;

// A run of n samples: sample s is exactly advanceAndRead (voices, step_s) of the same instruction
// set, where step_s takes increment[s], detune[s], offset[s] (addOffset when `offset` is not
// null), table[s] and scale[s]; its sums go to even[s] and odd[s]. The phases stay in registers
// over the run, the ratios and constants are loaded once. A run whose tables are all non-null or
// all null takes the fast path; a run mixing null and non-null tables is still exact, sample by
// sample.
struct Run
{
    const double* increment = nullptr;    // n values
    const double* detune = nullptr;       // n values
    const float* offset = nullptr;        // n values, or null: no offset
    const double* const* table = nullptr; // n table pointers (each null or a kTableLength
                                          // table), or null: no table on any sample
    Index index = Index::kClamped;
    const double* scale = nullptr; // n values (may be null when no sample has a table)
};

void advanceAndReadRun (const Voices& voices, const Run& run, int n, double* even, double* odd) noexcept;

// The versions behind advanceAndRead and advanceAndReadRun, for tests: the baseline ones, the
// AVX2 ones and the AVX2 ones reading with hardware gathers (those two null where the processor
// lacks AVX2 or the compiler cannot build it).
using Kernel = Sums (*) (const Voices&, const Step&) noexcept;
Kernel baselineKernel() noexcept;
Kernel wideKernel() noexcept;
Kernel gatherKernel() noexcept;

using RunKernel = void (*) (const Voices&, const Run&, int, double*, double*) noexcept;
RunKernel baselineRunKernel() noexcept;
RunKernel wideRunKernel() noexcept;
RunKernel gatherRunKernel() noexcept;
} // namespace UnisonStack
