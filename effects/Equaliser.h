#pragma once

#include "engine/Biquad.h"
#include <limits>

// Three-band stereo equaliser: low shelf, peak and high shelf, Q 2, one Biquad per band and
// channel. Coefficients are recomputed only when the sum of the six controls changes.
class Equaliser
{
public:
    static constexpr double kQ = 2.0;
    static constexpr double kMinHz = 10.0, kMaxHz = 22000.0;

    enum Band : int { kLow = 0, kMid, kHigh, kNumBands };

    // Frequencies normalised (Hz / sample rate), gains in dB.
    struct Controls
    {
        double lowFreq = 0.0, lowGain = 0.0, midFreq = 0.0, midGain = 0.0, highFreq = 0.0, highGain = 0.0;
    };

    Biquad lowLeft, lowRight, midLeft, midRight, highLeft, highRight;
    float lastChecksum = std::numeric_limits<float>::quiet_NaN();
    double sampleRate = 44100.0;

    // All six sections as peaks at the band frequencies (Hz) and gains; the shelves are
    // installed by the first process() call.
    void prepare (double newSampleRate, double lowHz, double lowDb, double midHz, double midDb, double highHz, double highDb);

    // Clamps the normalised frequencies to [10 Hz, min (22 kHz, 0.49 fs)] / fs.
    double clampFrequency (double normalised) const noexcept;

    // Applies the controls when their sum differs from the last one. Returns true on a recompute.
    bool update (Controls c) noexcept;

    // One stereo sample: mid, low, high per channel, then dry/wet with w (0..1).
    void process (double& l, double& r, double w) noexcept;
};
