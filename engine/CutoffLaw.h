#pragma once

#include <cmath>

// The filter cutoff's law: a normalised position x (0..1, the knob's and the modulation's
// domain) is 20 + 17980 x^5 Hz. Both ways are computed exactly: the knob shows Hz, and the filter
// must sit there (an interpolated table of this law put 100 Hz at 28 Hz).
namespace quenrith::cutoff
{
constexpr double kMinHz = 20.0, kMaxHz = 18000.0;

// Hz of a position; positions outside 0..1 (a modulated cutoff) are held to it.
inline double toHz (double x) noexcept
{
    x = x < 0.0 ? 0.0 : (x > 1.0 ? 1.0 : x);
    const double x2 = x * x;
    return kMinHz + (kMaxHz - kMinHz) * x2 * x2 * x;
}

// Position of a frequency, held to 20 .. 18000 Hz.
inline double toPosition (double hz) noexcept
{
    hz = hz < kMinHz ? kMinHz : (hz > kMaxHz ? kMaxHz : hz);
    return std::pow ((hz - kMinHz) / (kMaxHz - kMinHz), 0.2);
}
} // namespace quenrith::cutoff
