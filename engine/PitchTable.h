#pragma once

#include <juce_dsp/juce_dsp.h>

#include <cmath>

// Note numbers to Hz and back. The forward direction reads a 2048-point table of
// 2^((n - 69) / 12) over notes 0..127 (linear interpolation), built once and shared.
namespace PitchTable
{
// The shared table of 2^((n - 69) / 12), n = 0..127.
const juce::dsp::LookupTableTransform<float>& pow2Approx();

// Hz of a (fractional) note: 440 * table(clamp(n, 0, 127)).
double freq (double note) noexcept;

// freq() with the table already at hand, for loops that ask for many notes.
inline double freqFrom (const juce::dsp::LookupTableTransform<float>& table, double note) noexcept
{
    return 440.0 * (double) table.processSampleUnchecked ((float) juce::jlimit (0.0, 127.0, note));
}

// Nearest note of a frequency: round(log2(f / 440) * 12 + 69), halves to even; 0 for f <= 0.
int note (double hz) noexcept;

// Unrounded note of a frequency, 0 for f <= 0 (the FM carrier's note).
inline double exactNote (double hz) noexcept
{
    return hz > 0.0 ? std::log2 (hz / 440.0) * 12.0 + 69.0 : 0.0;
}

// note() from the frequency's exactNote(): the nearest note, halves to even.
inline int nearestNote (double exact) noexcept
{
    // nearbyint rounds halves to even in the default rounding mode.
    return (int) juce::jlimit (-1.0e6, 1.0e6, std::nearbyint (exact));
}
} // namespace PitchTable
