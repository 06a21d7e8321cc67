#pragma once

#include "engine/ModulationMatrix.h"

#include <algorithm>

// Rate and depth of the two global LFOs (index 0 = LFO 1, 1 = LFO 2).
namespace lfo
{
// Free LFO 2 never stops: it keeps a 0.1 Hz floor so a slow sweep is available at speed 0.
constexpr double kMaxFreeRateHz = 30.0;
constexpr double kLfo2FloorHz = 0.1;

// Hz: the tempo-synced rate when synced, else 30 * speed (+ 0.1 for LFO 2).
inline double rateHz (int lfoIndex, bool synced, double syncedRate, double speed) noexcept
{
    if (synced)
        return syncedRate;
    return kMaxFreeRateHz * speed + (lfoIndex == 1 ? kLfo2FloorHz : 0.0);
}

// Output amplitude: LFOnVOL (-1..1) moved by its amount destination (unipolar law), within [-1, 1].
inline double depth (double volume, double modulation) noexcept
{
    return std::clamp (modlaw::unipolar (volume, modulation), -1.0, 1.0);
}

// Destination ids of the two LFO amounts.
constexpr int kDepthDestination[2] = { 300, 320 };
} // namespace lfo
