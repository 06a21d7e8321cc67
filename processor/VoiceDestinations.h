#pragma once

#include <cmath>

// Destination ids and helpers shared by the voice's source files.
namespace quenrith::voice
{
// Destination ids of the voice's modulation (oscillator i adds the offsets shown).
enum Destination : int
{
    kAllPitch = 20, kOscSemiDest = 21, kOscFineDest = 22, kOscPitchDest = 23, // + 3i
    kAllVol = 40, kOscVolDest = 41,                                           // + i
    kAllPan = 60, kOscPanDest = 61,                                           // + i
    kFmAmountDest = 80, kFmRateDest = 81,                                     // + 2i
    kEqLowDest = 100, kEqHighDest = 101,                                      // + 2i
    kDetuneDest = 120,                                                        // + i
    kCutoffDest = 140, kResonanceDest = 141, kDriveDest = 142,
    kGainDest = 160, kPanDest = 161, kGlideDest = 162
};

template <typename T>
T clampT (T v, T lo, T hi) noexcept { return v < lo ? lo : (v > hi ? hi : v); }

// The master pan's gain on each side: the side it pans towards stays at 1.
inline double panLeftGain (double pan) noexcept { return pan > 0.0 ? 1.0 - std::abs (pan) : 1.0; }
inline double panRightGain (double pan) noexcept { return pan > 0.0 ? 1.0 : 1.0 - std::abs (pan); }
} // namespace quenrith::voice
