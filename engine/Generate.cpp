/*
 * Builds single cycles of the four basic shapes by sampling each shape's formula at evenly spaced
 * x from -1 towards 1, through one shared helper.
 */
#include "engine/Generate.h"

#include <cmath>

namespace
{
template <typename Shape>
juce::Array<double> makeCycle (float n, Shape shape)
{
    juce::Array<double> out;
    // A negative n gives an empty array, and a fractional n keeps its fraction in the spacing: n =
    // 4.5 gives four points with x stepping by 2 / 4.5.
    const int count = juce::jmax (0, (int) n);
    out.ensureStorageAllocated (count);
    for (int i = 0; i < count; ++i)
    {
        const float x = (float) i / n * 2.0f - 1.0f;
        out.add ((double) shape (x));
    }
    return out;
}
} // namespace

juce::Array<double> Generate::Sine (float n)
{
    return makeCycle (n, [] (float x) { return std::sin (-juce::MathConstants<float>::pi * x); });
}

juce::Array<double> Generate::Saw (float n)
{
    return makeCycle (n, [] (float x) { return -x; });
}

juce::Array<double> Generate::Square (float n)
{
    return makeCycle (n, [] (float x) { return x <= 0.0f ? 1.0f : -1.0f; });
}

juce::Array<double> Generate::Triangle (float n)
{
    return makeCycle (n, [] (float x) { return 1.0f - std::abs (2.0f * x); });
}
