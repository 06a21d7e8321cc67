#pragma once

#include <cmath>

// Reading a 2048-point single-cycle table at a phase, shared by the basic shapes and the
// custom wavetable. Indices are always taken modulo the length, so phase 1.0 reads sample 0.
namespace TableRead
{
constexpr int kLength = 2048;
constexpr int kMask = kLength - 1;

// Keeps a phase in (0, 1]: at or above 1 it drops by one, at or below 0 it rises by one.
inline void wrapPhase (double& phase) noexcept
{
    if (phase >= 1.0)
        phase -= 1.0;
    if (phase <= 0.0)
        phase += 1.0;
    if (phase > 1.0 || phase <= 0.0) // far outside (a huge FM offset): fold properly
    {
        phase -= std::floor (phase);
        if (phase <= 0.0)
            phase += 1.0;
    }
}

// floor(u) as an index, without the library call: truncation rounds towards 0, so a negative
// non-integer u steps down by one more. Same value as (int) std::floor (u) for u within int range.
// NonNegative: the caller knows u is not below 0 (a wrapped phase), where truncation is the floor.
template <bool NonNegative = false>
inline int floorIndex (double u) noexcept
{
    const int i = (int) u;
    if constexpr (NonNegative)
        return i;
    else
        return i - (u < (double) i ? 1 : 0);
}

// Four-point cubic (Catmull-Rom) through s1 at t = 0 and s2 at t = 1, points s0..s3 at
// floor(u) + 0..3.
template <bool NonNegative = false>
inline double cubic (const double* table, double u) noexcept
{
    const int i = floorIndex<NonNegative> (u);
    const double t = u - (double) i;
    const double s0 = table[i & kMask], s1 = table[(i + 1) & kMask];
    const double s2 = table[(i + 2) & kMask], s3 = table[(i + 3) & kMask];
    const double c = (s2 - s0) * 0.5;
    const double w = s1 - s2 + c;
    const double d = (s3 - s1) * 0.5 + (s1 - s2) + w;
    return ((d * t - (w + d)) * t + c) * t + s1;
}

// s[i] + (s[i + 1] - s[i]) * t.
template <bool NonNegative = false>
inline double linear (const double* table, double u) noexcept
{
    const int i = floorIndex<NonNegative> (u);
    const double t = u - (double) i;
    const double a = table[i & kMask];
    return a + (table[(i + 1) & kMask] - a) * t;
}

template <bool NonNegative = false>
inline double none (const double* table, double u) noexcept
{
    return table[floorIndex<NonNegative> (u) & kMask];
}

inline double clampUnit (double x) noexcept { return x < -1.0 ? -1.0 : (x > 1.0 ? 1.0 : x); }
} // namespace TableRead
