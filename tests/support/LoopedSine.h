#pragma once

#include "engine/SF2Writer.h"

#include <cmath>

namespace quenrith::test
{
// `cycles` cycles of a sine of `period` points and peak `peak` (of 32767), rooted at `rootKey`,
// looping over all but the first cycle.
inline SF2Writer::Sample loopedSine (int period, int cycles, int rootKey, double peak = 16000.0)
{
    SF2Writer::Sample s;
    for (int i = 0; i < cycles * period; ++i)
        s.points.push_back ((int16_t) std::lround (peak * std::sin (2.0 * M_PI * i / period)));
    s.rootKey = rootKey;
    s.loopStart = period;
    s.loopEnd = cycles * period;
    return s;
}
} // namespace quenrith::test
