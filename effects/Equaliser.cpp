/*
 * Implements a three-band stereo equaliser with one biquad per band and channel. prepare stores
 * the rate, installs peak filters at the given frequencies, clears their state and sets
 * lastChecksum to NaN. update clamps the normalised frequencies and rebuilds the low shelf, mid
 * peak and high shelf only when the float sum of the six controls has changed. process filters
 * mid, then low, then high, and crossfades the result with the dry input.
 */
#include "effects/Equaliser.h"
#include "effects/EffectMath.h"

#include <algorithm>
#include <cmath>

namespace
{
// Double-precision states decaying in silence are dropped long before they turn denormal.
constexpr double kStateFloor = 1.0e-30;

inline double filterFlushed (Biquad& b, double x) noexcept
{
    const double y = b.process (x);
    // z1 and z2 are zeroed once below 1e-30, so a decaying tail stops costing denormal arithmetic.
    if (std::abs (b.z1) < kStateFloor)
        b.z1 = 0.0;
    if (std::abs (b.z2) < kStateFloor)
        b.z2 = 0.0;
    return y;
}
} // namespace

void Equaliser::prepare (double newSampleRate, double lowHz, double lowDb, double midHz, double midDb, double highHz,
                         double highDb)
{
    sampleRate = newSampleRate;
    const double lf = clampFrequency (lowHz / sampleRate);
    const double mf = clampFrequency (midHz / sampleRate);
    const double hf = clampFrequency (highHz / sampleRate);
    // Starts as peak filters; the first update after prepare replaces the low and high bands with
    // shelves.
    lowLeft.set (Biquad::kPeak, lf, kQ, lowDb);
    lowRight.set (Biquad::kPeak, lf, kQ, lowDb);
    midLeft.set (Biquad::kPeak, mf, kQ, midDb);
    midRight.set (Biquad::kPeak, mf, kQ, midDb);
    highLeft.set (Biquad::kPeak, hf, kQ, highDb);
    highRight.set (Biquad::kPeak, hf, kQ, highDb);
    for (auto* b : { &lowLeft, &lowRight, &midLeft, &midRight, &highLeft, &highRight })
        b->reset();
    // Whatever the controls summed to before, the shelves must be installed again.
    lastChecksum = std::numeric_limits<float>::quiet_NaN();
}

double Equaliser::clampFrequency (double normalised) const noexcept
{
    // Above half the sample rate tan (pi f) turns negative: at rates below 44.9 kHz the 22 kHz
    // top is replaced by 0.49 fs.
    const double top = std::min (kMaxHz / sampleRate, fxmath::kMaxNormalisedCutoff);
    // The result is a normalised frequency between kMinHz and the top, both expressed as fractions
    // of the sample rate.
    return std::clamp (normalised, kMinHz / sampleRate, top);
}

bool Equaliser::update (Controls c) noexcept
{
    c.lowFreq = clampFrequency (c.lowFreq);
    c.midFreq = clampFrequency (c.midFreq);
    c.highFreq = clampFrequency (c.highFreq);

    const float checksum = (float) (c.lowFreq + c.lowGain + c.midFreq + c.midGain + c.highFreq + c.highGain);
    // An equal sum returns false without touching the filters. After prepare, the NaN checksum
    // never compares equal, so the first update always rebuilds them.
    if (checksum == lastChecksum)
        return false;

    lowLeft.set (Biquad::kLowShelf, c.lowFreq, kQ, c.lowGain);
    lowRight.set (Biquad::kLowShelf, c.lowFreq, kQ, c.lowGain);
    midLeft.set (Biquad::kPeak, c.midFreq, kQ, c.midGain);
    midRight.set (Biquad::kPeak, c.midFreq, kQ, c.midGain);
    highLeft.set (Biquad::kHighShelf, c.highFreq, kQ, c.highGain);
    highRight.set (Biquad::kHighShelf, c.highFreq, kQ, c.highGain);
    lastChecksum = checksum;
    return true;
}

void Equaliser::process (double& l, double& r, double w) noexcept
{
    const double dryL = l, dryR = r;
    double yL = filterFlushed (midLeft, l);
    double yR = filterFlushed (midRight, r);
    yL = filterFlushed (lowLeft, yL);
    yR = filterFlushed (lowRight, yR);
    yL = filterFlushed (highLeft, yL);
    yR = filterFlushed (highRight, yR);
    // A w of 0 gives the dry input and 1 the filtered signal. For example, w = 0.25 gives 0.75·dry
    // + 0.25·filtered.
    l = dryL * (1.0 - w) + yL * w;
    r = dryR * (1.0 - w) + yR * w;
}
