/*
 * Turns single cycles into band-limited tables through a float radix-2 transform. The cycle is
 * loaded as the imaginary part and transformed forward once. Each bin is weighted by a per-band
 * raised-cosine harmonic gain, then transformed forward again and read backwards to return to the
 * time domain. bandOf maps an increment to the band whose gains apply. bandLimitAllNotes reuses
 * the first transform for every band.
 */
#include "engine/Harmonics.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

void Harmonics::fft (int length, float* re, float* im) noexcept
{
    // Bit-reversal permutation.
    for (int i = 1, j = 0; i < length; ++i)
    {
        // Increments j as a bit-reversed counter: set top bits are cleared until the first clear
        // bit, which is then set.
        int bit = length >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        // Swapping only when i < j exchanges each pair once; a second swap would undo it.
        if (i < j)
        {
            std::swap (re[i], re[j]);
            std::swap (im[i], im[j]);
        }
    }

    for (int size = 2; size <= length; size <<= 1)
    {
        const float angle = -2.0f * 3.14159265358979f / (float) size;
        const float wRe = std::cos (angle), wIm = std::sin (angle);
        const int half = size >> 1;

        for (int start = 0; start < length; start += size)
        {
            float cRe = 1.0f, cIm = 0.0f;
            for (int k = 0; k < half; ++k)
            {
                const int a = start + k, b = a + half;
                const float tRe = re[b] * cRe - im[b] * cIm;
                const float tIm = re[b] * cIm + im[b] * cRe;
                re[b] = re[a] - tRe;
                im[b] = im[a] - tIm;
                re[a] += tRe;
                im[a] += tIm;
                // Advances the twiddle by multiplying by w rather than calling cos and sin per k,
                // so float rounding accumulates along each butterfly group.
                const float nRe = cRe * wRe - cIm * wIm;
                cIm = cRe * wIm + cIm * wRe;
                cRe = nRe;
            }
        }
    }
}

namespace
{
constexpr int kHalf = Harmonics::kTableLength / 2;

// The band centres in Hz at the reference rate: note k's frequency.
double bandCentreHz (int band) noexcept
{
    return 440.0 * std::pow (2.0, (band - 69) / 12.0);
}

// Each harmonic's gain for `band`, bins 0 .. kHalf.
std::array<double, kHalf + 1> gainsOf (int band) noexcept
{
    std::array<double, kHalf + 1> gains {};
    for (int h = 0; h <= kHalf; ++h)
        gains[(size_t) h] = Harmonics::harmonicGain (band, h);
    return gains;
}
} // namespace

double Harmonics::harmonicGain (int band, int harmonic) noexcept
{
    // Harmonic 0 (DC) and kHalf (Nyquist) and beyond always get 0, whatever the band.
    if (harmonic < 1 || harmonic >= kHalf)
        return 0.0;
    const double hz = harmonic * bandCentreHz (std::clamp (band, 0, kNumNotes - 1));
    if (hz <= kFullBelowHz)
        return 1.0;
    if (hz >= kGoneFromHz)
        return 0.0;
    // A harmonic midway, at 19700 Hz, gets x = 0.5 and gain 0.5; at 18000 Hz the curve meets 1 and
    // at 21400 Hz it meets 0.
    const double x = (hz - kFullBelowHz) / (kGoneFromHz - kFullBelowHz);
    return 0.5 + 0.5 * std::cos (3.14159265358979323846 * x);
}

int Harmonics::bandOf (double increment) noexcept
{
    const double hz = increment * kReferenceRate;
    // The negated test also sends NaN and negative increments to band 0.
    if (! (hz > 0.0))
        return 0;
    // An increment of 0.01 is 441 Hz at the reference rate, giving 69.04 and so band 69.
    const double note = std::nearbyint (std::log2 (hz / 440.0) * 12.0 + 69.0);
    return (int) std::clamp (note, 0.0, (double) (kNumNotes - 1));
}

void Harmonics::convertComplex (float* re, float* im, int length, const double* gain, double* out) noexcept
{
    fft (length, re, im);
    spectrumToCycle (re, im, length, gain, out);
}

void Harmonics::spectrumToCycle (float* re, float* im, int length, const double* gain, double* out) noexcept
{
    // Bin k and its mirror N - k take harmonic k's gain; DC and Nyquist go.
    const int half = length / 2;
    for (int k = 0; k < length; ++k)
    {
        const int bin = k <= half ? k : length - k;
        const float g = bin >= 1 && bin < half ? (float) gain[bin] : 0.0f;
        re[k] *= g;
        im[k] *= g;
    }

    // A forward transform of a spectrum gives N times the time-reversed signal; reading it
    // backwards restores the orientation with the one-sample rotation: out[m] = x[m + 1].
    fft (length, re, im);

    // The second transform leaves the signal N times larger; scaling to a 0.999 peak removes that
    // factor along with normalising.
    double peak = 0.0;
    for (int m = 0; m < length; ++m)
    {
        // The result is taken from the imaginary part, because the cycle went in as the imaginary
        // input.
        out[m] = (double) im[length - 1 - m];
        peak = std::max (peak, std::abs (out[m]));
    }

    if (peak > 0.0)
    {
        const double scale = 0.999 / peak;
        for (int m = 0; m < length; ++m)
            out[m] *= scale;
    }
}

void Harmonics::bandLimit (const double* cycle, int band, double* out) noexcept
{
    // The real part stays zero so the cycle occupies only the imaginary input, as convertComplex
    // requires.
    std::array<float, kTableLength> re {}, im {};
    for (int i = 0; i < kTableLength; ++i)
        im[(size_t) i] = (float) cycle[i];
    const auto gains = gainsOf (band);
    convertComplex (re.data(), im.data(), kTableLength, gains.data(), out);
}

void Harmonics::bandLimitAllNotes (const double* cycle, double* out) noexcept
{
    std::array<float, kTableLength> spectrumRe {}, spectrumIm {};
    for (int i = 0; i < kTableLength; ++i)
        spectrumIm[(size_t) i] = (float) cycle[i];
    fft (kTableLength, spectrumRe.data(), spectrumIm.data());

    std::array<float, kTableLength> re {}, im {};
    std::array<double, kHalf + 1> previous {};
    for (int band = 0; band < kNumNotes; ++band)
    {
        double* table = out + (size_t) band * kTableLength;
        const auto gains = gainsOf (band);
        // With 2048 points, bands 0 to 13 keep every harmonic at gain 1 (band 13's 1023rd harmonic
        // is about 17700 Hz), so they copy the table before. The band > 0 test skips the
        // zero-filled previous on the first band.
        if (band > 0 && gains == previous)
        {
            std::copy (table - kTableLength, table, table);
            continue;
        }
        previous = gains;
        // spectrumToCycle overwrites its work arrays, so each band starts again from the saved
        // spectrum.
        re = spectrumRe;
        im = spectrumIm;
        spectrumToCycle (re.data(), im.data(), kTableLength, gains.data(), table);
    }
}
