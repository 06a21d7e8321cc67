/*
 * Resamples a signal by windowed-sinc interpolation at a fixed step. The constructor tabulates one
 * side of a Kaiser-windowed sinc low-pass kernel, scaled by its cut-off, at kPhases points per
 * source point. valueAt sums 2·kHalfWidth neighbouring source points, each weighted by linear
 * interpolation in that table. run first fetches every source point the whole output span needs
 * into one buffer, then evaluates each output position from a slice of it. The vector overload
 * reads zeros outside the data.
 */
#include "tools/sf2/SincResampler.h"

#include <algorithm>
#include <cmath>

namespace quenrith::sf2
{
namespace
{
constexpr int kPhases = 512;   // kernel table points per source point
constexpr double kBeta = 9.0;  // Kaiser window: about 90 dB of stop-band attenuation
constexpr double kPassband = 0.95; // cut-off as a fraction of the narrower Nyquist frequency
constexpr double kPi = 3.141592653589793;

// Zeroth-order modified Bessel function of the first kind (series).
double besselI0 (double x)
{
    double sum = 1.0, term = 1.0;
    const double q = x * x / 4.0;
    for (int k = 1; k < 50; ++k)
    {
        term *= q / ((double) k * k);
        sum += term;
        // The loop stops once a term no longer changes the sum at double precision, and after 49
        // terms at most.
        if (term < sum * 1.0e-17)
            break;
    }
    return sum;
}
} // namespace

SincResampler::SincResampler (double stepToUse)
    : step (stepToUse), cutoff (kPassband * std::min (1.0, 1.0 / stepToUse))
{
    // The two extra entries let interpolation read table[i + 1] at the kernel's edge. Entries from
    // x = kHalfWidth on are zero.
    const int n = kHalfWidth * kPhases + 2;
    table.resize ((size_t) n);
    const double norm = besselI0 (kBeta);
    for (int i = 0; i < n; ++i)
    {
        const double x = (double) i / kPhases;
        if (x >= kHalfWidth)
        {
            table[(size_t) i] = 0.0f;
            continue;
        }
        const double r = x / kHalfWidth;
        const double window = besselI0 (kBeta * std::sqrt (1.0 - r * r)) / norm;
        const double y = cutoff * x;
        const double sinc = y == 0.0 ? 1.0 : std::sin (kPi * y) / (kPi * y);
        table[(size_t) i] = (float) (cutoff * sinc * window);
    }
}

double SincResampler::valueAt (const float* window, double t) const noexcept
{
    // window[0] is source point base - kHalfWidth + 1.
    double sum = 0.0;
    for (int j = -kHalfWidth + 1; j <= kHalfWidth; ++j)
    {
        // The kernel is symmetric, so only the distance |t − j| is needed, measured in table
        // steps.
        const double d = std::abs (t - j) * kPhases;
        const auto i = (size_t) d;
        // Taps whose interpolation would pass the table's end are skipped; the kernel is zero
        // there anyway.
        if (i + 1 >= table.size())
            continue;
        const double f = d - (double) i;
        const double h = table[i] + (table[i + 1] - table[i]) * f;
        sum += h * window[j + kHalfWidth - 1];
    }
    return sum;
}

std::vector<float> SincResampler::run (const Source& source, double first, int count) const
{
    // A count of zero or less returns an empty vector without calling source.
    std::vector<float> out ((size_t) std::max (0, count));
    if (count <= 0)
        return out;

    // The source points every output point needs, fetched once.
    const auto lo = (int64_t) std::floor (first) - kHalfWidth + 1;
    // With first = 10.3, step 0.5 and count 3, the positions run 10.3..11.3, so points covers 10 −
    // kHalfWidth + 1 through 11 + kHalfWidth.
    const auto hi = (int64_t) std::floor (first + (count - 1) * step) + kHalfWidth;
    std::vector<float> points ((size_t) (hi - lo + 1));
    for (int64_t m = lo; m <= hi; ++m)
        points[(size_t) (m - lo)] = source (m);

    for (int n = 0; n < count; ++n)
    {
        const double position = first + n * step;
        const auto base = (int64_t) std::floor (position);
        const double t = position - (double) base;
        // The slice starts at base − kHalfWidth + 1, which is the layout that valueAt's window[0]
        // expects.
        out[(size_t) n] = (float) valueAt (points.data() + (base - kHalfWidth + 1 - lo), t);
    }
    return out;
}

std::vector<float> SincResampler::run (const std::vector<float>& data, double first, int count) const
{
    const auto size = (int64_t) data.size();
    // Indices outside the data read as 0, so the signal fades into silence at both ends.
    return run ([&data, size] (int64_t m) { return m >= 0 && m < size ? data[(size_t) m] : 0.0f; }, first, count);
}
} // namespace quenrith::sf2
