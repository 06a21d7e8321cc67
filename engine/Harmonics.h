#pragma once

// Band-limiting of single-cycle waves, one table per MIDI note.
class Harmonics
{
public:
    static constexpr int kTableLength = 2048;
    static constexpr int kNumNotes = 128;

    // In-place radix-2 forward complex transform (bit-reversal, then butterflies),
    // X[k] = sum x[n] e^(-2 pi i k n / N). `length` must be a power of two.
    static void fft (int length, float* real, float* imag) noexcept;

    // Number of harmonic bins kept for MIDI note k: bins 1 .. count - 1 survive.
    // 2048 up to note 36, falling to 36 at note 69, 16 at note 96 and 4 from note 106.
    static int harmonicCount (int note) noexcept;

    // Band-limits one cycle given as `imag` (with `real` all zero), keeping bins 1 .. count - 1
    // and their mirrors; DC and Nyquist are removed. A second forward transform, read
    // backwards, brings the cycle back in its own orientation, rotated by one sample
    // (out[m] = band-limited sample m + 1). The result is scaled to a peak of 0.999 unless it
    // is all zero. Both work arrays are overwritten.
    static void convertComplex (float* real, float* imag, int length, int harmonicCount, double* out) noexcept;

    // Convenience: band-limits `cycle` (kTableLength points) for `note` into `out`.
    static void bandLimit (const double* cycle, int note, double* out) noexcept;

    // The tables of all kNumNotes notes into out[note * kTableLength ...], each the same as
    // bandLimit (cycle, note, ...): the forward transform of the cycle is taken once, and notes
    // that keep the same number of harmonics share one inverse.
    static void bandLimitAllNotes (const double* cycle, double* out) noexcept;

private:
    // convertComplex after its first transform: masks a spectrum and transforms it back.
    static void spectrumToCycle (float* re, float* im, int length, int count, double* out) noexcept;
};
