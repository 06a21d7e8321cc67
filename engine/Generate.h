#pragma once

#include <juce_core/juce_core.h>

// One cycle of the four basic waveforms, n points each. Point i uses x = i / n * 2 - 1
// (single precision), so every shape starts at the cycle's beginning:
//   Sine      sin(-pi x)
//   Saw       -x                    (+1 falling towards -1)
//   Square    +1 for x <= 0, else -1
//   Triangle  1 - |2x|              (-1 at the start, +1 in the middle)
class Generate
{
public:
    static juce::Array<double> Sine (float n);
    static juce::Array<double> Saw (float n);
    static juce::Array<double> Square (float n);
    static juce::Array<double> Triangle (float n);
};
