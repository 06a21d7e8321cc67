#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

// Small helpers shared by the effects.
namespace fxmath
{
// Smallest normal float; feedback states below it are flushed to 0.
constexpr float kSmallestNormal = 1.1754944e-38f;

// Whether two settings (a number, or a struct of numbers without padding) are the same bit for
// bit: whatever was derived from one holds for the other (NaN included, and -0 told from +0,
// which == would not do).
template <typename T>
inline bool sameBits (const T& a, const T& b) noexcept
{
    static_assert (std::is_trivially_copyable_v<T>);
    return std::memcmp (&a, &b, sizeof (T)) == 0;
}

inline float flushDenormal (float x) noexcept { return std::abs (x) < kSmallestNormal ? 0.0f : x; }

// Highest cutoff handed to a bilinear filter design: tan (pi f / fs) turns negative above
// half the sample rate, so every cutoff stays below 0.49 fs.
constexpr double kMaxNormalisedCutoff = 0.49;

inline double limitCutoff (double hz, double sampleRate) noexcept
{
    return std::min (hz, kMaxNormalisedCutoff * sampleRate);
}

// Tone curve shared by the delay and reverb filters: the low-pass falls from 18 kHz to 20 Hz as
// v goes 0 -> 1 (k = 1 - v), the high-pass rises from 20 Hz to 18 kHz as v goes 0 -> -1.
// Cutoff = k^2 * 17980 + 20 Hz.
constexpr double kToneSpanHz = 17980.0;
constexpr double kToneFloorHz = 20.0;

inline double toneLowPassHz (double v) noexcept
{
    const double k = v >= 0.0 ? 1.0 - std::min (v, 1.0) : 1.0;
    return k * k * kToneSpanHz + kToneFloorHz;
}

inline double toneHighPassHz (double v) noexcept
{
    const double h = v + 1.0 >= 0.0 ? 1.0 - std::min (v + 1.0, 1.0) : 1.0;
    return h * h * kToneSpanHz + kToneFloorHz;
}
} // namespace fxmath
