/*
 * Turns millisecond segment times into per-sample steps of a 0..1 segment; a marked quick release
 * keeps its fixed 1 ms step until cleared.
 */
#include "engine/CADSREnvL.h"

#include <algorithm>
#include <cmath>

double CADSREnvL::stepFromMs (double ms, double rate) noexcept
{
    const double t = std::clamp (ms, kMinMs, kMaxMs);
    // At 44100 Hz, 10 ms gives a step of 1 / 441 per sample.
    return 1.0 / (rate * t / 1000.0);
}

void CADSREnvL::setTimes (double attackMs, double decayMs, double sustainLevel, double releaseMs, double curveValue) noexcept
{
    attackStep = stepFromMs (attackMs, sampleRate);
    decayStep = stepFromMs (decayMs, sampleRate);
    if (quickRelease == 0)
        releaseStep = stepFromMs (releaseMs, sampleRate);
    sustain = sustainLevel;
    curve = curveValue;
}

void CADSREnvL::setQuickRelease() noexcept
{
    quickRelease = 1;
    releaseStep = 1.0 / (sampleRate * 0.001);
}
