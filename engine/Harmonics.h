#pragma once

#include <limits>

// Band-limiting of single-cycle waves into a set of 128 tables, one per band of played frequency.
// Band k serves the increments (cycles per sample) within a quarter tone of note k played at
// kReferenceRate, whatever the actual sample rate: an increment is a fraction of the sample rate,
// so a table that keeps its partials below the Nyquist frequency at one rate does so at every rate.
class Harmonics
{
public:
    static constexpr int kTableLength = 2048;
    static constexpr int kNumNotes = 128;

    // The rate the bands are named for, and the harmonic frequencies (at that rate, for the
    // band's centre) kept whole and dropped: in between they fade with a raised cosine, so that
    // neighbouring bands differ only a little in their top partials. At the top of a band the
    // last partial kept stays below 0.5 of the sample rate.
    static constexpr double kReferenceRate = 44100.0;
    static constexpr double kFullBelowHz = 18000.0;
    static constexpr double kGoneFromHz = 21400.0;

    // In-place radix-2 forward complex transform (bit-reversal, then butterflies),
    // X[k] = sum x[n] e^(-2 pi i k n / N). `length` must be a power of two.
    static void fft (int length, float* real, float* imag) noexcept;

    // The gain band `band` gives harmonic `harmonic` (1 .. kTableLength / 2 - 1; 0 for others).
    static double harmonicGain (int band, int harmonic) noexcept;

    // The band of an increment in cycles per sample: the nearest note of increment * kReferenceRate
    // Hz, clamped to 0 .. kNumNotes - 1 (0 for no frequency).
    static int bandOf (double increment) noexcept;

    // The lowest increment band `band` serves (a quarter tone below its note; 0 for band 0, and
    // for kNumNotes the end of the last band, infinity): bandOf (x) is `band` for x from
    // bandStart (band) up to bandStart (band + 1), within rounding at the edges.
    static double bandStart (int band) noexcept;

    // The band of an increment that moves (glide, bend, FM), kept while the increment stays within
    // the band's range: the logarithm only when it leaves. Empty at first.
    struct BandCache
    {
        int band = 60;
        double low = 1.0, high = 0.0;

        int of (double increment) noexcept
        {
            if (! (increment >= low && increment < high))
            {
                band = bandOf (increment);
                low = band == 0 ? -std::numeric_limits<double>::infinity() : bandStart (band);
                high = bandStart (band + 1);
            }
            return band;
        }
    };

    // Band-limits one cycle given as `imag` (with `real` all zero), keeping bins 1 .. length / 2 - 1
    // and their mirrors, each times `gain` of its harmonic; DC and Nyquist are removed. A second
    // forward transform, read backwards, brings the cycle back in its own orientation, rotated by
    // one sample (out[m] = band-limited sample m + 1). The result is scaled to a peak of 0.999
    // unless it is all zero. Both work arrays are overwritten.
    static void convertComplex (float* real, float* imag, int length, const double* gain, double* out) noexcept;

    // Convenience: band-limits `cycle` (kTableLength points) for `band` into `out`.
    static void bandLimit (const double* cycle, int band, double* out) noexcept;

    // The tables of all kNumNotes bands into out[band * kTableLength ...], each the same as
    // bandLimit (cycle, band, ...): the forward transform of the cycle is taken once, and bands
    // that keep every harmonic whole share one inverse.
    static void bandLimitAllNotes (const double* cycle, double* out) noexcept;

private:
    // convertComplex after its first transform: weighs a spectrum and transforms it back.
    static void spectrumToCycle (float* re, float* im, int length, const double* gain, double* out) noexcept;
};
