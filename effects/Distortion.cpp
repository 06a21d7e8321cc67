#include "effects/Distortion.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double kPunchQ = 1.0;
constexpr double kPunchStartGainDb = 1.0;
constexpr float kDecimateWrap = 1.0f - 1.0e-5f;
constexpr double kToneSpanHz = 17980.0, kToneFloorHz = 20.0;
} // namespace

Distortion::Distortion()
{
    punchFilter.set (Biquad::kPeak, kPunchHz / kDesignRate, kPunchQ, kPunchStartGainDb);
    setTone (0.0f);
    toneLowPass.reset();
    toneHighPass.reset();
}

void Distortion::setTone (float tone)
{
    double b = tone < 0.0f ? 1.0 - std::min (std::abs ((double) tone), 1.0) : 1.0;
    b = b * b;
    toneLowPass.setCoefficients (juce::IIRCoefficients::makeLowPass (sampleRate, b * kToneSpanHz + kToneFloorHz));

    double h = std::clamp ((double) tone, 0.0, 1.0);
    if (h > 0.0)
        h = std::pow (h, 10.0);
    toneHighPass.setCoefficients (juce::IIRCoefficients::makeHighPass (sampleRate, h * kToneSpanHz + kToneFloorHz));
}

double Distortion::shape (double x) noexcept
{
    // A negative drive (over-modulated) would divide by zero in DECIMATE and SOFTCLIP.
    const double g = std::max (0.0f, drive);

    switch (mode)
    {
        case kOverdrive:
            return 0.5 * std::clamp ((10.0 * g + 1.0) * x, -0.5, 0.5);

        case kDecimate:
        {
            // The wet part keeps one input sample every 99 g + 1 samples and is silent between.
            // The wrap allows for rounding: a hundred float steps of 0.01 sum to just under 1,
            // which would keep one sample in 101.
            decimatePhase += (float) (1.0 / (99.0 * g + 1.0));
            double s = 0.0;
            if (decimatePhase >= kDecimateWrap)
            {
                decimatePhase = 0.0f;
                s = x;
            }
            return s * g + (1.0 - g) * x;
        }

        case kHardClip:
        {
            const double k = 6.0 * g * g + 1.0;
            return std::clamp (k * x, -1.0, 1.0);
        }

        case kSoftClip:
        {
            const double k = 10.0 * g + 1.0;
            return std::clamp (std::atan (k * x) / std::atan (k), -1.0, 1.0);
        }

        case kPunch:
        {
            punchFilter.gainDb = 10.0 * g + 1.0;
            punchFilter.calcBiquad();
            const double b = punchFilter.process ((double) (float) x);
            return 0.5 * (10.0 * g * b + x);
        }

        default:
            return x;
    }
}

double Distortion::process (double x) noexcept
{
    const double y = shape (x);
    const float t = toneLowPass.processSingleSampleRaw (toneHighPass.processSingleSampleRaw ((float) y));
    return (double) t * amount;
}
