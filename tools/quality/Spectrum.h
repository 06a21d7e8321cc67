#pragma once

// What a listener hears of a steady tone, measured from its samples: how much of its energy lies
// away from the harmonics of its fundamental (aliases, interpolation noise). Shared by the quality
// tool and the tests, so that both report the same figure.
#include <algorithm>
#include <cmath>
#include <complex>
#include <utility>
#include <vector>

namespace quenrith::quality
{
// In-place transform of a power-of-two length in double precision, each twiddle factor computed
// afresh: the engine's single-precision transform (Harmonics::fft) builds its factors by
// rotation, which drifts at the lengths measured here.
inline void transform (std::vector<std::complex<double>>& x)
{
    const size_t n = x.size();
    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;
        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;
        j ^= bit;
        if (i < j)
            std::swap (x[i], x[j]);
    }
    for (size_t size = 2; size <= n; size <<= 1)
        for (size_t start = 0; start < n; start += size)
            for (size_t k = 0; k < size / 2; ++k)
            {
                const auto w = std::polar (1.0, -2.0 * M_PI * (double) k / (double) size);
                const auto a = x[start + k], b = x[start + k + size / 2] * w;
                x[start + k] = a + b;
                x[start + k + size / 2] = a - b;
            }
}

struct ToneFigures
{
    double nonHarmonicDb = 0.0; // energy away from the harmonics over all the energy, dB
    double strongestAliasDbc = 0.0; // the strongest bin away from the harmonics, against the strongest harmonic bin
};

// Power spectrum (bins 0 .. n/2) of x[0..n) under a four-term Blackman-Harris window (side lobes
// below -92 dB); n a power of two.
inline std::vector<double> powerSpectrum (const float* x, int n)
{
    std::vector<std::complex<double>> bins ((size_t) n);
    for (int i = 0; i < n; ++i)
    {
        const double t = 2.0 * M_PI * i / n;
        const double w = 0.35875 - 0.48829 * std::cos (t) + 0.14128 * std::cos (2.0 * t) - 0.01168 * std::cos (3.0 * t);
        bins[(size_t) i] = w * (double) x[i];
    }
    transform (bins);
    std::vector<double> power ((size_t) n / 2 + 1);
    for (size_t k = 0; k < power.size(); ++k)
        power[k] = std::norm (bins[k]);
    return power;
}

// The figures of tones of the given fundamentals (a note, or a note and its unison voices) sampled
// at `rate`, from n samples (a power of two) of them. Bins within 6 of a harmonic of any of them
// (the window's main lobe and a little more for a moving pitch) count as harmonic, as do those
// below 20 Hz (an offset is not an alias).
inline ToneFigures measureTones (const float* x, int n, double rate, const std::vector<double>& fundamentals)
{
    const auto power = powerSpectrum (x, n);
    const double binHz = rate / n;
    constexpr double kLobeBins = 6.0;
    double total = 0.0, away = 0.0, strongestAway = 0.0, strongestHarmonic = 0.0;
    for (size_t k = 0; k < power.size(); ++k)
    {
        const double hz = (double) k * binHz;
        bool harmonic = hz < 20.0;
        for (const double f0 : fundamentals)
            harmonic = harmonic || std::abs (hz - std::max (1.0, std::round (hz / f0)) * f0) <= kLobeBins * binHz;
        total += power[k];
        if (harmonic)
            strongestHarmonic = std::max (strongestHarmonic, power[k]);
        else
        {
            away += power[k];
            strongestAway = std::max (strongestAway, power[k]);
        }
    }
    const auto db = [] (double ratio) { return 10.0 * std::log10 (std::max (ratio, 1.0e-30)); };
    return { db (away / std::max (total, 1.0e-300)), db (strongestAway / std::max (strongestHarmonic, 1.0e-300)) };
}

// measureTones of one fundamental f0.
inline ToneFigures measureTone (const float* x, int n, double rate, double f0)
{
    return measureTones (x, n, rate, { f0 });
}

// The frequency of the strongest component between lowHz and highHz, from n samples (a power of
// two), interpolated between bins on the log power (within about a tenth of a bin).
inline double peakHz (const float* x, int n, double rate, double lowHz, double highHz)
{
    const auto power = powerSpectrum (x, n);
    const double binHz = rate / n;
    const size_t first = (size_t) std::max (1.0, std::floor (lowHz / binHz));
    const size_t last = std::min (power.size() - 2, (size_t) std::ceil (highHz / binHz));
    size_t best = first;
    for (size_t k = first; k <= last; ++k)
        if (power[k] > power[best])
            best = k;
    const double a = std::log (power[best - 1] + 1e-300), b = std::log (power[best] + 1e-300), c = std::log (power[best + 1] + 1e-300);
    const double denominator = a - 2.0 * b + c;
    const double shift = denominator < 0.0 ? 0.5 * (a - c) / denominator : 0.0;
    return ((double) best + std::clamp (shift, -0.5, 0.5)) * binHz;
}

// A fourth-order Butterworth high-pass at `hz`, run over x in place from its start: two cascaded
// second-order sections with Q 0.541 and 1.307.
inline void highPass4 (std::vector<double>& x, double rate, double hz)
{
    for (double q : { 0.5411961, 1.3065630 })
    {
        const double w = 2.0 * M_PI * hz / rate, alpha = std::sin (w) / (2.0 * q), cw = std::cos (w);
        const double a0 = 1.0 + alpha;
        const double b0 = (1.0 + cw) / 2.0 / a0, b1 = -(1.0 + cw) / a0;
        const double b2 = b0, a1 = -2.0 * cw / a0, a2 = (1.0 - alpha) / a0;
        double z1 = 0.0, z2 = 0.0;
        for (auto& v : x)
        {
            const double out = b0 * v + z1;
            z1 = b1 * v + z2 - a1 * out;
            z2 = b2 * v - a2 * out;
            v = out;
        }
    }
}

// How loud a click is: the peak of x[from, to) high-passed above 5 kHz (run over the whole signal
// from its start), in dB against `reference` (the steady note's peak).
inline double clickDbc (const float* x, int n, double rate, int from, int to, double reference)
{
    double peak = 0.0;
    std::vector<double> y (x, x + n);
    highPass4 (y, rate, 5000.0);
    for (int i = std::max (0, from); i < std::min (to, n); ++i)
        peak = std::max (peak, std::abs (y[(size_t) i]));
    return 20.0 * std::log10 (std::max (peak, 1.0e-12) / std::max (reference, 1.0e-12));
}
} // namespace quenrith::quality
