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
        int bit = length >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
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
                const float nRe = cRe * wRe - cIm * wIm;
                cIm = cRe * wIm + cIm * wRe;
                cRe = nRe;
            }
        }
    }
}

namespace
{
int rawCount (int k) noexcept
{
    // Integer division truncates toward zero, as the table is defined.
    if (k <= 36) return 2048;
    if (k <= 69) return std::min (2048, 2048 + (72432 - 2012 * k) / 33);
    if (k <= 96) return std::min (36, 36 + (1380 - 20 * k) / 27);
    if (k <= 108) return std::min (16, 16 + (1440 - 15 * k) / 12);
    return 1;
}

// Only even counts are used: an odd one keeps the previous even count in force.
std::array<int, Harmonics::kNumNotes> buildCounts() noexcept
{
    std::array<int, Harmonics::kNumNotes> counts {};
    int inForce = 2;
    for (int k = 0; k < Harmonics::kNumNotes; ++k)
    {
        const int x = rawCount (k);
        if (x % 2 == 0)
            inForce = x;
        counts[(size_t) k] = inForce;
    }
    return counts;
}
} // namespace

int Harmonics::harmonicCount (int note) noexcept
{
    static const auto counts = buildCounts();
    return counts[(size_t) std::clamp (note, 0, kNumNotes - 1)];
}

void Harmonics::convertComplex (float* re, float* im, int length, int count, double* out) noexcept
{
    fft (length, re, im);
    spectrumToCycle (re, im, length, count, out);
}

void Harmonics::spectrumToCycle (float* re, float* im, int length, int count, double* out) noexcept
{
    // Keep bins 1 .. count - 1 and their mirrors N - 1 .. N - count + 1; DC and Nyquist go.
    const int half = length / 2;
    for (int k = 0; k < length; ++k)
    {
        const int bin = k <= half ? k : length - k;
        const bool keep = bin >= 1 && bin < count && bin != half;
        if (! keep)
            re[k] = im[k] = 0.0f;
    }

    // A forward transform of a spectrum gives N times the time-reversed signal; reading it
    // backwards restores the orientation with the one-sample rotation: out[m] = x[m + 1].
    fft (length, re, im);

    double peak = 0.0;
    for (int m = 0; m < length; ++m)
    {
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

void Harmonics::bandLimit (const double* cycle, int note, double* out) noexcept
{
    std::array<float, kTableLength> re {}, im {};
    for (int i = 0; i < kTableLength; ++i)
        im[(size_t) i] = (float) cycle[i];
    convertComplex (re.data(), im.data(), kTableLength, harmonicCount (note), out);
}

void Harmonics::bandLimitAllNotes (const double* cycle, double* out) noexcept
{
    std::array<float, kTableLength> spectrumRe {}, spectrumIm {};
    for (int i = 0; i < kTableLength; ++i)
        spectrumIm[(size_t) i] = (float) cycle[i];
    fft (kTableLength, spectrumRe.data(), spectrumIm.data());

    std::array<float, kTableLength> re {}, im {};
    for (int note = 0; note < kNumNotes; ++note)
    {
        double* table = out + (size_t) note * kTableLength;
        const int count = harmonicCount (note);
        if (note > 0 && count == harmonicCount (note - 1))
        {
            std::copy (table - kTableLength, table, table);
            continue;
        }
        re = spectrumRe;
        im = spectrumIm;
        spectrumToCycle (re.data(), im.data(), kTableLength, count, table);
    }
}
