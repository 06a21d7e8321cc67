// The quality tool's measures on signals whose answer is known.
#include <gtest/gtest.h>

#include "tools/quality/Spectrum.h"

#include <cmath>
#include <vector>

using namespace quenrith;

TEST (QualityMeasure, PeakFrequencyBetweenBins)
{
    const double rate = 44100.0;
    const int n = 32768;
    for (double hz : { 27.5, 261.63, 1000.37, 8372.0 })
    {
        std::vector<float> x ((size_t) n);
        for (int i = 0; i < n; ++i)
            x[(size_t) i] = (float) (0.5 * std::sin (2 * M_PI * hz * i / rate) + 0.1 * std::sin (2 * M_PI * 2.0 * hz * i / rate));
        const double cents = 1200.0 * std::log2 (quality::peakHz (x.data(), n, rate, hz / 1.5, hz * 2.5) / hz);
        EXPECT_NEAR (cents, 0.0, 0.5) << hz;
    }
}

TEST (QualityMeasure, ClickOfAStepAgainstASmoothStart)
{
    // A low sine that starts at its peak clicks; one that starts from zero over 5 ms does not.
    const double rate = 44100.0;
    const int n = 8820, at = 4410;
    std::vector<float> step ((size_t) n, 0.0f), smooth ((size_t) n, 0.0f);
    for (int i = at; i < n; ++i)
    {
        const double t = (i - at) / rate;
        step[(size_t) i] = (float) std::cos (2 * M_PI * 200.0 * t);
        smooth[(size_t) i] = (float) (std::sin (2 * M_PI * 200.0 * t) * std::min (1.0, t / 0.005));
    }
    EXPECT_GT (quality::clickDbc (step.data(), n, rate, at - 100, at + 2000, 1.0), -12.0);
    EXPECT_LT (quality::clickDbc (smooth.data(), n, rate, at - 100, at + 2000, 1.0), -60.0);
}
