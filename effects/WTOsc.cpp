/*
 * A table-lookup LFO. Seven single-cycle tables are built once on first use. doOscillate() reads a
 * main and a quadrature position with linear interpolation, then advances both by the same
 * increment. Inversion and unipolar scaling are applied after the lookup.
 */
#include "effects/WTOsc.h"

#include <algorithm>
#include <cmath>

namespace
{
std::array<CWTOscillator::Table, 7> buildTables()
{
    std::array<CWTOscillator::Table, 7> t {};
    constexpr int n = CWTOscillator::kTableSize;
    const double twoPi = 2.0 * M_PI;

    for (int i = 0; i < n; ++i)
    {
        const double x = twoPi * i / n;
        t[0][(size_t) i] = (float) std::sin (x);
        // The saw rises from 0 toward 1 over the first 512 entries, then from just above -1 back
        // toward 0.
        t[1][(size_t) i] = i < 512 ? (float) i / 512.0f : (float) (i - 511) / 512.0f - 1.0f;
        t[2][(size_t) i] = i < 256 ? (float) i / 256.0f
                         : i < 768 ? 1.0f - (float) (i - 256) / 256.0f
                                   : (float) (i - 768) / 256.0f - 1.0f;
        t[3][(size_t) i] = i < 512 ? 1.0f : -1.0f;
        // Tables 4 to 6 are short Fourier sums: a saw with alternating 1/n terms, a triangle with
        // alternating odd 1/n^2 terms and a square with odd 1/n terms.
        t[4][(size_t) i] = (float) (std::sin (x) - std::sin (2 * x) / 2 + std::sin (3 * x) / 3 - std::sin (4 * x) / 4
                                    + std::sin (5 * x) / 5);
        t[5][(size_t) i] = (float) (std::sin (x) - std::sin (3 * x) / 9 + std::sin (5 * x) / 25 - std::sin (7 * x) / 49);
        t[6][(size_t) i] = (float) (std::sin (x) + std::sin (3 * x) / 3 + std::sin (5 * x) / 5);
    }

    // The band-limited shapes are scaled to a peak of 1.
    for (int k = 4; k < 7; ++k)
    {
        float peak = 0.0f;
        for (float v : t[(size_t) k])
            peak = std::max (peak, std::abs (v));
        // Dividing by the scanned peak makes the largest magnitude exactly 1, like the plain
        // shapes.
        for (float& v : t[(size_t) k])
            v /= peak;
    }
    return t;
}

inline float wrapIndex (float index) noexcept
{
    constexpr float size = (float) CWTOscillator::kTableSize;
    // Loops are used rather than a single subtraction, so an increment larger than a whole table
    // still lands in range.
    while (index >= size)
        index -= size;
    while (index < 0.0f)
        index += size;
    return index;
}
} // namespace

const std::array<CWTOscillator::Table, 7>& CWTOscillator::tables()
{
    static const auto t = buildTables();
    return t;
}

void CWTOscillator::doOscillate (float* out, float* quadOut) noexcept
{
    // A stopped oscillator outputs 0 and leaves its positions where they are.
    if (! running)
    {
        *out = 0.0f;
        *quadOut = 0.0f;
        return;
    }

    int tableIndex = kSine;
    if (waveform >= kSaw && waveform <= kSquare)
        tableIndex = bandLimited ? waveform + 3 : waveform;
    static const auto& all = tables(); // the guard inline, not a call per sample
    const auto& table = all[(size_t) tableIndex];

    // The min keeps the integer part in range if rounding leaves an index equal to the table size.
    const int i = std::min (kTableSize - 1, (int) readIndex);
    const int q = std::min (kTableSize - 1, (int) quadIndex);
    const float f = readIndex - (float) i;
    // The last entry interpolates toward entry 0, so the cycle joins without a step.
    const int iNext = i + 1 < kTableSize ? i + 1 : 0;
    const int qNext = q + 1 < kTableSize ? q + 1 : 0;

    float o = table[(size_t) i] * (1.0f - f) + table[(size_t) iNext] * f;
    float qo = table[(size_t) q] * (1.0f - f) + table[(size_t) qNext] * f;

    readIndex = wrapIndex (readIndex + increment);
    quadIndex = wrapIndex (quadIndex + increment);

    if (inverted == 1)
    {
        o = -o;
        qo = -qo;
    }
    if (polarity == kUnipolar)
    {
        // Maps -1..1 to 0..1.
        o = 0.5f * o + 0.5f;
        qo = 0.5f * qo + 0.5f;
    }
    *out = o;
    *quadOut = qo;
}
