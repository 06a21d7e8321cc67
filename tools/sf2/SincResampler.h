#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Offline band-limited resampling of sample data: each output point n reads the source at
// position first + n * step through a Kaiser-windowed sinc, low-passed below the output's Nyquist
// frequency when the step is above 1 (the data is squeezed).
namespace quenrith::sf2
{
class SincResampler
{
public:
    // `step` is the source points per output point (a little above or below 1 for a tuning).
    explicit SincResampler (double step);

    // Source point m for any integer m: the caller decides what lies beyond the data (silence,
    // or the loop repeated).
    using Source = std::function<float (int64_t)>;

    // `count` output points for source positions first, first + step, ...
    std::vector<float> run (const Source& source, double first, int count) const;

    // The same from a plain buffer: the source is `data` and silence around it.
    std::vector<float> run (const std::vector<float>& data, double first, int count) const;

    static constexpr int kHalfWidth = 48; // source taps on each side of the read position

private:
    double valueAt (const float* window, double t) const noexcept;

    double step, cutoff;
    std::vector<float> table; // kernel at kPhases points per source point, 0 .. kHalfWidth
};
} // namespace quenrith::sf2
