// The comparison's figures on renders whose differences are known: a tone against itself moved
// in pitch, level and brightness by set amounts.
#include <gtest/gtest.h>

#include "tools/sf2/FluidCompare.h"

#include <cmath>

using namespace quenrith;

namespace
{
double partialPower (double f, double slope)
{
    double sum = 0.0;
    for (int n = 1; n <= 6 && n * f < 20000.0; ++n)
        sum += std::pow (1.0 / n, 2.0 * slope);
    return sum;
}

// Every note of the schedule as a tone of partials 1..6 of amplitude (1/n)^slope, `cents` off
// the key's pitch and `gainDb` louder, on both channels.
juce::AudioBuffer<float> tones (const sf2::CompareSchedule& s, double cents, double gainDb, double slope)
{
    juce::AudioBuffer<float> audio (2, s.totalSamples());
    audio.clear();
    const double gain = 0.1 * std::pow (10.0, gainDb / 20.0);
    for (size_t i = 0; i < s.notes.size(); ++i)
    {
        const double f = 440.0 * std::pow (2.0, (s.notes[i].key - 69) / 12.0 + cents / 1200.0);
        const int start = (int) std::lround (s.noteStart (i) * s.kRate);
        const int length = (int) (sf2::CompareSchedule::kNoteSeconds * s.kRate);
        for (int t = 0; t < length; ++t)
        {
            double v = 0.0;
            for (int n = 1; n <= 6 && n * f < 20000.0; ++n)
                v += std::pow (1.0 / n, slope) * std::sin (2.0 * M_PI * n * f * t / s.kRate);
            for (int ch = 0; ch < 2; ++ch)
                audio.setSample (ch, start + t, (float) (gain * v));
        }
    }
    return audio;
}
} // namespace

TEST (FluidCompare, FiguresFollowKnownDifferences)
{
    sf2::CompareSchedule s;
    s.notes = { { 36, 127 }, { 69, 64 }, { 96, 127 } };
    const auto theirs = tones (s, 0.0, 0.0, 1.0);

    struct Case
    {
        double cents, gainDb, slope;
        bool brighter;
    };
    for (const auto& c : { Case { 0.0, 0.0, 1.0, false }, Case { 7.0, -3.0, 1.0, false }, Case { -20.0, 6.0, 0.3, true } })
    {
        const auto ours = tones (s, c.cents, c.gainDb, c.slope);
        for (size_t i = 0; i < s.notes.size(); ++i)
        {
            SCOPED_TRACE (testing::Message() << "key " << s.notes[i].key << ", " << c.cents << " cents, " << c.gainDb << " dB");
            const auto f = sf2::measureNote (theirs, ours, s, i);
            EXPECT_FALSE (f.silent);
            EXPECT_NEAR (f.cents, c.cents, 0.3);
            const double f0 = 440.0 * std::pow (2.0, (s.notes[i].key - 69) / 12.0);
            EXPECT_NEAR (f.levelDb, c.gainDb + 10.0 * std::log10 (partialPower (f0, c.slope) / partialPower (f0, 1.0)), 0.2);
            if (c.brighter)
                EXPECT_GT (f.centroidRatio, 1.2);
            else
                EXPECT_NEAR (f.centroidRatio, std::pow (2.0, c.cents / 1200.0), 0.02);
        }
    }

    // A note one side does not sound is reported, not measured.
    juce::AudioBuffer<float> silence (2, s.totalSamples());
    silence.clear();
    EXPECT_TRUE (sf2::measureNote (theirs, silence, s, 0).silent);
}
