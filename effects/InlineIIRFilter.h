#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

// juce::IIRFilter's single-sample step (processSingleSampleRaw), defined here so that it inlines
// into the effects' sample loops: the same coefficients, the same operations in the same order,
// the same snap of tiny outputs to zero, so the same results. No lock: the effects set and run
// their filters on the audio thread alone.
class InlineIIRFilter
{
public:
    void setCoefficients (const juce::IIRCoefficients& newCoefficients) noexcept { coefficients = newCoefficients; }

    void reset() noexcept { v1 = v2 = 0.0f; }

    float processSingleSampleRaw (float in) noexcept
    {
        const float* c = coefficients.coefficients;
        auto out = c[0] * in + v1;
        JUCE_SNAP_TO_ZERO (out);
        v1 = c[1] * in - c[3] * out + v2;
        v2 = c[2] * in - c[4] * out;
        return out;
    }

private:
    juce::IIRCoefficients coefficients;
    float v1 = 0.0f, v2 = 0.0f;
};
