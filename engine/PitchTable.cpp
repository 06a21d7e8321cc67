#include "engine/PitchTable.h"

#include <cmath>

namespace PitchTable
{
const juce::dsp::LookupTableTransform<float>& pow2Approx()
{
    // Function-local static: built once, thread-safe, before the first voice asks for it.
    static const juce::dsp::LookupTableTransform<float> table (
        [] (float n) { return std::pow (2.0f, (n - 69.0f) / 12.0f); }, 0.0f, 127.0f, 2048);
    return table;
}

double freq (double n) noexcept
{
    return freqFrom (pow2Approx(), n);
}

int note (double hz) noexcept
{
    if (! (hz > 0.0))
        return 0;
    return nearestNote (exactNote (hz));
}
} // namespace PitchTable
